#include "text/GlyphCopy.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

template <typename T>
T Load(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof(T));
  return value;
}

template <typename T>
void Store(uint8_t* at, uint64_t value) {
  const auto sample = static_cast<T>(value);
  std::memcpy(at, &sample, sizeof(T));
}

// The four pixel kernels at one sample width; 8-bit coverage is scaled to the width by
// 1, 256 or 2^24 before a saturating add.
template <typename T>
struct SGlyphKernels {
  static constexpr uint64_t kFull = std::numeric_limits<T>::max();
  static constexpr uint64_t kCoverageScale = sizeof(T) == 1 ? 1 : sizeof(T) == 2 ? 256 : uint64_t{1} << 24;

  static void SetAlphaFull(uint8_t* alpha) { Store<T>(alpha, kFull); }
  // 255 becomes the full value of the depth.
  static void SetAlpha(uint8_t* alpha, uint8_t coverage) { Store<T>(alpha, coverage * (kFull / 255)); }
  static void AddAlpha(uint8_t* alpha, uint8_t coverage) {
    Store<T>(alpha, std::min(kFull, uint64_t{Load<T>(alpha)} + coverage * kCoverageScale));
  }
  static void SetColor(uint8_t* pixel, uint64_t blue, uint64_t green, uint64_t red) {
    Store<T>(pixel, blue);
    Store<T>(pixel + sizeof(T), green);
    Store<T>(pixel + 2 * sizeof(T), red);
  }
  static void SetGrey(uint8_t* pixel, uint64_t red) { Store<T>(pixel, red); }
};

// The colour at the sample width: 8-bit, 16-bit or raw 32-bit channel values.
template <typename T>
void ColorAtDepth(const QVRGBColor& color, uint64_t& blue, uint64_t& green, uint64_t& red) {
  if constexpr (sizeof(T) == 1) {
    blue = color.GetBlue8(), green = color.GetGreen8(), red = color.GetRed8();
  } else if constexpr (sizeof(T) == 2) {
    blue = color.GetBlue16(), green = color.GetGreen16(), red = color.GetRed16();
  } else {
    blue = color.GetBlue(), green = color.GetGreen(), red = color.GetRed();
  }
}

// The colour at the image's depth and the channels the format writes.
template <typename T>
struct SGlyphInk {
  SGlyphInk(const QVRGBColor& color, int32_t format)
      : hasAlpha((format & 0x1) != 0),
        hasColor((format & 0x20) != 0),
        hasGrey(!hasColor && (format & 0x10) != 0) {
    ColorAtDepth<T>(color, blue, green, red);
  }
  // The colour channels of the pixel under the accessor, where the image has them.
  void PaintColor(QVVOffscreenAccessor& access) const {
    if (access.GetPixel() == nullptr) return;
    if (hasColor) SGlyphKernels<T>::SetColor(access.GetPixel(), blue, green, red);
    if (hasGrey) SGlyphKernels<T>::SetGrey(access.GetPixel(), red);
  }

  const bool hasAlpha;
  const bool hasColor;
  const bool hasGrey;
  uint64_t blue = 0;
  uint64_t green = 0;
  uint64_t red = 0;
};

template <typename T>
void CopyWithKernels(QVVOffscreenAccessor& access, const SRect& destination, int32_t dx, int32_t dy,
                     const QVBitmap& bitmap, const QVRGBColor& color, int32_t format, bool channelTable) {
  using Kernels = SGlyphKernels<T>;
  const SGlyphInk<T> ink(color, format);
  // Block by block in row order, so each block is locked once.
  QVVBlockGetter blocks(access, destination);
  SRect part;
  while (blocks.Next(part) != 0) {
    for (int32_t y = part.top; y < part.bottom; ++y) {
      if (access.MoveTo(part.left, y) == 0) continue;
      const uint8_t* coverageRow = bitmap.GetPixelAddress(0, y - dy);
      for (int32_t x = part.left; x < part.right; ++x, access.MoveNext()) {
        const uint8_t coverage = coverageRow[x - dx];
        if (coverage == 0) continue;
        if (ink.hasAlpha && access.GetAlpha() != nullptr) {
          if (channelTable) {
            Kernels::SetAlphaFull(access.GetAlpha());
          } else {
            Kernels::AddAlpha(access.GetAlpha(), coverage);
          }
        }
        ink.PaintColor(access);
      }
    }
  }
}

// Coverage of row h of a band from top to bottom: partial first and last rows.
uint8_t BandRowCoverage(int32_t h, double top, double bottom) {
  double coverage = 255.0;
  if (h == static_cast<int32_t>(std::floor(top))) {
    coverage = (1.0 - (top - h)) * 255.0;
  } else if (h + 1 > bottom) {
    coverage = (bottom - h) * 255.0;
  }
  return static_cast<uint8_t>(std::clamp(coverage, 0.0, 255.0));
}

template <typename T>
void DrawBandWithKernels(QVVOffscreenAccessor& access, const SRect& area, double top, double bottom,
                         const QVRGBColor& color, int32_t format, bool channelTable) {
  using Kernels = SGlyphKernels<T>;
  const SGlyphInk<T> ink(color, format);
  QVVBlockGetter blocks(access, area);
  SRect part;
  while (blocks.Next(part) != 0) {
    for (int32_t y = part.top; y < part.bottom; ++y) {
      if (access.MoveTo(part.left, y) == 0) continue;
      const uint8_t coverage = BandRowCoverage(y, top, bottom);
      for (int32_t x = part.left; x < part.right; ++x, access.MoveNext()) {
        if (ink.hasAlpha && access.GetAlpha() != nullptr) {
          if (channelTable) {
            Kernels::SetAlphaFull(access.GetAlpha());
          } else {
            Kernels::SetAlpha(access.GetAlpha(), coverage);
          }
        }
        ink.PaintColor(access);
      }
    }
  }
}

}  // namespace

void DrawLineBand(int32_t left, int32_t right, double top, double bottom, const SRect& clip,
                  QVVOffscreen& target, const QVRGBColor& color, bool channelTable) {
  if (clip.left < clip.right && clip.top < clip.bottom) {
    top = std::max(top, static_cast<double>(clip.top));
    left = std::max(left, clip.left);
    right = std::min(right, clip.right);
    bottom = std::min(bottom, static_cast<double>(clip.bottom));
  }
  if (!std::isfinite(top) || !std::isfinite(bottom)) return;
  // Rows from floor(top) while above bottom, cut to the image; columns left..right inclusive.
  const double firstRow = std::max(std::floor(top), 0.0);
  const double endRow = std::min(std::ceil(bottom), static_cast<double>(target.GetHeight()));
  const SRect area{std::max(left, 0), static_cast<int32_t>(firstRow),
                   static_cast<int32_t>(std::min<int64_t>(int64_t{right} + 1, target.GetWidth())),
                   static_cast<int32_t>(std::max(endRow, firstRow))};
  if (area.left >= area.right || area.top >= area.bottom) return;
  QVVOffscreenAccessor access(&target);
  if (access.BeginRect(1, area) == 0) return;
  const int32_t format = target.GetPixelFormat();
  switch (target.GetChannelBytes()) {
    case 1:
      DrawBandWithKernels<uint8_t>(access, area, top, bottom, color, format, channelTable);
      break;
    case 2:
      DrawBandWithKernels<uint16_t>(access, area, top, bottom, color, format, channelTable);
      break;
    case 4:
      DrawBandWithKernels<uint32_t>(access, area, top, bottom, color, format, channelTable);
      break;
    default:
      break;
  }
}

void CopyBitmapToOffscreen(QVVOffscreen& target, int32_t x, int32_t y, const QVBitmap& bitmap,
                           const QVRGBColor& color, const SRect& sourceRect, bool channelTable) {
  if (!bitmap.IsMask8()) return;
  // The source part that exists, placed at (x, y), cut to the target.
  const SRect source{std::max(sourceRect.left, 0), std::max(sourceRect.top, 0),
                     std::min(sourceRect.right, bitmap.GetWidth()),
                     std::min(sourceRect.bottom, bitmap.GetHeight())};
  const int32_t dx = x - sourceRect.left;
  const int32_t dy = y - sourceRect.top;
  const SRect destination{
      std::max(source.left + dx, 0), std::max(source.top + dy, 0),
      static_cast<int32_t>(std::min<int64_t>(int64_t{source.right} + dx, target.GetWidth())),
      static_cast<int32_t>(std::min<int64_t>(int64_t{source.bottom} + dy, target.GetHeight()))};
  if (destination.left >= destination.right || destination.top >= destination.bottom) return;
  QVVOffscreenAccessor access(&target);
  if (access.BeginRect(1, destination) == 0) return;
  const int32_t format = target.GetPixelFormat();
  switch (target.GetChannelBytes()) {
    case 1:
      CopyWithKernels<uint8_t>(access, destination, dx, dy, bitmap, color, format, channelTable);
      break;
    case 2:
      CopyWithKernels<uint16_t>(access, destination, dx, dy, bitmap, color, format, channelTable);
      break;
    case 4:
      CopyWithKernels<uint32_t>(access, destination, dx, dy, bitmap, color, format, channelTable);
      break;
    default:
      break;
  }
}

void ClipGlyphCopy(const QVBitmap& bitmap, int32_t x, int32_t y, const SRect& drawn, const SRect& clip,
                   SRect& source, SRect& destination) {
  source = SRect{0, 0, bitmap.GetWidth(), bitmap.GetHeight()};
  destination = SRect{x, y, x + bitmap.GetWidth(), y + bitmap.GetHeight()};
  if (clip.IsEmpty()) return;
  const SRect move{clip.left - drawn.left, clip.top - drawn.top, clip.right - drawn.right,
                   clip.bottom - drawn.bottom};
  source = SRect{source.left + move.left, source.top + move.top, source.right + move.right,
                 source.bottom + move.bottom};
  destination = SRect{destination.left + move.left, destination.top + move.top,
                      destination.right + move.right, destination.bottom + move.bottom};
}

}  // namespace Quivane
