#include "raster/QVBlockRender.h"

#include <algorithm>

#include "raster/QVBlockRenderKernel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

// Union of a value e into a single-channel value v.
uint8_t UnionValue(uint32_t v, uint32_t e) { return static_cast<uint8_t>(v + (e * (255 - v) + 127) / 255); }

}  // namespace

void QVBlockRender::SetUp(const QVVOffscreen& destination, const QVVOffscreen& source, int32_t opacityValue,
                          int32_t mode, int32_t keepDestinationAlpha) {
  destinationFormat = destination.GetPixelFormat();
  sourceFormat = source.GetPixelFormat();
  sourceChannelBytes = source.GetChannelBytes();
  blendMode = mode;
  opacity = opacityValue;
  updateAlpha = keepDestinationAlpha == 0 ? 1 : 0;
  mask = nullptr;
  layerColor = 0;
  const uint32_t top = SampleMax();
  std::fill(std::begin(mainColor), std::end(mainColor), 0u);
  std::fill(std::begin(subColor), std::end(subColor), top);
  colorKind = 0;
  blackShown = 1;
  whiteShown = 1;
  colorToAlpha = 1;
  imageThreshold = alphaThreshold = maskThreshold = (top + 1) / 2;
  applyOpacity = 1;
  maskColorType = 0;
  sourceDefaultAlpha = source.GetFillAlpha();
}

void QVBlockRender::SetSource(const QVVOffscreenAccessor& accessor) {
  sourceColor = accessor.GetPixel();
  sourceAlpha = accessor.GetAlpha();
  sourceColorRowBytes = accessor.GetPixelRowBytes();
  sourceAlphaRowBytes = accessor.GetAlphaRowBytes();
  sourceColorStep = accessor.GetPixelStep();
}

void QVBlockRender::SetDestination(const QVVOffscreenAccessor& accessor) {
  destinationColor = accessor.GetPixel();
  destinationAlpha = accessor.GetAlpha();
  destinationColorRowBytes = accessor.GetPixelRowBytes();
  destinationAlphaRowBytes = accessor.GetAlphaRowBytes();
  destinationColorStep = accessor.GetPixelStep();
}

void QVBlockRender::SetMask(const QVVOffscreenAccessor& accessor) {
  mask = accessor.GetAlpha();
  maskRowBytes = accessor.GetAlphaRowBytes();
}

void QVBlockRender::SetMainColor(const QVRGBColor& color) {
  const int depth = sourceChannelBytes == 2 ? 16 : 8;
  mainColor[0] = color.GetRedBits(depth);
  mainColor[1] = color.GetGreenBits(depth);
  mainColor[2] = color.GetBlueBits(depth);
  layerColor = 1;
}

void QVBlockRender::SetSubColor(const QVRGBColor& color) {
  const int depth = sourceChannelBytes == 2 ? 16 : 8;
  subColor[0] = color.GetRedBits(depth);
  subColor[1] = color.GetGreenBits(depth);
  subColor[2] = color.GetBlueBits(depth);
  layerColor = 1;
}

void QVBlockRender::SetColorType(const SRenderColorType& type) {
  if (type.Index == 0 && type.MaskColorType == 0) return;
  colorKind = type.Index;
  blackShown = type.BlackChecked;
  whiteShown = type.WhiteChecked;
  colorToAlpha = type.ColorToAlpha;
  applyOpacity = type.ApplyOpacity;
  maskColorType = type.MaskColorType;
  if (colorKind == 2) {
    imageThreshold = Threshold(type.ThresholdImage);
    alphaThreshold = Threshold(type.ThresholdAlpha);
  }
  if ((colorKind == 1 || colorKind == 2) && layerColor == 0) {
    std::fill(std::begin(mainColor), std::end(mainColor), 0u);
    std::fill(std::begin(subColor), std::end(subColor), SampleMax());
    layerColor = 1;
  }
  if (maskColorType != 0) maskThreshold = Threshold(type.ThresholdMask);
}

uint32_t QVBlockRender::SampleMax() const { return sourceChannelBytes == 2 ? 65535u : 255u; }

uint32_t QVBlockRender::Threshold(uint32_t fraction) const {
  const uint32_t value = fraction >> (sourceChannelBytes == 2 ? 16 : 24);
  return value == 0 ? 1 : value;
}

QVBlockRender::EPixelKind QVBlockRender::GetSourceKind() const {
  if ((sourceFormat & 0x20) != 0) return EPixelKind::Color;
  if ((sourceFormat & 0x10) != 0) return EPixelKind::Gray;
  return EPixelKind::SingleChannel;
}

QVBlockRender::EPixelKind QVBlockRender::GetDestinationKind() const {
  if (destinationFormat == 1) return EPixelKind::SingleChannel;
  if ((destinationFormat & 0x10) != 0) return EPixelKind::Gray;
  return EPixelKind::Color;
}

uint32_t QVBlockRender::EffectiveAlpha(uint32_t a, uint32_t m) const {
  uint32_t e = (static_cast<uint32_t>(opacity) * a) / 256;
  if (mask == nullptr) return e;
  if (maskColorType != 0) return m < maskThreshold ? 0 : e;
  return (m * e) / 255;
}

void QVBlockRender::PlainSourceColor(const uint8_t* sourcePixel, uint32_t s[3]) const {
  switch (GetSourceKind()) {
    case EPixelKind::Color:
      for (int c = 0; c < 3; ++c) s[c] = sourcePixel[c];
      return;
    case EPixelKind::Gray:
      s[0] = s[1] = s[2] = sourcePixel[0];
      return;
    case EPixelKind::SingleChannel:
      s[0] = mainColor[2];
      s[1] = mainColor[1];
      s[2] = mainColor[0];
      return;
  }
}

uint32_t QVBlockRender::Lightness(const uint8_t* sourcePixel) const {
  switch (GetSourceKind()) {
    case EPixelKind::Color: {
      const double red = sourcePixel[2];
      const double green = sourcePixel[1];
      const double blue = sourcePixel[0];
      const double luminance =
          std::clamp((0.298912 * red + 0.586611 * green + 0.114478 * blue) / 255.0, 0.0, 1.0);
      return static_cast<uint32_t>(luminance * 255.0);
    }
    case EPixelKind::Gray:
      return sourcePixel[0];
    case EPixelKind::SingleChannel:
      return 0;
  }
  return 0;
}

void QVBlockRender::ToneColor(uint32_t t, uint32_t s[3]) const {
  for (int c = 0; c < 3; ++c) {
    const uint32_t main = mainColor[2 - c];
    const uint32_t sub = subColor[2 - c];
    s[c] = t == 0 ? main : t == 255 ? sub : Mix(main, sub, W(t));
  }
}

bool QVBlockRender::PrepareToned(const uint8_t* sourcePixel, uint32_t a, uint32_t m,
                                 SBlendSource& out) const {
  const uint32_t op = static_cast<uint32_t>(opacity);
  const uint32_t v = Lightness(sourcePixel);
  const bool black = blackShown != 0;
  const bool white = whiteShown != 0;
  const bool oneSideOnly = colorToAlpha == 0 && black != white;
  uint32_t e;
  uint32_t t;
  if (colorKind == 2) {
    if (applyOpacity != 0) {
      e = ((op * a) >> 8) >= alphaThreshold ? 255 : 0;
    } else {
      e = ((a >= alphaThreshold ? 255 : 0) * op) >> 8;
    }
    if (e == 0) return false;
    if (oneSideOnly) {
      t = black ? 0 : 255;
    } else {
      const bool dark = v < imageThreshold;
      t = dark ? 0 : 255;
      if (!((black && (white || dark)) || (!black && !dark))) return false;
    }
  } else if (colorKind == 1) {
    e = (op * a) >> 8;
    if (e == 0) return false;
    if (oneSideOnly) {
      t = black ? 0 : 255;
    } else if (black && white) {
      t = v;
    } else if (black) {
      e = ((255 - v) * e) / 255;
      t = 0;
    } else {
      e = (v * e) / 255;
      t = 255;
    }
  } else {
    e = (op * a) >> 8;
    t = v;
  }
  if (mask != nullptr) {
    if (maskColorType != 0) {
      if (m < maskThreshold) return false;
    } else {
      e = (m * e) / 255;
    }
  }
  if (e == 0) return false;
  out.e = e;
  ToneColor(t, out.s);
  return true;
}

void QVBlockRender::Render() {
  // Only 1-byte samples are composed; the set-up's 16-bit colours serve no rule here.
  if (width <= 0 || height <= 0 || destinationAlpha == nullptr || sourceAlpha == nullptr ||
      sourceChannelBytes != 1) {
    return;
  }
  const EBlendMode mode = static_cast<EBlendMode>(blendMode);
  switch (GetDestinationKind()) {
    case EPixelKind::SingleChannel:
      if (mode == EBlendMode::Normal) RenderSingleChannel();
      if (mode == EBlendMode::Erase) RenderBlendMode();
      return;
    case EPixelKind::Gray:
      if (mode == EBlendMode::Normal) RenderGray();
      if (mode == EBlendMode::Erase) RenderGrayErase();
      return;
    case EPixelKind::Color:
      if (mode == EBlendMode::Normal) {
        RenderNormal();
      } else if (mode == EBlendMode::Copy) {
        RenderCopy();
      } else {
        RenderBlendMode();
      }
      return;
  }
}

void QVBlockRender::RenderNormal() {
  const bool toned = UsesToneColors();
  const EPixelKind sourceKind = GetSourceKind();
  if (!toned && mask == nullptr && sourceKind == EPixelKind::Color && sourceColorStep == 4 &&
      destinationColorStep == 4) {
    RenderNormalColorRows();
    return;
  }
  const bool update = updateAlpha != 0;
  // A single-channel source has no lightness: without a mask it keeps the main colour and
  // only two-tone's alpha cut applies.
  const bool plainSingle = toned && sourceKind == EPixelKind::SingleChannel && mask == nullptr;
  ForEachPixel([&](const uint8_t* sp, uint32_t a, uint32_t m, uint8_t* dp, uint8_t* da) {
    SBlendSource px;
    if (plainSingle) {
      if (colorKind == 2) {
        const uint32_t op = static_cast<uint32_t>(opacity);
        px.e = applyOpacity != 0 ? (((op * a) >> 8) >= alphaThreshold ? 255 : 0)
                                 : ((a >= alphaThreshold ? 255 : 0) * op) >> 8;
        if (px.e == 0) return;
      } else {
        px.e = EffectiveAlpha(a, m);
      }
      PlainSourceColor(sp, px.s);
    } else if (toned) {
      if (!PrepareToned(sp, a, m, px)) return;
    } else {
      px.e = EffectiveAlpha(a, m);
      PlainSourceColor(sp, px.s);
    }
    ComposeNormalPixel<3>(px.e, px.s, dp, da, update);
  });
}

void QVBlockRender::RenderNormalColorRows() {
  const SNormalRowKernel kernel{static_cast<uint32_t>(opacity), updateAlpha != 0, aligned != 0};
  for (int32_t y = 0; y < height; ++y) {
    ComposeNormalRow(kernel, sourceColor + y * sourceColorRowBytes, sourceAlpha + y * sourceAlphaRowBytes,
                     destinationColor + y * destinationColorRowBytes,
                     destinationAlpha + y * destinationAlphaRowBytes, width);
  }
}

void QVBlockRender::RenderCopy() {
  const bool colorSource = GetSourceKind() == EPixelKind::Color;
  if (mask == nullptr && opacity == 256 && colorSource && sourceColorStep == destinationColorStep) {
    for (int32_t y = 0; y < height; ++y) {
      std::memmove(destinationAlpha + y * destinationAlphaRowBytes, sourceAlpha + y * sourceAlphaRowBytes,
                   static_cast<size_t>(width));
      std::memmove(destinationColor + y * destinationColorRowBytes, sourceColor + y * sourceColorRowBytes,
                   static_cast<size_t>(width) * static_cast<size_t>(destinationColorStep));
    }
    return;
  }
  const int32_t sourceStep = colorSource ? sourceColorStep : 1;
  const uint32_t base = static_cast<uint32_t>(opacity) * 128;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* sc = sourceColor != nullptr ? sourceColor + y * sourceColorRowBytes : nullptr;
    const uint8_t* sa = sourceAlpha + y * sourceAlphaRowBytes;
    const uint8_t* mk = mask != nullptr ? mask + y * maskRowBytes : nullptr;
    uint8_t* dc = destinationColor + y * destinationColorRowBytes;
    uint8_t* da = destinationAlpha + y * destinationAlphaRowBytes;
    for (int32_t x = 0; x < width; ++x) {
      uint32_t b = base;
      if (mk != nullptr) {
        const uint32_t m = mk[x];
        if (m == 0) continue;
        b = maskColorType != 0 ? (m < maskThreshold ? 0 : b) : (m * b) / 255;
      }
      uint32_t s[3];
      PlainSourceColor(sc != nullptr ? sc + x * sourceStep : nullptr, s);
      uint8_t* d = dc + x * destinationColorStep;
      if (b > 32767) {
        da[x] = sa[x];
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(s[c]);
      } else {
        da[x] = static_cast<uint8_t>(Mix(da[x], sa[x], b));
        for (int c = 0; c < 3; ++c) d[c] = static_cast<uint8_t>(Mix(d[c], s[c], b));
      }
    }
  }
}

void QVBlockRender::RenderBlendMode() {
  const SBlendModeEntry* found = FindBlendMode(blendMode);
  if (found == nullptr || found->rule == nullptr) return;
  const SBlendModeEntry& entry = *found;
  if (blendRowLoops != 0 && !UsesToneColors() && GetSourceKind() == EPixelKind::Color &&
      GetDestinationKind() == EPixelKind::Color) {
    RenderBlendModeRows();
    return;
  }
  const bool update = updateAlpha != 0;
  const bool singleDestination = GetDestinationKind() == EPixelKind::SingleChannel;
  // Two-tone with a mask threshold cuts the effective alpha of the modes that use it.
  const bool cutAlpha = colorKind == 2 && maskColorType != 0;
  const uint32_t op = static_cast<uint32_t>(opacity);
  const int64_t target = (static_cast<int64_t>(opacity) * 255) / 256;
  ForEachPixel([&](const uint8_t* sp, uint32_t a, uint32_t m, uint8_t* dp, uint8_t* da) {
    SBlendSource px;
    uint8_t noColor[3] = {0, 0, 0};
    uint8_t* d = singleDestination ? noColor : dp;
    switch (entry.modeClass) {
      case EBlendModeClass::Separable:
        if (colorKind == 2) {
          if (!PrepareToned(sp, a, m, px)) return;
          break;
        }
        [[fallthrough]];
      case EBlendModeClass::Sourced:
      case EBlendModeClass::AlphaOnly:
        px.e = EffectiveAlpha(a, m);
        if (cutAlpha && entry.modeClass != EBlendModeClass::Separable) {
          px.e = applyOpacity != 0 ? (((op * px.e) >> 8) >= alphaThreshold ? 255 : 0)
                                   : (px.e >= alphaThreshold ? (op * 255) >> 8 : 0);
        }
        if (entry.modeClass == EBlendModeClass::AlphaOnly) break;
        if (layerColor != 0 && GetSourceKind() != EPixelKind::SingleChannel) {
          ToneColor(Lightness(sp), px.s);
        } else {
          PlainSourceColor(sp, px.s);
        }
        break;
      case EBlendModeClass::Replace:
        px.e = mask != nullptr ? (m * a) / 255 : a;
        if (layerColor != 0 && GetSourceKind() != EPixelKind::SingleChannel) {
          ToneColor(Lightness(sp), px.s);
        } else {
          PlainSourceColor(sp, px.s);
        }
        break;
      case EBlendModeClass::Normal:
      case EBlendModeClass::Copy:
        return;
    }
    const uint8_t s[3] = {static_cast<uint8_t>(px.s[0]), static_cast<uint8_t>(px.s[1]),
                          static_cast<uint8_t>(px.s[2])};
    entry.rule(s, d, *da, px.e, update, target);
  });
}

void QVBlockRender::RenderBlendModeRows() {
  SBlendRowKernel kernel;
  kernel.mode = static_cast<EBlendMode>(blendMode);
  kernel.opacity = static_cast<uint32_t>(opacity);
  kernel.update = updateAlpha != 0;
  kernel.aligned = aligned != 0;
  kernel.maskCut = maskColorType != 0;
  kernel.maskThreshold = maskThreshold;
  kernel.sourceStep = sourceColorStep;
  kernel.destinationStep = destinationColorStep;
  for (int32_t y = 0; y < height; ++y) {
    SBlendRow row;
    row.sourceColor = sourceColor + y * sourceColorRowBytes;
    row.sourceAlpha = sourceAlpha + y * sourceAlphaRowBytes;
    row.mask = mask != nullptr ? mask + y * maskRowBytes : nullptr;
    row.destinationColor = destinationColor + y * destinationColorRowBytes;
    row.destinationAlpha = destinationAlpha + y * destinationAlphaRowBytes;
    row.width = width;
    ComposeBlendRow(kernel, row);
  }
}

void QVBlockRender::RenderSingleChannel() {
  const bool replace = mask != nullptr || sourceDefaultAlpha != 0;
  const uint32_t op = static_cast<uint32_t>(opacity);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* sa = sourceAlpha + y * sourceAlphaRowBytes;
    const uint8_t* mk = mask != nullptr ? mask + y * maskRowBytes : nullptr;
    uint8_t* dv = destinationAlpha + y * destinationAlphaRowBytes;
    for (int32_t x = 0; x < width; ++x) {
      if (aligned != 0 && (x & 7) == 0 &&
          ((!replace && LoadGroup(sa + x) == 0) || (mk != nullptr && LoadGroup(mk + x) == 0))) {
        x += 7;
        continue;
      }
      const uint32_t a = sa[x];
      if (replace) {
        const uint32_t m = mk != nullptr ? mk[x] : 255;
        if (m != 0) dv[x] = static_cast<uint8_t>((a * m + (255 - m) * dv[x]) / 255);
      } else if (a != 0) {
        dv[x] = UnionValue(dv[x], (op * a) / 256);
      }
    }
  }
}

void QVBlockRender::RenderGray() {
  const uint32_t op = static_cast<uint32_t>(opacity);
  const bool graySource = (sourceFormat & 0x10) != 0;
  const bool update = updateAlpha != 0;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* sc = graySource ? sourceColor + y * sourceColorRowBytes : nullptr;
    const uint8_t* sa = sourceAlpha + y * sourceAlphaRowBytes;
    uint8_t* dg = destinationColor + y * destinationColorRowBytes;
    uint8_t* da = destinationAlpha + y * destinationAlphaRowBytes;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t a = sa[x];
      if (a == 0) continue;
      const uint32_t g = sc != nullptr ? sc[x] : 255;
      ComposeNormalPixel<1>((op * a) / 256, &g, dg + x, da + x, update);
    }
  }
}

void QVBlockRender::RenderGrayErase() {
  const uint32_t op = static_cast<uint32_t>(opacity);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* sa = sourceAlpha + y * sourceAlphaRowBytes;
    uint8_t* da = destinationAlpha + y * destinationAlphaRowBytes;
    for (int32_t x = 0; x < width; ++x) {
      const uint32_t a = sa[x];
      if (a != 0) da[x] = static_cast<uint8_t>(((255 - (op * a) / 256) * da[x] + 127) / 255);
    }
  }
}

void QVBlockRender::RenderMaskOverlay() {
  if (width <= 0 || height <= 0 || destinationAlpha == nullptr) return;
  const uint32_t op = static_cast<uint32_t>(opacity);
  const EPixelKind kind = GetDestinationKind();
  const bool update = updateAlpha != 0;
  const uint32_t overlay[3] = {mainColor[2], mainColor[1], mainColor[0]};
  const uint32_t white = 255;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* mk = sourceAlpha != nullptr ? sourceAlpha + y * sourceAlphaRowBytes : nullptr;
    uint8_t* dc = destinationColor != nullptr ? destinationColor + y * destinationColorRowBytes : nullptr;
    uint8_t* da = destinationAlpha + y * destinationAlphaRowBytes;
    for (int32_t x = 0; x < width; ++x) {
      if (mk != nullptr && aligned != 0 && (x & 7) == 0 && LoadGroup(mk + x) == ~uint64_t{0}) {
        x += 7;
        continue;
      }
      uint32_t m = mk != nullptr ? mk[x] : 0;
      if (kind == EPixelKind::Color && mk != nullptr && maskColorType != 0) m = m >= maskThreshold ? 255 : 0;
      if (m == 255) continue;
      const uint32_t e = (op * (255 - m)) / 256;
      switch (kind) {
        case EPixelKind::Color:
          ComposeNormalPixel<3>(e, overlay, dc + x * destinationColorStep, da + x, update);
          break;
        case EPixelKind::SingleChannel:
          da[x] = UnionValue(da[x], e);
          break;
        case EPixelKind::Gray:
          ComposeNormalPixel<1>(e, &white, dc + x, da + x, update);
          break;
      }
    }
  }
}

}  // namespace Quivane
