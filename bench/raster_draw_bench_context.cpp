// The software graphic context on a 1024 x 1024 colour image: an opaque FillRect against
// memset over the same plane bytes, and DrawImageToned against a plain loop applying the
// same per-pixel rule to flat arrays.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/OffscreenFill.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 1024;
constexpr size_t kPixels = size_t{kSide} * kSide;
constexpr uint32_t kTintAmount = 64;
constexpr uint32_t kAlpha = 200;
const uint32_t kTint[3] = {40, 160, 220};  // blue, green, red

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

QVVOffscreen::Pointer ColourImage() {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(kSide, kSide, 1);
  FillOffscreenRect(*image, image->GetBounds(), QVRGBColor::From8(255, 255, 255), nullptr);
  return image;
}

void FillRectContext(benchmark::State& state) {
  SwapMemory swap;
  auto target = ColourImage();
  QVVOffscreenGraphicContext gc;
  gc.SetTarget(target);
  gc.SetClipRect({0, 0, kSide, kSide});
  const QVRGBColor colour = QVRGBColor::From8(10, 20, 30);
  const QVChannel opaque = QVChannel::From8(255);
  for (auto _ : state) {
    gc.FillRect(0, 0, kSide, kSide, colour, opaque);
    benchmark::ClobberMemory();
  }
}

// The alpha plane and the four-byte colour plane of the same pixels.
void FillRectMemset(benchmark::State& state) {
  std::vector<uint8_t> bytes(kPixels * 5);
  for (auto _ : state) {
    std::memset(bytes.data(), 0xFF, kPixels);
    std::memset(bytes.data() + kPixels, 0x14, kPixels * 4);
    benchmark::DoNotOptimize(bytes.data());
    benchmark::ClobberMemory();
  }
}

// Source pixels: a quarter transparent, a quarter opaque, the rest partly covered.
struct SSource {
  std::vector<uint8_t> alpha = std::vector<uint8_t>(kPixels);
  std::vector<uint8_t> colour = std::vector<uint8_t>(kPixels * 4);

  SSource() {
    std::mt19937 rng(7);
    for (auto& byte : colour) byte = static_cast<uint8_t>(rng());
    for (auto& a : alpha) {
      const uint32_t pick = rng() % 4;
      a = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
    }
  }
};

void TonedContext(benchmark::State& state) {
  SwapMemory swap;
  const SSource source;
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(kSide, kSide, 1);
  {
    QVVOffscreenAccessor writer(image.get());
    writer.BeginAll(1);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        writer.MoveTo(x, y);
        const size_t i = static_cast<size_t>(y) * kSide + x;
        writer.SetPixel(source.alpha[i], source.colour[4 * i], source.colour[4 * i + 1],
                        source.colour[4 * i + 2]);
      }
    }
  }
  auto target = ColourImage();
  QVVOffscreenGraphicContext gc;
  gc.SetTarget(target);
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.SetToneLevel(40);
  const QVRGBColor tint = QVRGBColor::From8(kTint[2], kTint[1], kTint[0]);
  for (auto _ : state) {
    gc.DrawImageToned(0, 0, image, 0, 0, kSide, kSide, 0, tint, QVChannel::From8(kTintAmount),
                      QVChannel::From8(kAlpha));
    benchmark::ClobberMemory();
  }
}

// The same rule as the context's, on flat planes.
void TonedFlat(benchmark::State& state) {
  const SSource source;
  std::vector<uint8_t> toAlpha(kPixels, 255);
  std::vector<uint8_t> to(kPixels * 4, 255);
  QVVOffscreenGraphicContext toneSource;
  toneSource.SetToneLevel(40);
  const auto& table = toneSource.GetToneTable();
  for (auto _ : state) {
    for (size_t i = 0; i < kPixels; ++i) {
      const uint32_t w = source.alpha[i] * kAlpha / 255;
      if (w == 0) continue;
      const uint8_t* from = &source.colour[4 * i];
      uint8_t* pixel = &to[4 * i];
      for (int k = 0; k < 3; ++k) {
        const uint32_t v = (table[from[k]] * (255 - kTintAmount) + kTintAmount * kTint[k]) / 255;
        pixel[k] = static_cast<uint8_t>(w == 255 ? v : (w * v + (255 - w) * pixel[k]) / 255);
      }
      if (w == 255) pixel[3] = 255;
      toAlpha[i] = 255;
    }
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(FillRectContext)->Name("FillRectOpaque1024/FillRect");
BENCHMARK(FillRectMemset)->Name("FillRectOpaque1024/Baseline");
BENCHMARK(TonedContext)->Name("DrawImageTinted1024/DrawImageToned")->Unit(benchmark::kMillisecond);
BENCHMARK(TonedFlat)->Name("DrawImageTinted1024/Baseline")->Unit(benchmark::kMillisecond);
