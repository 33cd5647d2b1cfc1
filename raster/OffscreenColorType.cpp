#include "raster/OffscreenColorType.h"

#include <cassert>

#include "raster/ComputeLuminance.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

uint32_t TopByte(uint32_t channel) { return channel >> 24; }
// A threshold of 0 would keep everything; it reads as 1.
uint32_t Threshold(uint32_t channel) { return TopByte(channel) == 0 ? 1 : TopByte(channel); }

uint32_t Brightness(const uint8_t* color, bool isColor) {
  if (!isColor) return color[0];
  return static_cast<uint32_t>(ComputeLuminance(color[2], color[1], color[0], 255) * 255);
}

void SetTone(uint8_t* color, bool isColor, uint8_t tone) {
  color[0] = tone;
  if (isColor) color[1] = color[2] = tone;
}

bool KeepsOneTone(const SRenderColorType& s) { return (s.BlackChecked != 0) != (s.WhiteChecked != 0); }

// The per-pixel rules of one conversion.
class SColorTypeRule {
 public:
  SColorTypeRule(const SRenderColorType& s, int32_t opacity, int32_t maskMode)
      : m_s(s),
        m_opacity(static_cast<uint32_t>(opacity)),
        m_image(Threshold(s.ThresholdImage)),
        m_alpha(Threshold(maskMode != 0 ? s.ThresholdMask : s.ThresholdAlpha)),
        m_binarizeSingle(s.Index == 2 || (maskMode != 0 && s.MaskColorType != 0)) {}

  bool BinarizesSingle() const { return m_binarizeSingle; }

  void TwoTone(uint8_t* alpha, uint8_t* color, bool isColor) const {
    const uint32_t a = *alpha;
    if (a == 0) return;
    if (Weighted(a) < m_alpha) {
      SetTone(color, isColor, 255);
      *alpha = 0;
      return;
    }
    const bool dark = Brightness(color, isColor) < m_image;
    if (m_s.ColorToAlpha != 0 && KeepsOneTone(m_s)) {
      SetTone(color, isColor, dark ? 0 : 255);
      *alpha = (dark ? m_s.BlackChecked : m_s.WhiteChecked) != 0 ? 255 : 0;
      return;
    }
    const bool black = m_s.WhiteChecked == 0 || (m_s.BlackChecked != 0 && dark);
    SetTone(color, isColor, black ? 0 : 255);
    *alpha = 255;
  }

  void Gray(uint8_t* alpha, uint8_t* color, bool isColor) const {
    const uint32_t a = *alpha;
    if (a == 0) return;
    if (m_s.ColorToAlpha != 0 && KeepsOneTone(m_s)) {
      const uint32_t f = Brightness(color, isColor);
      if (m_s.BlackChecked != 0) {
        *alpha = static_cast<uint8_t>((255 - f) * a / 255);
        SetTone(color, isColor, 0);
      } else {
        *alpha = static_cast<uint8_t>(a * f / 255);
        SetTone(color, isColor, 255);
      }
    } else if (m_s.WhiteChecked == 0) {
      SetTone(color, isColor, 0);
    } else if (m_s.BlackChecked == 0) {
      SetTone(color, isColor, 255);
    } else if (isColor) {
      SetTone(color, true, static_cast<uint8_t>(Brightness(color, true)));
    }
  }

  void Binarize(uint8_t* alpha) const { *alpha = Weighted(*alpha) >= m_alpha ? 255 : 0; }

 private:
  uint32_t Weighted(uint32_t a) const { return m_s.ApplyOpacity != 0 ? (a * m_opacity) >> 8 : a; }

  const SRenderColorType& m_s;
  uint32_t m_opacity;
  uint32_t m_image;
  uint32_t m_alpha;
  bool m_binarizeSingle;
};

bool IsConvertible(const QVVOffscreen& image) {
  const int32_t format = image.GetPixelFormat();
  return image.GetChannelBytes() == 1 && !image.IsBitPacked() &&
         (format == QVVOffscreen::kSingleChannel || format == QVVOffscreen::kGrayAlpha ||
          format == QVVOffscreen::kFourChannel);
}

// Applies the rule to every pixel of a block part, the accessor on its top-left pixel.
void ConvertPart(const QVVOffscreenAccessor& access, const SRect& part, const SColorTypeRule& rule,
                 int32_t format, int32_t index) {
  const int32_t alphaStep = access.GetAlphaStep();
  const int32_t colorStep = access.GetPixelStep();
  const bool isColor = format == QVVOffscreen::kFourChannel;
  for (int32_t row = 0; row < part.GetHeight(); ++row) {
    uint8_t* alpha = access.GetAlpha() + static_cast<ptrdiff_t>(row) * access.GetAlphaRowBytes();
    if (format == QVVOffscreen::kSingleChannel) {
      for (int32_t i = 0; i < part.GetWidth(); ++i)
        rule.Binarize(alpha + static_cast<ptrdiff_t>(i) * alphaStep);
      continue;
    }
    uint8_t* color = access.GetPixel() + static_cast<ptrdiff_t>(row) * access.GetPixelRowBytes();
    for (int32_t i = 0; i < part.GetWidth(); ++i, alpha += alphaStep, color += colorStep) {
      if (index == 2) {
        rule.TwoTone(alpha, color, isColor);
      } else {
        rule.Gray(alpha, color, isColor);
      }
    }
  }
}

}  // namespace

int32_t ApplyColorType(QVVOffscreen* image, const SRenderColorType& settings, const SRect& rect,
                       int32_t opacity, int32_t maskMode) {
  if (image == nullptr) return 0;
  const bool active =
      maskMode != 0 ? settings.MaskColorType != 0 : settings.Index != 0 && settings.Index != -1;
  if (!active) return 1;
  SRect area = rect;
  if (area.Intersect(image->GetBounds()) == 0) return 1;
  QVVOffscreenAccessor access(image);
  if (access.BeginRect(1, area) == 0) return 0;
  if (!IsConvertible(*image)) return 1;
  const int32_t format = image->GetPixelFormat();
  const SColorTypeRule rule(settings, opacity, maskMode);
  if (format == QVVOffscreen::kSingleChannel && !rule.BinarizesSingle()) return 1;
  // Never-written blocks read as the fill; where the conversion keeps that unchanged they
  // are passed over, elsewhere a write gives them memory holding the fill first.
  const uint32_t fill = image->GetFillAlphaRaw();
  const bool skipUnwritten = fill == 0 || (format == QVVOffscreen::kSingleChannel && fill == 0xFFFFFFFFu);
  QVVBlockGetter parts(access);
  SRect part;
  while (parts.Next(part) != 0) {
    if (skipUnwritten && !image->HasBlockMemoryAt(part.left, part.top)) continue;
    if (access.MoveTo(part.left, part.top) == 0) continue;
    ConvertPart(access, part, rule, format, settings.Index);
  }
  return 1;
}

int32_t ApplyLayerColorType(QVVOffscreen* image, const SRenderColorType& fields, const SRect& rect,
                            int32_t opacity) {
  SRenderColorType settings = fields;
  const SRenderColorType defaults;
  settings.MaskColorType = defaults.MaskColorType;
  settings.ThresholdMask = defaults.ThresholdMask;
  return ApplyColorType(image, settings, rect, opacity, 0);
}

int32_t ApplyMaskBinarize(QVVOffscreen* image, int32_t binarize, uint32_t threshold, const SRect& rect) {
  SRenderColorType settings;
  settings.MaskColorType = binarize;
  settings.ThresholdMask = threshold;
  return ApplyColorType(image, settings, rect, 256, 1);
}

int32_t MakeMaskFromColorType(QVVOffscreen* mask, QVVOffscreen* image, const SRenderColorType& settings) {
  if (mask == nullptr || image == nullptr) return 0;
  const int32_t format = image->GetPixelFormat();
  if ((format != QVVOffscreen::kFourChannel && format != QVVOffscreen::kGrayAlpha) ||
      mask->GetPixelFormat() != QVVOffscreen::kSingleChannel ||
      mask->GetChannelBytes() != image->GetChannelBytes() || mask->GetWidth() != image->GetWidth() ||
      mask->GetHeight() != image->GetHeight())
    return 0;
  QVVOffscreenAccessor source(image);
  QVVOffscreenAccessor target(mask);
  if (source.BeginAll(0) == 0 || target.BeginAll(1) == 0) return 0;
  if (image->GetChannelBytes() != 1 || image->IsBitPacked() || mask->IsBitPacked()) return 1;
  // Both images share the one block grid, so a part of the image is a part of the mask.
  assert(mask->GetBlockWidth() == image->GetBlockWidth() &&
         mask->GetBlockHeight() == image->GetBlockHeight());
  const bool isColor = format == QVVOffscreen::kFourChannel;
  const uint32_t t = TopByte(settings.ThresholdImage);
  const uint32_t h = TopByte(settings.ThresholdAlpha);
  QVVBlockGetter parts(source);
  SRect part;
  while (parts.Next(part) != 0) {
    if (source.MoveTo(part.left, part.top) == 0 || target.MoveTo(part.left, part.top) == 0) continue;
    for (int32_t row = 0; row < part.GetHeight(); ++row) {
      const uint8_t* alpha = source.GetAlpha() + static_cast<ptrdiff_t>(row) * source.GetAlphaRowBytes();
      const uint8_t* color = source.GetPixel() + static_cast<ptrdiff_t>(row) * source.GetPixelRowBytes();
      uint8_t* out = target.GetAlpha() + static_cast<ptrdiff_t>(row) * target.GetAlphaRowBytes();
      for (int32_t i = 0; i < part.GetWidth(); ++i, alpha += source.GetAlphaStep(),
                   color += source.GetPixelStep(), out += target.GetAlphaStep()) {
        const uint32_t a = *alpha;
        if (a == 0) continue;
        const uint32_t l = Brightness(color, isColor);
        if (settings.Index == 2) {
          const int32_t kept = l < t ? settings.BlackChecked : settings.WhiteChecked;
          *out = a < h || kept == 0 ? 0 : 255;
        } else if (settings.BlackChecked == 0) {
          *out = static_cast<uint8_t>(a * l / 255);
        } else if (settings.WhiteChecked == 0) {
          *out = static_cast<uint8_t>((255 - l) * a / 255);
        }
      }
    }
  }
  return 1;
}

}  // namespace Quivane
