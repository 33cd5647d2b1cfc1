// Offscreen copies share block memory: a clone against copying the same number of shared
// pointers, the first write to a shared block against copying one block's bytes, and
// loading a pixel-block chunk against a bare zlib inflate of the same compressed bytes.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/QVDataStream.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 100 * 256;  // 10,000 blocks
constexpr int32_t kBlockBytes = 327680;

// The swap memory of one benchmark run.
struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

QVVOffscreen::Pointer PaintedImage() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(kSide, kSide, 1);
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    uint8_t* bytes = image->LockBlock(i, true, nullptr);
    bytes[0] = static_cast<uint8_t>(i);
    image->UnlockBlock(i, true);
  }
  return image;
}

void CloneImage(benchmark::State& state) {
  SwapMemory memory;
  const auto image = PaintedImage();
  for (auto _ : state) {
    auto clone = QVVOffscreen::CloneWithContents(image);
    benchmark::DoNotOptimize(clone.get());
  }
}

void CloneBaseline(benchmark::State& state) {
  std::vector<std::shared_ptr<std::vector<uint8_t>>> pointers;
  for (int32_t i = 0; i < 10000; ++i) pointers.push_back(std::make_shared<std::vector<uint8_t>>(1));
  for (auto _ : state) {
    auto copy = pointers;
    benchmark::DoNotOptimize(copy.data());
  }
}

void FirstWrite(benchmark::State& state) {
  SwapMemory memory;
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(256, 256, 1);
  image->LockBlock(0, true, nullptr)[0] = 1;
  image->UnlockBlock(0, true);
  for (auto _ : state) {
    state.PauseTiming();
    auto clone = QVVOffscreen::CloneWithContents(image);
    state.ResumeTiming();
    uint8_t* bytes = clone->LockBlock(0, true, nullptr);
    bytes[1] = 2;
    clone->UnlockBlock(0, true);
    state.PauseTiming();
    clone.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}

void FirstWriteBaseline(benchmark::State& state) {
  const std::vector<uint8_t> source(kBlockBytes, 1);
  for (auto _ : state) {
    std::vector<uint8_t> copy(source);
    copy[1] = 2;
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}

// One painted 0x21 block written as a chunk.
std::vector<uint8_t> PaintedChunk() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(256, 256, 1);
  uint8_t* bytes = image->LockBlock(0, true, nullptr);
  for (int32_t i = 0; i < kBlockBytes; ++i)
    bytes[i] = static_cast<uint8_t>((i / 4 % 256 + i / 1024) / 2 + i % 4);
  image->UnlockBlock(0, true);
  auto data = std::make_shared<QVDataStream>();
  {
    QVExportStream out(data);
    int32_t length = 0;
    image->GetBlock(0).WriteChunk(out, 0, length);
    out.Flush();
  }
  return std::vector<uint8_t>(data->GetBuffer(), data->GetBuffer() + data->GetLength());
}

void ChunkLoad(benchmark::State& state) {
  SwapMemory memory;
  const std::vector<uint8_t> chunk = PaintedChunk();
  auto data = std::make_shared<QVDataStream>();
  data->Write(chunk.data(), static_cast<int32_t>(chunk.size()));
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(256, 256, 1);
  for (auto _ : state) {
    data->Seek(0);
    QVImportStream in(data);
    image->GetBlock(0).ReadChunk(in, 0);
    // The pixels themselves, as a reader of the loaded image gets them.
    benchmark::DoNotOptimize(image->LockBlock(0, false, nullptr));
    image->UnlockBlock(0, false);
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}

void ChunkLoadBaseline(benchmark::State& state) {
  SwapMemory memory;
  const std::vector<uint8_t> chunk = PaintedChunk();
  // The zlib stream sits after the 70-byte head and its 4-byte count.
  const size_t zlibBytes = chunk.size() - 108 - 4;
  std::vector<uint8_t> pixels(kBlockBytes);
  for (auto _ : state) {
    uLongf length = kBlockBytes;
    uncompress(pixels.data(), &length, chunk.data() + 74, zlibBytes);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetBytesProcessed(state.iterations() * kBlockBytes);
}

}  // namespace

BENCHMARK(CloneImage)->Name("OffscreenClone/QVVOffscreen");
BENCHMARK(CloneBaseline)->Name("OffscreenClone/Baseline");
BENCHMARK(FirstWrite)->Name("FirstSharedWrite/QVVOffscreen");
BENCHMARK(FirstWriteBaseline)->Name("FirstSharedWrite/Baseline");
BENCHMARK(ChunkLoad)->Name("ChunkLoad/QVVOffscreenBlock");
BENCHMARK(ChunkLoadBaseline)->Name("ChunkLoad/Baseline");
