// Combining a sparse one-byte source into the selection mask of an 8192 x 8192 canvas
// (10 % of the source's blocks hold memory), and the colour-range selection over a full
// 4096 x 4096 colour image, each beside a flat loop of the same rule over plain arrays of
// the same number of pixels. The combining benchmarks count the mask blocks the operation
// gave memory to: only the source's blocks may be visited.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/tests/SelectionFakes.h"

namespace {

using namespace Quivane;

constexpr int32_t kCanvas = 8192;
constexpr int32_t kColorSide = 4096;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// Byte pattern of a block's pixels: mostly selected values, some zeros.
uint8_t PatternValue(int32_t x, int32_t y) { return static_cast<uint8_t>((x * 7 + y * 13) % 251); }

// Every tenth block of the image gets the pattern.
void FillEveryTenthBlock(QVVOffscreen& image) {
  const int32_t bw = image.GetBlockWidth();
  const int32_t bh = image.GetBlockHeight();
  const int32_t across = (kCanvas + bw - 1) / bw;
  QVVOffscreenAccessor write(&image);
  write.BeginAll(1);
  for (int32_t index = 0; index < image.GetBlockCount(); index += 10) {
    const int32_t left = index % across * bw;
    const int32_t top = index / across * bh;
    if (write.MoveTo(left, top) == 0) continue;
    for (int32_t row = 0; row < bh; ++row) {
      uint8_t* at = write.GetAlpha() + static_cast<size_t>(row) * write.GetAlphaRowBytes();
      for (int32_t i = 0; i < bw; ++i, at += write.GetAlphaStep()) *at = PatternValue(left + i, top + row);
    }
  }
  write.End();
}

int64_t BlocksWithMemory(const QVVOffscreen& image) {
  int64_t count = 0;
  for (int32_t i = 0; i < image.GetBlockCount(); ++i) count += image.HasBlockMemory(i) ? 1 : 0;
  return count;
}

struct SSparseCase {
  SwapMemory swap;
  QVVOffscreen::Pointer source = MakeMask(kCanvas, kCanvas, 1);
  int64_t sourceBlocks = 0;
  int64_t pixels = 0;
  SSparseCase() {
    FillEveryTenthBlock(*source);
    sourceBlocks = BlocksWithMemory(*source);
    pixels = sourceBlocks * source->GetBlockWidth() * source->GetBlockHeight();
  }
};

template <bool Unite>
void CombineSparse(benchmark::State& state) {
  SSparseCase c;
  const SRect all{0, 0, kCanvas, kCanvas};
  int64_t maskBlocks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto canvas = std::make_shared<FakeCanvas>(kCanvas, kCanvas, 1);
    auto area = QVSelectArea::Create(canvas);
    state.ResumeTiming();
    if (Unite)
      area->UniteMask(c.source, all, SPoint{});
    else
      area->AddMask(c.source, all, SPoint{});
    state.PauseTiming();
    maskBlocks = BlocksWithMemory(*canvas->layer->image);
    area.reset();
    canvas.reset();
    state.ResumeTiming();
  }
  state.counters["source_blocks"] = static_cast<double>(c.sourceBlocks);
  state.counters["mask_blocks_visited"] = static_cast<double>(maskBlocks);
  state.counters["all_blocks"] = static_cast<double>(c.source->GetBlockCount());
}

// The same rule over flat arrays of as many pixels as the source's blocks hold.
template <bool Unite>
void CombineSparseBaseline(benchmark::State& state) {
  SSparseCase c;
  std::vector<uint8_t> source(static_cast<size_t>(c.pixels));
  for (size_t i = 0; i < source.size(); ++i) source[i] = PatternValue(static_cast<int32_t>(i % 4096), 0);
  std::vector<uint8_t> mask(source.size());
  constexpr uint64_t m = 255;
  for (auto _ : state) {
    std::fill(mask.begin(), mask.end(), 0);
    for (size_t i = 0; i < mask.size(); ++i) {
      const uint64_t v = mask[i], s = source[i];
      if (s == 0) continue;
      mask[i] = static_cast<uint8_t>(Unite ? std::min(v + (m - v) * s / m, m) : std::min(v + s, m));
    }
    benchmark::DoNotOptimize(mask.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_TEMPLATE(CombineSparse, false)->Name("AddMask8192Sparse/Blocks")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CombineSparseBaseline, false)
    ->Name("AddMask8192Sparse/Baseline")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CombineSparse, true)->Name("UniteMask8192Sparse/Blocks")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CombineSparseBaseline, true)
    ->Name("UniteMask8192Sparse/Baseline")
    ->Unit(benchmark::kMillisecond);

uint8_t Channel(int32_t x, int32_t y, int32_t k) {
  return static_cast<uint8_t>((x * (3 + k) + y * (5 + k)) & 0xFF);
}

QVVOffscreen::Pointer ColourImage() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(kColorSide, kColorSide, 1);
  QVVOffscreenAccessor write(image.get());
  write.BeginAll(1);
  for (int32_t y = 0; y < kColorSide; ++y) {
    for (int32_t x = 0; x < kColorSide; ++x) {
      write.MoveTo(x, y);
      write.SetPixel(255, Channel(x, y, 0), Channel(x, y, 1), Channel(x, y, 2));
    }
  }
  write.End();
  return image;
}

void SelectByColor(benchmark::State& state) {
  SwapMemory swap;
  auto image = ColourImage();
  auto canvas = std::make_shared<FakeCanvas>(kColorSide, kColorSide, 1);
  auto area = QVSelectArea::Create(canvas);
  for (auto _ : state) {
    area->SelectByColor(image, SPoint{}, 0, QVRGBColor::From8(120, 60, 200), QVChannel::From8(255), 30);
  }
}

// Replace mode over flat blue, green, red, alpha and mask planes: the largest channel
// distance subtracted from the maximum.
void SelectByColorBaseline(benchmark::State& state) {
  const size_t n = static_cast<size_t>(kColorSide) * kColorSide;
  std::vector<uint8_t> color(n * 3);
  std::vector<uint8_t> alpha(n, 255);
  for (int32_t y = 0; y < kColorSide; ++y) {
    for (int32_t x = 0; x < kColorSide; ++x) {
      uint8_t* at = color.data() + (static_cast<size_t>(y) * kColorSide + x) * 3;
      at[0] = Channel(x, y, 0), at[1] = Channel(x, y, 1), at[2] = Channel(x, y, 2);
    }
  }
  std::vector<uint8_t> mask(n);
  const int64_t r = 120, g = 60, b = 200, a = 255;
  for (auto _ : state) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t* c = color.data() + i * 3;
      const int64_t d = std::max(
          {std::llabs(c[2] - r), std::llabs(c[1] - g), std::llabs(c[0] - b), std::llabs(alpha[i] - a)});
      mask[i] = static_cast<uint8_t>(255 - d);
    }
    benchmark::DoNotOptimize(mask.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(SelectByColor)->Name("SelectByColor4096/Blocks")->Unit(benchmark::kMillisecond);
BENCHMARK(SelectByColorBaseline)->Name("SelectByColor4096/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
