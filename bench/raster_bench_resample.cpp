// Resampling a 2048 x 2048 layer (every block written, a brush-like mix of empty, opaque
// and translucent pixels) by each kernel, against the per-pixel rules the resampling tests
// check the routines with, worked over a flat copy of the same pixels on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/OffscreenResample.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/ResampleReference.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 2048;

struct SwapMemory {
  SwapMemory() { InitializeSwapMemory(); }
  ~SwapMemory() { TerminateSwapMemory(); }
};

// The same pixels as flat planes: alpha, then `stored` colour samples per pixel.
template <typename T>
struct SFlat {
  int32_t width = 0;
  int32_t height = 0;
  int32_t stored = 0;
  std::vector<T> alpha;
  std::vector<T> color;

  SFlat(int32_t w, int32_t h, int32_t colors)
      : width(w),
        height(h),
        stored(colors),
        alpha(static_cast<size_t>(w) * h),
        color(alpha.size() * colors) {}
  size_t At(int32_t x, int32_t y) const { return static_cast<size_t>(y) * width + x; }
};

template <typename T>
SFlat<T> MakeFlat(int32_t colors, uint32_t seed) {
  SFlat<T> flat(kSide, kSide, colors);
  std::mt19937 rng(seed);
  const T full = static_cast<T>(~T{0});
  for (T& a : flat.alpha) {
    const uint32_t pick = rng() % 4;
    a = pick == 0 ? T{0} : pick == 1 ? full : static_cast<T>(rng());
  }
  for (T& c : flat.color) c = static_cast<T>(rng());
  return flat;
}

// The flat pixels written into every block of an offscreen of the format.
template <typename T>
QVVOffscreen::Pointer ToOffscreen(const SFlat<T>& flat, int32_t code) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(kSide, kSide, sizeof(T), code);
  const SBlockLayout l = image->GetBlockData();
  for (int32_t i = 0; i < image->GetBlockCount(); ++i) {
    const SRect block = image->GetBlockRect(i);
    uint8_t* bytes = image->LockBlock(i, true, nullptr);
    for (int32_t y = block.top; y < block.bottom; ++y) {
      for (int32_t x = block.left; x < block.right; ++x) {
        const size_t lx = static_cast<size_t>(x - block.left);
        const size_t ly = static_cast<size_t>(y - block.top);
        auto* alpha = reinterpret_cast<T*>(bytes + ly * l.OffsetAlphaRowBytes + lx * l.OffsetAlphaPixelBytes);
        *alpha = flat.alpha[flat.At(x, y)];
        auto* color = reinterpret_cast<T*>(bytes + l.OffsetImageBlockBytes + ly * l.OffsetImageRowBytes +
                                           lx * l.OffsetImagePixelBytes);
        for (int32_t k = 0; k < flat.stored; ++k) color[k] = flat.color[flat.At(x, y) * flat.stored + k];
      }
    }
    image->UnlockBlock(i, true);
  }
  return image;
}

enum class EKernel { Bilinear, BilinearUp, Area, Box, Halve, Reduce };

// The destination side and source rectangle of each case.
int32_t DestinationSide(EKernel kernel) {
  switch (kernel) {
    case EKernel::Bilinear:
      return 1536;
    case EKernel::BilinearUp:
      return 1536;
    case EKernel::Area:
      return 640;
    case EKernel::Box:
      return 1365;
    case EKernel::Halve:
      return kSide / 2;
    case EKernel::Reduce:
      return kSide / 4;
  }
  return 0;
}

SRect SourceRect(EKernel kernel) {
  return kernel == EKernel::BilinearUp ? SRect{512, 512, 1536, 1536} : SRect{0, 0, kSide, kSide};
}

template <typename T>
void Offscreen(benchmark::State& state, EKernel kernel, int32_t code, int32_t colors) {
  SwapMemory swap;
  const QVVOffscreen::Pointer source = ToOffscreen(MakeFlat<T>(colors, 3), code);
  const int32_t side = DestinationSide(kernel);
  auto destination = QVVOffscreen::CreateShared();
  destination->Create(side, side, sizeof(T), code);
  const SRect target{0, 0, side, side};
  for (auto _ : state) {
    int32_t done = 0;
    switch (kernel) {
      case EKernel::Bilinear:
      case EKernel::BilinearUp:
        done = ScaleOffscreen(destination, target, source, SourceRect(kernel), kResampleBilinear);
        break;
      case EKernel::Area:
        done = ScaleOffscreen(destination, target, source, SourceRect(kernel), kResampleAreaAverage);
        break;
      case EKernel::Box:
        done = ScaleOffscreen(destination, target, source, SourceRect(kernel), kResampleBox);
        break;
      case EKernel::Halve:
        done = HalveOffscreen(destination, source);
        break;
      case EKernel::Reduce:
        done = ReduceOffscreenByPowerOfTwo(destination, target, source, 0.25);
        break;
    }
    benchmark::DoNotOptimize(done);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

template <typename T>
void Reference(benchmark::State& state, EKernel kernel, int32_t code, int32_t colors) {
  SwapMemory swap;
  const QVVOffscreen::Pointer source = ToOffscreen(MakeFlat<T>(colors, 3), code);
  const int32_t side = DestinationSide(kernel);
  auto destination = QVVOffscreen::CreateShared();
  destination->Create(side, side, sizeof(T), code);
  const Testing::SFlatCopy flat(*source, Testing::FullOf(sizeof(T)));
  Testing::SExpected out{Testing::SFlatCopy(*destination, 0), sizeof(T), false, Testing::AveragedOf(code)};
  const SRect target{0, 0, side, side};
  const auto scale = [&](int32_t mode) {
    Testing::ReferenceScale(out, flat,
                            Testing::SScaleCall{target, SourceRect(kernel), target, mode, false, false, 0});
  };
  for (auto _ : state) {
    switch (kernel) {
      case EKernel::Bilinear:
      case EKernel::BilinearUp:
        scale(kResampleBilinear);
        break;
      case EKernel::Area:
        scale(kResampleAreaAverage);
        break;
      case EKernel::Box:
        scale(kResampleBox);
        break;
      case EKernel::Halve:
        Testing::ReferenceHalve(out, flat, *source);
        break;
      case EKernel::Reduce:
        Testing::ReduceReference(out, flat, *destination, target, 2);
        break;
    }
    benchmark::DoNotOptimize(out.pixels.alpha.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

// 8-bit four-channel colour (three averaged samples) and 16-bit gray.
void Rgba(benchmark::State& state, EKernel kernel) {
  Offscreen<uint8_t>(state, kernel, QVVOffscreen::kFourChannel, 4);
}
void RgbaReference(benchmark::State& state, EKernel kernel) {
  Reference<uint8_t>(state, kernel, QVVOffscreen::kFourChannel, 4);
}
void Gray16(benchmark::State& state, EKernel kernel) {
  Offscreen<uint16_t>(state, kernel, QVVOffscreen::kGrayAlpha, 1);
}
void Gray16Reference(benchmark::State& state, EKernel kernel) {
  Reference<uint16_t>(state, kernel, QVVOffscreen::kGrayAlpha, 1);
}

}  // namespace

#define QV_RESAMPLE_BENCH(group, kernel)                                                                    \
  BENCHMARK_CAPTURE(Rgba, group, kernel)->Name(#group "RGBA8/Offscreen")->Unit(benchmark::kMillisecond);    \
  BENCHMARK_CAPTURE(RgbaReference, group, kernel)                                                           \
      ->Name(#group "RGBA8/Baseline")                                                                       \
      ->Unit(benchmark::kMillisecond);                                                                      \
  BENCHMARK_CAPTURE(Gray16, group, kernel)->Name(#group "Gray16/Offscreen")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(Gray16Reference, group, kernel)                                                         \
      ->Name(#group "Gray16/Baseline")                                                                      \
      ->Unit(benchmark::kMillisecond)

QV_RESAMPLE_BENCH(ResampleBilinearDown, EKernel::Bilinear);
QV_RESAMPLE_BENCH(ResampleBilinearUp, EKernel::BilinearUp);
QV_RESAMPLE_BENCH(ResampleArea, EKernel::Area);
QV_RESAMPLE_BENCH(ResampleBox, EKernel::Box);
QV_RESAMPLE_BENCH(ResampleHalve, EKernel::Halve);
QV_RESAMPLE_BENCH(ResampleReduce4, EKernel::Reduce);
