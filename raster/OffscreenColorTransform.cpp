#include "raster/OffscreenColorTransform.h"

#include <cassert>

#include "raster/QVColorTransform.h"
#include "raster/QVColorTranslator.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

constexpr int32_t kRGB = 2;
constexpr int32_t kCMYK = 6;

// Formats whose image plane holds four samples a pixel: the colour and CMYK images.
bool HasFourSamples(const QVVOffscreen& image) {
  const int32_t format = image.GetPixelFormat();
  return format == QVVOffscreen::kFourChannel || format == QVVOffscreen::kCMYK;
}

void ConvertPixel(QVColorTransform& transform, int32_t in, int32_t out, uint8_t* d, const uint8_t* s) {
  if (in == kRGB && out == kCMYK) {
    transform.ConvertRGBToCMYK8(d[0], d[1], d[2], d[3], s[2], s[1], s[0]);
    transform.FinishCMYK8(d[0], d[1], d[2], d[3]);
  } else if (in == kRGB && out == kRGB) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    transform.ConvertRGB8(d[2], d[1], d[0]);
  } else if (in == kCMYK && out == kRGB) {
    transform.ConvertCMYKToRGB8(d[2], d[1], d[0], s[0], s[1], s[2], s[3]);
  } else {
    transform.ConvertPixel8(d, s);
  }
}

}  // namespace

int32_t TransformOffscreenColors(QVVOffscreen* destination, QVVOffscreen* source,
                                 const std::shared_ptr<QVColorTransform>& transform, const SRect& rect) {
  if (destination == nullptr || source == nullptr || !transform ||
      destination->GetChannelBytes() != source->GetChannelBytes())
    return 0;
  SRect area = rect;
  area.Intersect(destination->GetBounds());
  area.Intersect(source->GetBounds());
  QVVOffscreenAccessor to(destination);
  QVVOffscreenAccessor from(source);
  if (to.BeginRect(1, area) == 0 || from.BeginRect(0, area) == 0) return 0;
  // Only byte samples are converted, and only between images with four image bytes a
  // pixel, the ones the transform's pixel orders describe.
  if (source->GetChannelBytes() != 1 || source->IsBitPacked() || destination->IsBitPacked() ||
      !HasFourSamples(*source) || !HasFourSamples(*destination))
    return 1;
  assert(source->GetBlockWidth() == destination->GetBlockWidth() &&
         source->GetBlockHeight() == destination->GetBlockHeight());
  const int32_t in = transform->GetInputColorSpace();
  const int32_t out = transform->GetOutputColorSpace();
  QVVBlockGetter parts(from);
  SRect part;
  while (parts.Next(part) != 0) {
    if (!source->HasBlockMemoryAt(part.left, part.top)) continue;
    if (from.MoveTo(part.left, part.top) == 0 || to.MoveTo(part.left, part.top) == 0) continue;
    for (int32_t row = 0; row < part.GetHeight(); ++row) {
      const uint8_t* sa = from.GetAlpha() + static_cast<ptrdiff_t>(row) * from.GetAlphaRowBytes();
      const uint8_t* sp = from.GetPixel() + static_cast<ptrdiff_t>(row) * from.GetPixelRowBytes();
      uint8_t* da = to.GetAlpha() + static_cast<ptrdiff_t>(row) * to.GetAlphaRowBytes();
      uint8_t* dp = to.GetPixel() + static_cast<ptrdiff_t>(row) * to.GetPixelRowBytes();
      for (int32_t i = 0; i < part.GetWidth(); ++i, sa += from.GetAlphaStep(), sp += from.GetPixelStep(),
                   da += to.GetAlphaStep(), dp += to.GetPixelStep()) {
        *da = *sa;
        if (*sa != 0) ConvertPixel(*transform, in, out, dp, sp);
      }
    }
  }
  return 1;
}

int32_t TransformOffscreenColorsInBounds(QVVOffscreen* destination, QVVOffscreen* source,
                                         const std::shared_ptr<QVColorTransform>& transform) {
  if (destination == nullptr || source == nullptr) return 0;
  SRect area = destination->GetBounds();
  area.Intersect(source->GetBounds());
  return TransformOffscreenColors(destination, source, transform, area);
}

int32_t TranslateOffscreenColors(QVVOffscreen* image, const std::shared_ptr<QVColorTranslator>& translation,
                                 const SRect& rect) {
  if (image == nullptr || !translation) return 0;
  SRect area = rect;
  area.Intersect(image->GetBounds());
  QVVOffscreenAccessor access(image);
  if (access.BeginRect(1, area) == 0) return 0;
  // Red, green and blue are image bytes 2, 1 and 0: only colour images have them.
  if (image->GetChannelBytes() != 1 || image->IsBitPacked() ||
      image->GetPixelFormat() != QVVOffscreen::kFourChannel)
    return 1;
  QVVBlockGetter parts(access);
  SRect part;
  while (parts.Next(part) != 0) {
    if (!image->HasBlockMemoryAt(part.left, part.top) || access.MoveTo(part.left, part.top) == 0) continue;
    for (int32_t row = 0; row < part.GetHeight(); ++row) {
      uint8_t* p = access.GetPixel() + static_cast<ptrdiff_t>(row) * access.GetPixelRowBytes();
      for (int32_t i = 0; i < part.GetWidth(); ++i, p += access.GetPixelStep())
        translation->TranslateRGB(p[2], p[1], p[0]);
    }
  }
  return 1;
}

}  // namespace Quivane
