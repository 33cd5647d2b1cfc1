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

// d of one pixel at the source accessor's current pixel moved by i samples along a row.
int64_t PixelDistance(const SColorTarget& t, int32_t format, const uint8_t* alpha, const uint8_t* color,
                      int32_t bytes) {
  const int64_t a = LoadSample(alpha, bytes);
  if (format == QVVOffscreen::kSingleChannel) return Distance(a, t.alpha);
  if (a == 0) return t.alpha;
  if (format == QVVOffscreen::kGrayAlpha)
    return std::max(Distance(LoadSample(color, bytes), t.red), Distance(a, t.alpha));
  // Colour samples are kept blue, green, red.
  const int64_t b = LoadSample(color, bytes);
  const int64_t g = LoadSample(color + bytes, bytes);
  const int64_t r = LoadSample(color + 2 * bytes, bytes);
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
          uint8_t* v = write.GetAlpha() + static_cast<size_t>(row) * write.GetAlphaRowBytes();
          const uint8_t* a =
              hasMemory ? read.GetAlpha() + static_cast<size_t>(row) * read.GetAlphaRowBytes() : nullptr;
          const uint8_t* c =
              hasMemory ? read.GetPixel() + static_cast<size_t>(row) * read.GetPixelRowBytes() : nullptr;
          for (int32_t i = 0; i < from.GetWidth(); ++i, v += write.GetAlphaStep()) {
            const int64_t dist = hasMemory ? PixelDistance(target, format, a, c, bytes) : target.alpha;
            StoreSample(v, static_cast<uint32_t>(ApplyMode(target, LoadSample(v, bytes), dist)), bytes);
            if (hasMemory) {
              a += read.GetAlphaStep();
              if (c != nullptr) c += read.GetPixelStep();
            }
          }
        }
      }
    }
  }
  UpdateBounds(&whole);
}

}  // namespace Quivane
