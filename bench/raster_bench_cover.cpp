// Laying a 1024 x 256 text coverage mask into a colour offscreen, and turning a 4096 x
// 4096 colour layer gray, each beside the same rule run over flat buffers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/ComputeLuminance.h"
#include "raster/DrawCoverageMask.h"
#include "raster/OffscreenColorType.h"
#include "raster/OffscreenFill.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace {

using namespace Quivane;

constexpr int32_t kMaskWidth = 1024;
constexpr int32_t kMaskHeight = 256;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// Text-like coverage: runs of empty, full and soft pixels.
std::vector<uint8_t> CoverageValues() {
  std::vector<uint8_t> values(static_cast<size_t>(kMaskWidth) * kMaskHeight);
  std::mt19937 rng(3);
  for (size_t i = 0; i < values.size();) {
    const size_t run = 1 + rng() % 12;
    const uint32_t pick = rng() % 3;
    for (size_t k = 0; k < run && i < values.size(); ++k, ++i)
      values[i] = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
  }
  return values;
}

QVVOffscreen::Pointer MakeMask(const std::vector<uint8_t>& values) {
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(kMaskWidth, kMaskHeight, 1);
  QVVOffscreenAccessor access(mask.get());
  access.BeginAll(1);
  for (int32_t y = 0; y < kMaskHeight; ++y) {
    for (int32_t x = 0; x < kMaskWidth; ++x) {
      access.MoveTo(x, y);
      *access.GetAlpha() = values[static_cast<size_t>(y) * kMaskWidth + x];
    }
  }
  return mask;
}

void CoverageOffscreen(benchmark::State& state) {
  SwapMemory swap;
  const auto mask = MakeMask(CoverageValues());
  auto target = QVVOffscreen::CreateShared();
  target->SetupFourChannel(kMaskWidth, kMaskHeight, 1);
  const SRect all{0, 0, kMaskWidth, kMaskHeight};
  const QVRGBColor color = QVRGBColor::From8(20, 40, 200);
  for (auto _ : state) {
    state.PauseTiming();
    FillOffscreenRect(*target, all, QVRGBColor::From8(250, 250, 250), nullptr);
    ClearOffscreenRect(*target, SRect{0, 0, kMaskWidth, kMaskHeight / 2});
    state.ResumeTiming();
    DrawCoverageMask(*target, 0, 0, *mask, 0, 0, kMaskWidth, kMaskHeight, 0, color, QVChannel::From8(200),
                     all);
    benchmark::ClobberMemory();
  }
}

// The same rule on flat planes: coverage m x A / 255, then source-over onto the pixel.
void CoverageFlat(benchmark::State& state) {
  const std::vector<uint8_t> mask = CoverageValues();
  const size_t count = mask.size();
  std::vector<uint8_t> alpha(count);
  std::vector<uint8_t> color(count * 4);
  const uint32_t bgr[3] = {200, 40, 20};
  const uint32_t opacity = 200;
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(alpha.begin(), alpha.end(), 255);
    std::fill(alpha.begin(), alpha.begin() + count / 2, 0);
    std::fill(color.begin(), color.end(), 250);
    state.ResumeTiming();
    for (size_t i = 0; i < count; ++i) {
      const uint32_t m = mask[i];
      if (m == 0) continue;
      const uint32_t c = m * opacity / 255;
      uint8_t* p = &color[i * 4];
      const uint32_t old = alpha[i];
      if (c == 0) continue;
      if (c == 255 || old == 255) {
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<uint8_t>(c == 255 ? bgr[k] : (c * bgr[k] + (255 - c) * p[k]) / 255);
        alpha[i] = 255;
      } else if (old == 0) {
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>(bgr[k]);
        alpha[i] = static_cast<uint8_t>(c);
      } else {
        const int64_t r = (c * 257 + 1) >> 1;
        const int64_t t = (r * 255 + old * (32768 - r)) >> 15;
        const int64_t share = std::min<int64_t>(r * 255 / t, 32768);
        for (int k = 0; k < 3; ++k)
          p[k] = static_cast<uint8_t>((p[k] * (32768 - share) + bgr[k] * share + 16384) >> 15);
        alpha[i] = static_cast<uint8_t>(t);
      }
    }
    benchmark::DoNotOptimize(color.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(CoverageOffscreen)->Name("CoverageMask1024x256/DrawCoverageMask");
BENCHMARK(CoverageFlat)->Name("CoverageMask1024x256/Baseline");

}  // namespace

namespace {

using namespace Quivane;

constexpr int32_t kImageSide = 4096;

// A 4096 x 4096 colour layer turned gray (both tones kept): every pixel's colour bytes
// become its brightness.
void GrayOffscreen(benchmark::State& state) {
  SwapMemory swap;
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(kImageSide, kImageSide, 1);
  const SRect all{0, 0, kImageSide, kImageSide};
  SRenderColorType settings;
  settings.Index = 1;
  settings.ColorToAlpha = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FillOffscreenRect(*image, all, QVRGBColor::From8(200, 120, 30), nullptr);
    state.ResumeTiming();
    ApplyColorType(image.get(), settings, all, 256, 0);
    benchmark::ClobberMemory();
  }
}

void GrayFlat(benchmark::State& state) {
  const size_t count = static_cast<size_t>(kImageSide) * kImageSide;
  std::vector<uint8_t> alpha(count);
  std::vector<uint8_t> color(count * 4);
  for (auto _ : state) {
    state.PauseTiming();
    std::fill(alpha.begin(), alpha.end(), 255);
    for (size_t i = 0; i < count; ++i) {
      color[i * 4] = 30;
      color[i * 4 + 1] = 120;
      color[i * 4 + 2] = 200;
    }
    state.ResumeTiming();
    for (size_t i = 0; i < count; ++i) {
      if (alpha[i] == 0) continue;
      uint8_t* p = &color[i * 4];
      const auto l = static_cast<uint8_t>(ComputeLuminance(p[2], p[1], p[0], 255) * 255);
      p[0] = p[1] = p[2] = l;
    }
    benchmark::DoNotOptimize(color.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(GrayOffscreen)->Name("ColorTypeGray4096/ApplyColorType")->Unit(benchmark::kMillisecond);
BENCHMARK(GrayFlat)->Name("ColorTypeGray4096/Baseline")->Unit(benchmark::kMillisecond);

}  // namespace
