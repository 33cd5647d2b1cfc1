// Copying a 2048 x 2048 8-bit RGBA layer (64 blocks) onto another of the same layout at the
// same place, block by block, against one memcpy per block of the same bytes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/OffscreenCopy.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;

constexpr uint32_t kSide = 2048;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// Every block written, so the copy moves real memory and never allocates while timed.
QVVOffscreen::Pointer WrittenLayer(uint8_t seed) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(kSide, kSide, 1);
  const size_t bytes = static_cast<size_t>(GetBlockBytes(image->GetBlockData()));
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    uint8_t* block = image->LockBlock(i, true, nullptr);
    for (size_t k = 0; k < bytes; ++k) block[k] = static_cast<uint8_t>(seed + k * 31);
    image->UnlockBlock(i, true);
  }
  return image;
}

void BlockCopyAligned(benchmark::State& state) {
  SwapMemory swap;
  auto source = WrittenLayer(1);
  auto destination = WrittenLayer(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(CopyOffscreenRect(destination.get(), 0, 0, kSide, kSide, source.get(), 0, 0, 0));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 5);
}

void BlockCopyBaseline(benchmark::State& state) {
  const size_t blockBytes = 256 * 256 * 5;
  const size_t blocks = (kSide / 256) * (kSide / 256);
  std::vector<std::vector<uint8_t>> source(blocks, std::vector<uint8_t>(blockBytes, 1));
  std::vector<std::vector<uint8_t>> destination(blocks, std::vector<uint8_t>(blockBytes, 2));
  for (auto _ : state) {
    for (size_t i = 0; i < blocks; ++i) std::memcpy(destination[i].data(), source[i].data(), blockBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * int64_t{kSide} * kSide * 5);
}

}  // namespace

BENCHMARK(BlockCopyAligned)->Name("BlockCopy/Aligned")->Unit(benchmark::kMillisecond);
BENCHMARK(BlockCopyBaseline)->Name("BlockCopy/Baseline")->Unit(benchmark::kMillisecond);
