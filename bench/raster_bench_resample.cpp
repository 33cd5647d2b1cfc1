// Resampling a 2048 x 2048 layer (every block written, a brush-like mix of empty, opaque
// and translucent pixels) by each kernel, against a straightforward loop over the same
// pixels in flat vectors doing the same arithmetic on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/OffscreenResample.h"
#include "raster/QVVOffscreen.h"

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

template <typename T>
constexpr uint32_t Full() {
  return static_cast<T>(~T{0});
}

// One destination pixel stored as the offscreen routines store it: white colour where the
// alpha is 0, otherwise the first `written` samples.
template <typename T>
void Put(SFlat<T>& out, size_t at, uint32_t alpha, const uint32_t* color, int32_t written) {
  out.alpha[at] = static_cast<T>(alpha);
  for (int32_t k = 0; k < out.stored; ++k) {
    if (alpha == 0) {
      out.color[at * out.stored + k] = static_cast<T>(Full<T>());
    } else if (k < written) {
      out.color[at * out.stored + k] = static_cast<T>(color[k]);
    }
  }
}

template <typename T>
void FlatBilinear(const SFlat<T>& in, SFlat<T>& out, const SRect& from, int32_t averaged) {
  const auto stepX = static_cast<int64_t>(static_cast<double>(from.GetWidth()) / out.width * 4294967296.0);
  const auto stepY = static_cast<int64_t>(static_cast<double>(from.GetHeight()) / out.height * 4294967296.0);
  for (int32_t dy = 0; dy < out.height; ++dy) {
    const int64_t fy = (int64_t{from.top} << 32) + dy * stepY;
    const auto y = static_cast<int32_t>(fy >> 32);
    const auto ay = static_cast<uint32_t>((fy >> 24) & 0xFF);
    for (int32_t dx = 0; dx < out.width; ++dx) {
      const int64_t fx = (int64_t{from.left} << 32) + dx * stepX;
      const auto x = static_cast<int32_t>(fx >> 32);
      const auto ax = static_cast<uint32_t>((fx >> 24) & 0xFF);
      const uint32_t weights[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
      uint64_t alphaSum = 0;
      uint64_t colorSum[4] = {0, 0, 0, 0};
      uint64_t colorWeight = 0;
      bool anyAllocated = false;
      for (int32_t n = 0; n < 4; ++n) {
        if (weights[n] == 0) continue;
        const int32_t px = x + (n & 1);
        const int32_t py = y + (n >> 1);
        if (px >= in.width || py >= in.height) continue;  // outside: fill alpha 0, no colour
        anyAllocated = true;
        const size_t at = in.At(px, py);
        alphaSum += static_cast<uint64_t>(weights[n]) * in.alpha[at];
        if (in.alpha[at] == 0) continue;
        for (int32_t k = 0; k < averaged; ++k)
          colorSum[k] += uint64_t{weights[n]} * in.color[at * in.stored + k];
        colorWeight += weights[n];
      }
      uint32_t color[4] = {0, 0, 0, 0};
      uint32_t alpha = 0;
      if (colorWeight != 0) {
        alpha = static_cast<uint32_t>(alphaSum >> 16);
        for (int32_t k = 0; k < averaged; ++k) color[k] = static_cast<uint32_t>(colorSum[k] / colorWeight);
      }
      benchmark::DoNotOptimize(anyAllocated);
      Put(out, out.At(dx, dy), alpha, color, averaged);
    }
  }
}

template <typename T>
void FlatArea(const SFlat<T>& in, SFlat<T>& out, int32_t averaged) {
  const auto stepX = static_cast<int64_t>(static_cast<double>(in.width) / out.width * 4294967296.0);
  const auto stepY = static_cast<int64_t>(static_cast<double>(in.height) / out.height * 4294967296.0);
  const auto span = [](int64_t current, int64_t next, int32_t edge, bool last, int32_t& lo, int32_t& hi) {
    lo = static_cast<int32_t>(current >> 32);
    hi = static_cast<int32_t>(next >> 32);
    if (lo == hi) hi = lo + 1;
    if (last && hi == edge - 1) hi = edge;
  };
  for (int32_t dy = 0; dy < out.height; ++dy) {
    int32_t top = 0;
    int32_t bottom = 0;
    span(dy * stepY, (dy + 1) * stepY, in.height, dy + 1 == out.height, top, bottom);
    for (int32_t dx = 0; dx < out.width; ++dx) {
      int32_t left = 0;
      int32_t right = 0;
      span(dx * stepX, (dx + 1) * stepX, in.width, dx + 1 == out.width, left, right);
      uint64_t alphaSum = 0;
      uint64_t colorSum[4] = {0, 0, 0, 0};
      uint64_t count = 0;
      for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
          const size_t at = in.At(x, y);
          alphaSum += in.alpha[at];
          if (in.alpha[at] == 0) continue;
          for (int32_t k = 0; k < averaged; ++k) colorSum[k] += in.color[at * in.stored + k];
          ++count;
        }
      }
      uint32_t color[4] = {0, 0, 0, 0};
      uint32_t alpha = 0;
      if (alphaSum != 0) {
        alpha = static_cast<uint32_t>(alphaSum / (static_cast<uint64_t>(right - left) * (bottom - top)));
        for (int32_t k = 0; k < averaged; ++k) color[k] = static_cast<uint32_t>(colorSum[k] / count);
      }
      Put(out, out.At(dx, dy), alpha, color, averaged);
    }
  }
}

template <typename T>
void FlatBox(const SFlat<T>& in, SFlat<T>& out, int32_t averaged) {
  const auto stepX = static_cast<int64_t>(static_cast<double>(in.width) / out.width * 4294967296.0);
  const auto stepY = static_cast<int64_t>(static_cast<double>(in.height) / out.height * 4294967296.0);
  const auto real = [](int64_t fixed) { return static_cast<double>(fixed) / 4294967296.0; };
  for (int32_t dy = 0; dy < out.height; ++dy) {
    const double y0 = real(dy * stepY);
    const double y1 = real((dy + 1) * stepY);
    for (int32_t dx = 0; dx < out.width; ++dx) {
      const double x0 = real(dx * stepX);
      const double x1 = real((dx + 1) * stepX);
      double weightSum = 0.0;
      double alphaSum = 0.0;
      double colorSum[4] = {0.0, 0.0, 0.0, 0.0};
      for (auto y = static_cast<int32_t>(std::floor(y0)); y < static_cast<int32_t>(std::ceil(y1)); ++y) {
        const double cy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
        for (auto x = static_cast<int32_t>(std::floor(x0)); x < static_cast<int32_t>(std::ceil(x1)); ++x) {
          const double w = (std::min(x + 1.0, x1) - std::max(static_cast<double>(x), x0)) * cy;
          if (w <= 0.0) continue;
          const size_t at = in.At(x, y);
          weightSum += w;
          alphaSum += w * in.alpha[at];
          for (int32_t k = 0; k < averaged; ++k)
            colorSum[k] += w * in.alpha[at] * in.color[at * in.stored + k];
        }
      }
      uint32_t color[4] = {0, 0, 0, 0};
      uint32_t alpha = 0;
      if (alphaSum > 0.0) {
        alpha = static_cast<uint32_t>(alphaSum / weightSum + 0.5);
        for (int32_t k = 0; k < averaged; ++k) color[k] = static_cast<uint32_t>(colorSum[k] / alphaSum + 0.5);
      }
      Put(out, out.At(dx, dy), alpha, color, averaged);
    }
  }
}

// The 2^k x 2^k squares under each destination pixel; k = 1 with the shift-free colour
// mean is the halving.
template <typename T>
void FlatReduce(const SFlat<T>& in, SFlat<T>& out, int32_t k, int32_t averaged, bool opaqueShift) {
  const int32_t side = 1 << k;
  for (int32_t dy = 0; dy < out.height; ++dy) {
    for (int32_t dx = 0; dx < out.width; ++dx) {
      uint64_t alphaSum = 0;
      uint64_t colorSum[4] = {0, 0, 0, 0};
      uint64_t count = 0;
      for (int32_t y = dy * side; y < (dy + 1) * side; ++y) {
        for (int32_t x = dx * side; x < (dx + 1) * side; ++x) {
          const size_t at = in.At(x, y);
          alphaSum += in.alpha[at];
          if (in.alpha[at] == 0) continue;
          for (int32_t c = 0; c < averaged; ++c) colorSum[c] += in.color[at * in.stored + c];
          ++count;
        }
      }
      uint32_t color[4] = {0, 0, 0, 0};
      const auto alpha = static_cast<uint32_t>(alphaSum >> (2 * k));
      const bool opaque = opaqueShift && alphaSum >= (uint64_t{Full<T>()} << (2 * k));
      if (count != 0) {
        for (int32_t c = 0; c < averaged; ++c)
          color[c] = static_cast<uint32_t>(opaque ? colorSum[c] >> (2 * k) : colorSum[c] / count);
      }
      Put(out, out.At(dx, dy), alpha, color, averaged);
    }
  }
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
void Flat(benchmark::State& state, EKernel kernel, int32_t colors, int32_t averaged) {
  // The routines learn the sample counts from the image at run time; so does the loop.
  benchmark::DoNotOptimize(colors);
  benchmark::DoNotOptimize(averaged);
  const SFlat<T> source = MakeFlat<T>(colors, 3);
  const int32_t side = DestinationSide(kernel);
  SFlat<T> destination(side, side, colors);
  for (auto _ : state) {
    switch (kernel) {
      case EKernel::Bilinear:
      case EKernel::BilinearUp:
        FlatBilinear(source, destination, SourceRect(kernel), averaged);
        break;
      case EKernel::Area:
        FlatArea(source, destination, averaged);
        break;
      case EKernel::Box:
        FlatBox(source, destination, averaged);
        break;
      case EKernel::Halve:
        FlatReduce(source, destination, 1, averaged, false);
        break;
      case EKernel::Reduce:
        FlatReduce(source, destination, 2, averaged, true);
        break;
    }
    benchmark::DoNotOptimize(destination.alpha.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}

// 8-bit four-channel colour (three averaged samples) and 16-bit gray.
void Rgba(benchmark::State& state, EKernel kernel) {
  Offscreen<uint8_t>(state, kernel, QVVOffscreen::kFourChannel, 4);
}
void RgbaFlat(benchmark::State& state, EKernel kernel) { Flat<uint8_t>(state, kernel, 4, 3); }
void Gray16(benchmark::State& state, EKernel kernel) {
  Offscreen<uint16_t>(state, kernel, QVVOffscreen::kGrayAlpha, 1);
}
void Gray16Flat(benchmark::State& state, EKernel kernel) { Flat<uint16_t>(state, kernel, 1, 1); }

}  // namespace

#define QV_RESAMPLE_BENCH(group, kernel)                                                                    \
  BENCHMARK_CAPTURE(Rgba, group, kernel)->Name(#group "RGBA8/Offscreen")->Unit(benchmark::kMillisecond);    \
  BENCHMARK_CAPTURE(RgbaFlat, group, kernel)->Name(#group "RGBA8/Baseline")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(Gray16, group, kernel)->Name(#group "Gray16/Offscreen")->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(Gray16Flat, group, kernel)->Name(#group "Gray16/Baseline")->Unit(benchmark::kMillisecond)

QV_RESAMPLE_BENCH(ResampleBilinearDown, EKernel::Bilinear);
QV_RESAMPLE_BENCH(ResampleBilinearUp, EKernel::BilinearUp);
QV_RESAMPLE_BENCH(ResampleArea, EKernel::Area);
QV_RESAMPLE_BENCH(ResampleBox, EKernel::Box);
QV_RESAMPLE_BENCH(ResampleHalve, EKernel::Halve);
QV_RESAMPLE_BENCH(ResampleReduce4, EKernel::Reduce);
