// Expanding a one-channel mask holding a round blob by a square of radius 16, block by
// block, against a plain (2 r + 1)^2 maximum filter over a flat byte array of the same area.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mask/MaskExpandShrink.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 1024;
constexpr int32_t kRadius = 16;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

bool InBlob(int32_t x, int32_t y) {
  const int64_t dx = x - kSide / 2, dy = y - kSide / 2;
  return dx * dx + dy * dy < int64_t{kSide / 3} * (kSide / 3);
}

QVVOffscreen::Pointer BlobMask() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(kSide, kSide, 1);
  QVVOffscreenAccessor write(image.get());
  write.BeginAll(1);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) {
      if (!InBlob(x, y)) continue;
      write.MoveTo(x, y);
      write.SetAlpha(255);
    }
  }
  write.End();
  return image;
}

void ExpandMaskSquare(benchmark::State& state) {
  SwapMemory swap;
  const SRect all{0, 0, kSide, kSide};
  for (auto _ : state) {
    state.PauseTiming();
    auto image = BlobMask();
    state.ResumeTiming();
    benchmark::DoNotOptimize(ExpandMask(image, all, all, kRadius, 0, nullptr));
  }
}
BENCHMARK(ExpandMaskSquare)->Name("ExpandMaskSquare/Blocks")->Unit(benchmark::kMillisecond);

void ExpandMaskSquareBaseline(benchmark::State& state) {
  std::vector<uint8_t> source(static_cast<size_t>(kSide) * kSide);
  for (int32_t y = 0; y < kSide; ++y) {
    for (int32_t x = 0; x < kSide; ++x) source[static_cast<size_t>(y) * kSide + x] = InBlob(x, y) ? 255 : 0;
  }
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        uint8_t best = 0;
        for (int32_t v = std::max(y - kRadius, 0); v <= std::min(y + kRadius, kSide - 1); ++v) {
          const uint8_t* row = source.data() + static_cast<size_t>(v) * kSide;
          for (int32_t u = std::max(x - kRadius, 0); u <= std::min(x + kRadius, kSide - 1); ++u) {
            best = std::max(best, row[u]);
          }
        }
        target[static_cast<size_t>(y) * kSide + x] = best;
      }
    }
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(ExpandMaskSquareBaseline)->Name("ExpandMaskSquare/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
