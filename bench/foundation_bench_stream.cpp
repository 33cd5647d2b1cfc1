// Big-endian writing of 1 MiB of 32-bit values through the export stream into a memory
// stream, against byte-swapped stores into a new std::vector that grows by 64 KiB steps
// (the export stream's buffer size), reallocating geometrically as the memory stream does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"

using namespace Quivane;

namespace {

constexpr uint32_t kValues = (1u << 20) / 4;
constexpr uint32_t kStepValues = 65536 / 4;

void WriteValues(const std::shared_ptr<QVDataStream>& stream) {
  QVExportStream writer(stream);
  for (uint32_t i = 0; i < kValues; ++i) writer.WriteUInt32(i * 2654435761u);
  writer.Flush();
}

void StreamWriteBaseline(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> target;
    for (uint32_t i = 0; i < kValues; ++i) {
      if (i % kStepValues == 0) target.resize(target.size() + kStepValues * 4);
      uint32_t value = __builtin_bswap32(i * 2654435761u);
      std::memcpy(&target[i * 4], &value, 4);
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kValues * 4);
}

// The memory stream already holds 1 MiB from an earlier round, as when a stream is reused.
void StreamWriteExportStream(benchmark::State& state) {
  auto stream = std::make_shared<QVDataStream>();
  WriteValues(stream);
  for (auto _ : state) {
    WriteValues(stream);
    benchmark::DoNotOptimize(stream->GetBuffer());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kValues * 4);
}

// A new memory stream each round, so its growth is part of the cost.
void StreamWriteExportStreamNewMemoryStream(benchmark::State& state) {
  for (auto _ : state) {
    auto stream = std::make_shared<QVDataStream>();
    WriteValues(stream);
    benchmark::DoNotOptimize(stream->GetBuffer());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kValues * 4);
}

}  // namespace

BENCHMARK(StreamWriteBaseline)->Name("StreamWrite/Baseline");
BENCHMARK(StreamWriteExportStream)->Name("StreamWrite/ExportStream");
BENCHMARK(StreamWriteExportStreamNewMemoryStream)->Name("StreamWrite/ExportStreamNewMemoryStream");
