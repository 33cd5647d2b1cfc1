// The colour-range selection: a member of QVSelectArea kept apart from its other operations.
#include <algorithm>
#include <cstdlib>

#include "raster/OffscreenSample.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {

namespace {

// The target values at the channel width and the mode's tolerance shaping.
struct SColorTarget {
  int64_t alpha;
  int64_t red;
  int64_t green;
  int64_t blue;
  int64_t maximum;
  int32_t mode;
  double slope;       // K
  int64_t threshold;  // Bs
};

int64_t Distance(int64_t a, int64_t b) { return std::llabs(a - b); }

// d of one pixel: its alpha at `alpha`, its colour samples (if any) at `color`.
template <int32_t Bytes, int32_t Format>
int64_t PixelDistance(const SColorTarget& t, const uint8_t* alpha, const uint8_t* color) {
  const int64_t a = LoadSample(alpha, Bytes);
  if (Format == QVVOffscreen::kSingleChannel) return Distance(a, t.alpha);
  if (a == 0) return t.alpha;
  if (Format == QVVOffscreen::kGrayAlpha)
    return std::max(Distance(LoadSample(color, Bytes), t.red), Distance(a, t.alpha));
  // Colour samples are kept blue, green, red.
  const int64_t b = LoadSample(color, Bytes);
  const int64_t g = LoadSample(color + Bytes, Bytes);
  const int64_t r = LoadSample(color + 2 * Bytes, Bytes);
  return std::max({Distance(r, t.red), Distance(g, t.green), Distance(b, t.blue), Distance(a, t.alpha)});
}

uint64_t ApplyMode(const SColorTarget& t, uint64_t v, int64_t d) {
  const int64_t s = t.maximum - d;
  if (t.mode == 1) return std::max<uint64_t>(v, static_cast<uint64_t>(s));
  if (t.mode == 2) {
    const uint64_t amount =
        s <= t.threshold ? 0
                         : static_cast<uint64_t>(static_cast<double>(s - t.threshold) * t.slope + 0.50000001);
    return v >= amount ? v - amount : 0;
  }
  return static_cast<uint64_t>(s);
}

uint32_t AtWidth(uint32_t raw, int32_t bytes) { return FromFullScale(raw, bytes); }

// One row of mask samples and the source pixels under them; without source memory
// (`alpha` null) every pixel is transparent. The width and format are template arguments
// so that the inner loop has no per-pixel dispatch.
struct SSelectRow {
  uint8_t* mask;
  int32_t maskStep;
  const uint8_t* alpha;
  int32_t alphaStep;
  const uint8_t* color;
  int32_t colorStep;
  int32_t width;
};

template <int32_t Bytes, int32_t Format>
void SelectRow(const SColorTarget& t, const SSelectRow& row) {
  uint8_t* v = row.mask;
  if (row.alpha == nullptr) {
    for (int32_t i = 0; i < row.width; ++i, v += row.maskStep)
      StoreSample(v, static_cast<uint32_t>(ApplyMode(t, LoadSample(v, Bytes), t.alpha)), Bytes);
    return;
  }
  const uint8_t* a = row.alpha;
  const uint8_t* c = row.color;
  for (int32_t i = 0; i < row.width; ++i, v += row.maskStep, a += row.alphaStep, c += row.colorStep) {
    const int64_t dist = PixelDistance<Bytes, Format>(t, a, c);
    StoreSample(v, static_cast<uint32_t>(ApplyMode(t, LoadSample(v, Bytes), dist)), Bytes);
  }
}

template <int32_t Bytes>
void SelectRowAt(const SColorTarget& t, int32_t format, const SSelectRow& row) {
  if (format == QVVOffscreen::kSingleChannel)
    SelectRow<Bytes, QVVOffscreen::kSingleChannel>(t, row);
  else if (format == QVVOffscreen::kGrayAlpha)
    SelectRow<Bytes, QVVOffscreen::kGrayAlpha>(t, row);
  else
    SelectRow<Bytes, QVVOffscreen::kFourChannel>(t, row);
}

void SelectRowBy(const SColorTarget& t, int32_t format, int32_t bytes, const SSelectRow& row) {
  if (bytes == 1)
    SelectRowAt<1>(t, format, row);
  else if (bytes == 2)
    SelectRowAt<2>(t, format, row);
  else
    SelectRowAt<4>(t, format, row);
}

}  // namespace

void QVSelectArea::SelectByColor(const QVVOffscreen::Pointer& source, const SPoint& offset, int32_t mode,
                                 const QVRGBColor& color, const QVChannel& alpha, double tolerance) {
  QVVOffscreen* mask = GetMask();
  if (!source || source->GetChannelBytes() != mask->GetChannelBytes()) return;
  const int32_t bytes = mask->GetChannelBytes();
  const int32_t format = source->GetPixelFormat();
  const bool known = format == QVVOffscreen::kSingleChannel || format == QVVOffscreen::kGrayAlpha ||
                     format == QVVOffscreen::kFourChannel;
  const int64_t m = SampleMaximum(bytes);
  const double percent = std::clamp(tolerance, 0.0, 100.0);
  const auto amount = static_cast<int64_t>(static_cast<double>(m) / 100.0 * percent + 0.50000001);
  const SColorTarget target{AtWidth(alpha.GetRaw(), bytes),
                            AtWidth(color.GetRed(), bytes),
                            AtWidth(color.GetGreen(), bytes),
                            AtWidth(color.GetBlue(), bytes),
                            m,
                            mode,
                            amount != 0 ? static_cast<double>(m / amount) : 0.0,
                            m - amount};
  const SPoint origin = GetOrigin();
  const SPoint d{offset.x - origin.x, offset.y - origin.y};
  const SRect whole{0, 0, static_cast<int32_t>(mask->GetWidth()), static_cast<int32_t>(mask->GetHeight())};
  {
    SRect sourceArea = whole;
    sourceArea.Offset(-d.x, -d.y);
    QVVOffscreenAccessor read(source.get());
    if (read.BeginRect(0, sourceArea) == 0) return;
    QVVOffscreenAccessor write(mask);
    if (write.BeginRect(1, whole) == 0) return;
    QVVBlockGetter maskParts(write);
    SRect part;
    while (maskParts.Next(part) != 0) {
      SRect back = part;
      back.Offset(-d.x, -d.y);
      QVVBlockGetter sourceParts(source.get(), back);
      SRect from;
      while (sourceParts.Next(from) != 0) {
        const bool hasMemory = source->HasBlockMemoryAt(from.left, from.top);
        if (hasMemory && !known) continue;
        if (write.MoveTo(from.left + d.x, from.top + d.y) == 0) continue;
        if (hasMemory && read.MoveTo(from.left, from.top) == 0) continue;
        for (int32_t row = 0; row < from.GetHeight(); ++row) {
          SSelectRow line{write.GetAlpha() + static_cast<size_t>(row) * write.GetAlphaRowBytes(),
                          write.GetAlphaStep(),
                          nullptr,
                          0,
                          nullptr,
                          0,
                          from.GetWidth()};
          if (hasMemory) {
            line.alpha = read.GetAlpha() + static_cast<size_t>(row) * read.GetAlphaRowBytes();
            line.alphaStep = read.GetAlphaStep();
            if (read.GetPixel() != nullptr) {
              line.color = read.GetPixel() + static_cast<size_t>(row) * read.GetPixelRowBytes();
              line.colorStep = read.GetPixelStep();
            }
          }
          SelectRowBy(target, format, bytes, line);
        }
      }
    }
  }
  UpdateBounds(&whole);
}

}  // namespace Quivane
