#include "raster/fill/ClassifyFillRegion.h"

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

uint32_t ChannelMaximum(int32_t channelBytes) {
  switch (channelBytes) {
    case 1:
      return 255;
    case 2:
      return 65535;
    default:
      return 0xFFFFFFFFu;
  }
}

bool Within(int32_t x, int32_t s, int32_t t) { return s - t <= x && x <= s + t; }

// The seed test of one pixel; gray images pass their gray value as all three colours.
bool MatchesSeed(int32_t v, int32_t r, int32_t g, int32_t b, const SFillSeed& seed, int32_t t,
                 int32_t flags) {
  const auto sA = static_cast<int32_t>(seed.alpha);
  const auto sR = static_cast<int32_t>(seed.red);
  const auto sG = static_cast<int32_t>(seed.green);
  const auto sB = static_cast<int32_t>(seed.blue);
  if ((flags & kFillFlagExactColor) != 0) {
    return (v <= t && sA <= t) || (v == sA && r == sR && g == sG && b == sB);
  }
  const bool colour = Within(r, sR, t) && Within(g, sG, t) && Within(b, sB, t);
  if ((flags & kFillFlagBinaryOpacity) != 0) return (v == 0 && sA == 0) || (v > 0 && sA > 0 && colour);
  return (v <= t && sA <= t) || (Within(v, sA, t) && colour);
}

bool MatchesKind(int32_t kind, int32_t v, int32_t r, int32_t g, int32_t b, int32_t t) {
  const int32_t u = 255 - t;
  const bool dark = v >= u && r <= t && g <= t && b <= t;
  const bool white = v >= u && r >= u && g >= u && b >= u;
  switch (kind) {
    case 1:
      return v <= t;
    case 2:
      return v > t;
    case 3:
      return dark;
    case 4:
      return !dark;
    case 5:
      return white;
    case 6:
      return !white;
    case 7:
      return v <= t || white;
    default:
      return !(v <= t || white);
  }
}

// Single-channel references know only opacity: kinds 5 and 6 say nothing about them.
bool ChannelKindDecides(int32_t kind) { return kind != 5 && kind != 6; }

bool MatchesChannelKind(int32_t kind, int32_t v, int32_t t) {
  switch (kind) {
    case 1:
    case 7:
      return v <= t;
    case 2:
    case 8:
      return v > t;
    case 3:
      return v >= 255 - t;
    default:
      return v < 255 - t;
  }
}

bool EmptyBlockFillable(int32_t kind, int32_t flags, uint32_t t, uint32_t seedAlpha, uint32_t maximum) {
  switch (kind) {
    case 0:
      return (flags & kFillFlagBinaryOpacity) != 0 ? seedAlpha == 0 : seedAlpha <= t;
    case 1:
    case 7:
      return true;
    case 2:
    case 8:
      return false;
    case 3:
    case 5:
      return t == maximum;
    default:
      return t < maximum;
  }
}

void WriteBit(QVBitmap1Bit& mask, int32_t x, int32_t y, bool set) {
  if (set) {
    mask.Set(x, y);
  } else {
    mask.Reset(x, y);
  }
}

void ClassifyPart(const QVVOffscreenAccessor& access, int32_t format, QVBitmap1Bit& mask, SPoint origin,
                  const SRect& part, int32_t flags, int32_t kind, int32_t t, const SFillSeed& seed) {
  const uint8_t* alpha = access.GetAlpha();
  const uint8_t* colour = access.GetPixel();
  const int32_t alphaStep = access.GetAlphaStep();
  const int32_t alphaRow = access.GetAlphaRowBytes();
  const int32_t colourStep = access.GetPixelStep();
  const int32_t colourRow = access.GetPixelRowBytes();
  const bool isColour = (format & 0x20) != 0;
  const bool isGray = !isColour && (format & 0x10) != 0;
  if (!isColour && !isGray && (kind != 0 && !ChannelKindDecides(kind))) return;
  for (int32_t y = part.top; y < part.bottom; ++y) {
    const uint8_t* a = alpha + static_cast<int64_t>(y - part.top) * alphaRow;
    const uint8_t* c = colour != nullptr ? colour + static_cast<int64_t>(y - part.top) * colourRow : nullptr;
    for (int32_t x = part.left; x < part.right; ++x, a += alphaStep) {
      const int32_t v = *a;
      bool fillable;
      if (isColour || isGray) {
        // Colour samples are stored blue, green, red.
        const int32_t r = isColour ? c[2] : c[0];
        const int32_t g = isColour ? c[1] : c[0];
        const int32_t b = c[0];
        fillable = kind == 0 ? MatchesSeed(v, r, g, b, seed, t, flags) : MatchesKind(kind, v, r, g, b, t);
        c += colourStep;
      } else if (kind == 0) {
        const auto sA = static_cast<int32_t>(seed.alpha);
        fillable = (flags & kFillFlagExactColor) != 0 ? ((v <= t && sA <= t) || v == sA) : Within(v, sA, t);
      } else {
        fillable = MatchesChannelKind(kind, v, t);
      }
      WriteBit(mask, x - origin.x, y - origin.y, fillable);
    }
  }
}

}  // namespace

void ClassifyFillRegion(QVVOffscreen& reference, QVBitmap1Bit& mask, SPoint origin, const SRect& rect,
                        int32_t flags, int32_t kind, uint32_t tolerance, const SFillSeed& seed) {
  QVVOffscreenAccessor access(&reference);
  if (access.BeginRect(0, rect) == 0) return;
  const int32_t format = reference.GetPixelFormat();
  const int32_t channelBytes = reference.GetChannelBytes();
  const uint32_t maximum = ChannelMaximum(channelBytes);
  QVVBlockGetter getter(&reference, rect, 1);
  SRect part;
  while (getter.Next(part) != 0) {
    if (access.MoveTo(part.left, part.top) == 0 || access.GetAlpha() == nullptr) {
      SRect bits = part;
      bits.Offset(-origin.x, -origin.y);
      if (EmptyBlockFillable(kind, flags, tolerance, seed.alpha, maximum)) {
        mask.FillRect(bits);
      } else {
        mask.ClearRect(bits);
      }
      continue;
    }
    const bool judged = format == 0x21 || format == 0x11 || format == QVVOffscreen::kSingleChannel;
    if (channelBytes != 1 || !judged) continue;
    ClassifyPart(access, format, mask, origin, part, flags, kind, static_cast<int32_t>(tolerance), seed);
  }
}

}  // namespace Quivane
