#include "raster/render/ScaledKernels.h"

#include <algorithm>
#include <cstring>

#include "raster/QVVOffscreen.h"

namespace Quivane {
namespace {

enum class ERule { kNearest, kBilinear, kAreaEnlarge, kAreaReduce };
enum class ECase { kOutside, kOneBlock, kAcross, kEdge };

bool IsByteFourChannel(const QVVOffscreenAccessor& accessor) {
  const QVVOffscreen* image = accessor.GetOffscreen();
  if (image == nullptr) return false;
  const int32_t format = image->GetPixelFormat();
  const SBlockLayout& layout = accessor.GetLayout();
  return (format == QVVOffscreen::kFourChannel || format == QVVOffscreen::kCMYK) &&
         image->GetChannelBytes() == 1 && layout.HorizontalBlockWide == 256 &&
         layout.VerticalBlockWide == 256 && layout.OffsetImagePixelBytes == 4 &&
         layout.OffsetImageRowBytes == 1024 && layout.OffsetAlphaPixelBytes == 1 &&
         layout.OffsetAlphaRowBytes == 256;
}

// The kernels address both images' planes directly, so their shape is checked once.
bool ArgumentsHold(const SScaledKernelArguments& a) {
  if (a.destination == nullptr || a.source == nullptr || a.footprint <= 0) return false;
  if (!IsByteFourChannel(*a.destination) || !IsByteFourChannel(*a.source)) return false;
  const int32_t left = a.rect.left + a.offset.x;
  const int32_t top = a.rect.top + a.offset.y;
  const int32_t right = a.rect.right - 1 + a.offset.x;
  const int32_t bottom = a.rect.bottom - 1 + a.offset.y;
  return left >= 0 && top >= 0 && (left >> 8) == (right >> 8) && (top >> 8) == (bottom >> 8);
}

inline ECase Classify(const SFootprint& region, const SSourceExtent& extent, int32_t& block) {
  const int32_t left = region.left >> 8;
  const int32_t top = region.top >> 8;
  const int32_t right = (region.right + 255) >> 8;
  const int32_t bottom = (region.bottom + 255) >> 8;
  // The region's extent decides: four corners outside the image may still enclose it.
  if (right < 0 || left >= extent.width || bottom < 0 || top >= extent.height) return ECase::kOutside;
  // A corner outside the image makes an edge case.
  if (left < 0 || top < 0 || right >= extent.width || bottom >= extent.height) return ECase::kEdge;
  block = (top >> 8) * extent.blocksAcross + (left >> 8);
  return (top >> 8) == (bottom >> 8) && (left >> 8) == (right >> 8) ? ECase::kOneBlock : ECase::kAcross;
}

template <ERule R, typename Reader>
void SampleOne(const SDestination& out, const Reader& reader, const SFootprint& f, int64_t sx, int64_t sy,
               int32_t c) {
  if constexpr (R == ERule::kNearest) {
    CopyPixel(out,
              reader.Read(static_cast<int32_t>((sx + 128) >> 16), static_cast<int32_t>((sy + 128) >> 16)));
  } else if constexpr (R == ERule::kBilinear) {
    ResolveNeighbourhood(out, BilinearNeighbourhood(reader, f), kBilinearArea);
  } else if constexpr (R == ERule::kAreaEnlarge) {
    ResolveNeighbourhood(out, AreaEnlargeNeighbourhood(reader, f, c), static_cast<uint64_t>(c) * c);
  } else {
    SampleAreaReduce(out, reader, f, c);
  }
}

template <ERule R, bool Simd>
class KernelRun {
 public:
  explicit KernelRun(const SScaledKernelArguments& a) : m_a(a), m_source(*a.source) {
    const QVVOffscreen& image = *m_source.GetOffscreen();
    m_extent = SSourceExtent{static_cast<int32_t>(image.GetWidth()), static_cast<int32_t>(image.GetHeight()),
                             image.GetHorizontalBlockCount(), image.GetVerticalBlockCount(), a.clamp};
    m_outside = a.background != nullptr ? a.background->outside : nullptr;
  }

  void Run() {
    const SRect& r = m_a.rect;
    QVVOffscreenAccessor& destination = *m_a.destination;
    destination.MoveTo(r.left + m_a.offset.x, r.top + m_a.offset.y);
    uint8_t* rowColor = destination.GetPixel();
    uint8_t* rowAlpha = destination.GetAlpha();
    if (rowColor == nullptr || rowAlpha == nullptr) return;
    const int32_t colorRowBytes = destination.GetPixelRowBytes();
    const int32_t alphaRowBytes = destination.GetAlphaRowBytes();
    const SAffineMatrix& m = m_a.inverse;
    const SPointD start = m.Apply(SPointD{r.left + 0.5, r.top + 0.5});
    const SPointD nextColumn = m.Apply(SPointD{r.left + 1.5, r.top + 0.5});
    const SPointD nextRow = m.Apply(SPointD{r.left + 0.5, r.top + 1.5});
    int64_t rowX = ToFixed16(start.x);
    int64_t rowY = ToFixed16(start.y);
    m_dx = ToFixed16(nextColumn.x - start.x);
    m_dy = ToFixed16(nextColumn.y - start.y);
    const int64_t rowDx = ToFixed16(nextRow.x - start.x);
    const int64_t rowDy = ToFixed16(nextRow.y - start.y);
    const int32_t width = r.right - r.left;
    for (int32_t y = r.top; y < r.bottom; ++y) {
      if (width > 0) RunRow(y, rowX, rowY, rowColor, rowAlpha, width);
      rowX += rowDx;
      rowY += rowDy;
      rowColor += colorRowBytes;
      rowAlpha += alphaRowBytes;
    }
  }

 private:
  void RunRow(int32_t y, int64_t sx, int64_t sy, uint8_t* color, uint8_t* alpha, int32_t width) {
    m_remembered = -1;
    // Pixels up to the first 16-byte aligned colour address, so that groups store aligned.
    const auto address = reinterpret_cast<uintptr_t>(color);
    const int32_t head = std::min(static_cast<int32_t>((0 - (address >> 2)) & 3), width);
    const int32_t groups = (width - head) / 4;
    int32_t x = m_a.rect.left;
    const auto single = [&]() {
      Single(x, y, sx, sy, SDestination{color, alpha});
      sx += m_dx;
      sy += m_dy;
      color += 4;
      alpha += 1;
      ++x;
    };
    for (int32_t i = 0; i < head; ++i) single();
    for (int32_t g = 0; g < groups; ++g) {
      Group(x, y, sx, sy, color, alpha);
      sx += 4 * m_dx;
      sy += 4 * m_dy;
      color += 16;
      alpha += 4;
      x += 4;
    }
    for (int32_t i = head + groups * 4; i < width; ++i) single();
  }

  // Moves the source accessor to a block and keeps its planes; false without storage.
  bool HoldBlock(int32_t block) {
    if (block != m_remembered) {
      if (m_source.GetCurrentBlockIndex() != block)
        m_source.MoveTo((block % m_extent.blocksAcross) * 256, (block / m_extent.blocksAcross) * 256);
      m_blockColor = m_source.GetPixel();
      m_blockAlpha = m_source.GetAlpha();
      m_remembered = block;
    }
    return m_blockAlpha != nullptr;
  }

  void Single(int32_t x, int32_t y, int64_t sx, int64_t sy, const SDestination& out) {
    const SFootprint f = ComputeFootprint(sx, sy, m_a.footprint);
    int32_t block = -1;
    switch (Classify(f, m_extent, block)) {
      case ECase::kOutside:
        if (m_a.background == nullptr) return;
        std::memcpy(out.color, m_outside, 3);
        *out.alpha = 255;
        break;
      case ECase::kOneBlock:
        if (HoldBlock(block)) {
          SampleOne<R>(out, SBlockReader{m_blockColor, m_blockAlpha}, f, sx, sy, m_a.footprint);
        } else {
          *out.alpha = 0;
        }
        break;
      case ECase::kAcross:
        SampleOne<R>(out, SAccessorReader{m_source, m_extent}, f, sx, sy, m_a.footprint);
        m_remembered = -1;
        break;
      case ECase::kEdge:
        SampleOne<R>(out, EdgeReader(), f, sx, sy, m_a.footprint);
        m_remembered = -1;
        break;
    }
    if (m_a.background != nullptr) BlendOverChecker(out, x, y, *m_a.background);
  }

  SEdgeReader EdgeReader() const { return SEdgeReader{m_source, m_extent, m_outside, R == ERule::kNearest}; }

  void Group(int32_t x, int32_t y, int64_t sx, int64_t sy, uint8_t* color, uint8_t* alpha) {
    SFootprint f[4];
    const SFootprint bounds = ComputeFootprints4(sx, sy, m_dx, m_dy, m_a.footprint, f);
    int32_t block = -1;
    switch (Classify(bounds, m_extent, block)) {
      case ECase::kOutside:
        if (m_a.background == nullptr) return;
        for (int i = 0; i < 4; ++i) {
          std::memcpy(color + 4 * i, m_outside, 3);
          alpha[i] = 255;
        }
        break;
      case ECase::kOneBlock:
        if (!HoldBlock(block)) {
          std::memset(alpha, 0, 4);
        } else if constexpr (Simd && R == ERule::kBilinear) {
          ResolveBilinear4Simd(color, alpha, m_blockColor, m_blockAlpha, f);
        } else {
          SampleFour(SBlockReader{m_blockColor, m_blockAlpha}, f, sx, sy, color, alpha);
        }
        break;
      case ECase::kAcross:
        SampleFour(SAccessorReader{m_source, m_extent}, f, sx, sy, color, alpha);
        m_remembered = -1;
        break;
      case ECase::kEdge:
        SampleFour(EdgeReader(), f, sx, sy, color, alpha);
        m_remembered = -1;
        break;
    }
    if (m_a.background != nullptr) BlendOverChecker4(color, alpha, x, y, *m_a.background);
  }

  template <typename Reader>
  void SampleFour(const Reader& reader, const SFootprint f[4], int64_t sx, int64_t sy, uint8_t* color,
                  uint8_t* alpha) {
    if constexpr (Simd && (R == ERule::kBilinear || R == ERule::kAreaEnlarge)) {
      SNeighbourhood n[4];
      const int32_t c = m_a.footprint;
      for (int i = 0; i < 4; ++i)
        n[i] = R == ERule::kBilinear ? BilinearNeighbourhood(reader, f[i])
                                     : AreaEnlargeNeighbourhood(reader, f[i], c);
      ResolveNeighbourhoods4Simd(color, alpha, n,
                                 R == ERule::kBilinear ? 256.0f : static_cast<float>(c) * c / 256.0f);
    } else {
      for (int i = 0; i < 4; ++i)
        SampleOne<R>(SDestination{color + 4 * i, alpha + i}, reader, f[i], sx + i * m_dx, sy + i * m_dy,
                     m_a.footprint);
    }
  }

  const SScaledKernelArguments& m_a;
  QVVOffscreenAccessor& m_source;
  SSourceExtent m_extent;
  const uint8_t* m_outside = nullptr;
  int64_t m_dx = 0;
  int64_t m_dy = 0;
  int32_t m_remembered = -1;
  const uint8_t* m_blockColor = nullptr;
  const uint8_t* m_blockAlpha = nullptr;
};

template <ERule R, bool Simd>
void RunKernel(const SScaledKernelArguments& arguments) {
  if (arguments.rect.bottom - arguments.rect.top < 1 || arguments.rect.right <= arguments.rect.left) return;
  if (!ArgumentsHold(arguments)) return;
  KernelRun<R, Simd>(arguments).Run();
}

}  // namespace

int64_t ToFixed16(double value) {
  constexpr double kHalfUnit = 1.0 / 131072.0;
  return static_cast<int64_t>((value + (value < 0 ? -kHalfUnit : kHalfUnit)) * 65536.0);
}

void ComposeScaledNearest(const SScaledKernelArguments& a) { RunKernel<ERule::kNearest, false>(a); }
void ComposeScaledBilinear(const SScaledKernelArguments& a) { RunKernel<ERule::kBilinear, false>(a); }
void ComposeScaledBilinearSimd(const SScaledKernelArguments& a) { RunKernel<ERule::kBilinear, true>(a); }
void ComposeScaledAreaEnlarge(const SScaledKernelArguments& a) { RunKernel<ERule::kAreaEnlarge, false>(a); }
void ComposeScaledAreaEnlargeSimd(const SScaledKernelArguments& a) {
  RunKernel<ERule::kAreaEnlarge, true>(a);
}
void ComposeScaledAreaReduce(const SScaledKernelArguments& a) { RunKernel<ERule::kAreaReduce, false>(a); }

}  // namespace Quivane
