// The frames and bevels of controls. They are members of QVGraphicContext, kept apart from
// its state and text drawing because they form their own family built on FillRect alone.
#include <cassert>
#include <utility>

#include "raster/draw/QVGraphicContext.h"

namespace Quivane {
namespace {

const QVRGBColor kBlack;

// Per channel (224 × c) / 255: an eighth of the way to black.
QVRGBColor DarkenSlightly(const QVRGBColor& c) { return QVRGBColor::Mix(c, kBlack, 224); }

int32_t GradientStep(bool strong) { return strong ? 255 : 32; }

SRect Deflated(const SRect& r, int32_t by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

// The soft rings' weights from the outermost inwards, in 1/65535 of the caller's alpha.
constexpr int32_t kSoftRingWeights[4] = {12288, 24576, 16384, 8192};

QVChannel SoftRingAlpha(const QVChannel& alpha, int32_t weight) {
  return QVChannel::From16(static_cast<uint16_t>(int64_t{alpha.Get16()} * weight / 65535));
}

}  // namespace

void QVGraphicContext::PaintRing(const SRect& ring, const QVBevelShades& shades, const QVChannel& alpha) {
  const auto [l, t, r, b] = ring;
  FillRect(l, t, r - 1, t + 1, shades[0], alpha);
  FillRect(l, t + 1, l + 1, b, shades[1], alpha);
  FillRect(r - 1, t, r, b - 1, shades[2], alpha);
  FillRect(l + 1, b - 1, r, b, shades[3], alpha);
}

void QVGraphicContext::DrawShadedFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                       int32_t rings, bool raised, const QVRGBColor& colour,
                                       const QVChannel& alpha) {
  QVBevelShades shades = QVRGBColor::Shade(colour);
  if (!raised) {
    std::swap(shades[0], shades[3]);
    std::swap(shades[1], shades[2]);
  }
  SRect ring{left, top, right, bottom};
  for (int32_t i = 0; i < rings; ++i) {
    PaintRing(ring, shades, alpha);
    ring = Deflated(ring, 1);
  }
}

void QVGraphicContext::DrawGradientFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         int32_t rings, bool raised, bool strong, const QVRGBColor& colour,
                                         const QVChannel& alpha) {
  QVBevelShades shades = QVRGBColor::Shade(colour);
  if (!raised) {
    std::swap(shades[0], shades[3]);
    std::swap(shades[1], shades[2]);
  }
  const int32_t step = GradientStep(strong);
  SRect ring{left, top, right, bottom};
  for (int32_t i = 0; i < rings; ++i) {
    const auto weight = static_cast<uint8_t>(step * (rings - i) / rings);
    QVBevelShades faded;
    for (size_t k = 0; k < faded.size(); ++k) faded[k] = QVRGBColor::Mix(shades[k], colour, weight);
    PaintRing(ring, faded, alpha);
    ring = Deflated(ring, 1);
  }
}

void QVGraphicContext::DrawRoundedFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                        const QVRGBColor& colour, const QVChannel& alpha) {
  if (left >= right || top >= bottom) return;
  FillRect(left + 1, top, right - 1, top + 1, colour, alpha);
  FillRect(left, top + 1, left + 1, bottom - 1, colour, alpha);
  FillRect(right - 1, top + 1, right, bottom - 1, colour, alpha);
  FillRect(left + 1, bottom - 1, right - 1, bottom, colour, alpha);
  FillPixel(left + 1, top + 1, colour, alpha);
  FillPixel(right - 2, top + 1, colour, alpha);
  FillPixel(right - 2, bottom - 2, colour, alpha);
  FillPixel(left + 1, bottom - 2, colour, alpha);
}

void QVGraphicContext::FillBevelGradient(const SRect& edges, const SRect& inner, bool vertical, int32_t step,
                                         const QVRGBColor& outer, const QVRGBColor& middle,
                                         const QVRGBColor& last, const QVChannel& alpha, bool shorten) {
  // Lines run across the gradient's axis; along it they go from `first` to before `end`.
  const int64_t first = vertical ? inner.top : inner.left;
  const int64_t end = vertical ? inner.bottom : inner.right;
  const int64_t low = vertical ? edges.top : edges.left;
  const int64_t high = vertical ? edges.bottom : edges.right;
  const int32_t from = vertical ? inner.left : inner.top;
  const int32_t to = vertical ? inner.right : inner.bottom;
  const int64_t mid = (first + end) >> 1;
  const auto line = [&](int64_t at, const QVRGBColor& colour) {
    const bool shortened = shorten && (at == first || at == end - 1);
    const int32_t a = shortened ? from + 1 : from;
    const int32_t b = shortened ? to - 1 : to;
    const auto p = static_cast<int32_t>(at);
    if (vertical) {
      FillRect(a, p, b, p + 1, colour, alpha);
    } else {
      FillRect(p, a, p + 1, b, colour, alpha);
    }
  };
  // The weights divide by the distance from the middle to the caller's own edges, not to
  // the inner rectangle's, so neither end quite reaches the pure end colour.
  for (int64_t at = first; at <= mid; ++at) {
    assert(mid > low);
    const int64_t weight = (mid - at) * step / (mid - low);
    assert(weight >= 0 && weight <= 255);
    line(at, QVRGBColor::Mix(outer, middle, static_cast<uint8_t>(weight)));
  }
  for (int64_t at = mid + 1; at < end; ++at) {
    assert(high > mid);
    const int64_t weight = (at - mid) * step / (high - mid);
    assert(weight >= 0 && weight <= 255);
    line(at, QVRGBColor::Mix(last, middle, static_cast<uint8_t>(weight)));
  }
}

void QVGraphicContext::DrawBevel(int32_t left, int32_t top, int32_t right, int32_t bottom, bool inset,
                                 bool pressed, bool strong, bool vertical, const QVRGBColor& colour,
                                 const QVChannel& alpha) {
  if (left >= right || top >= bottom) return;
  const SRect edges{left, top, right, bottom};
  // The outline takes the adapted shades; the gradient works from the colour itself.
  DrawRoundedFrame(left, top, right, bottom, QVRGBColor::Shade(colour)[3], alpha);
  SRect inner = Deflated(edges, 1);
  QVRGBColor outer = QVRGBColor::LightenSlightly(colour);
  QVRGBColor middle = colour;
  QVRGBColor last = DarkenSlightly(colour);
  const bool highlight = !inset && !pressed && strong;
  if (highlight) {
    const QVRGBColor light = QVRGBColor::Lighten(colour);
    FillRect(inner.left + 1, inner.top, inner.right - 1, inner.top + 1, light, alpha);
    FillRect(inner.left, inner.top + 1, inner.left + 1, inner.bottom - 1, light, alpha);
    if (vertical) {
      FillRect(inner.right - 1, inner.top + 1, inner.right, inner.bottom - 1, light, alpha);
      --inner.right;
    } else {
      FillRect(inner.left + 1, inner.bottom - 1, inner.right - 1, inner.bottom, light, alpha);
      --inner.bottom;
    }
    ++inner.left;
    ++inner.top;
  }
  if (pressed) {
    // Darker around a darker middle, lighter toward the far side.
    const QVRGBColor dark = last;
    outer = DarkenSlightly(dark);
    middle = dark;
    last = QVRGBColor::LightenSlightly(dark);
  }
  FillBevelGradient(edges, inner, vertical, GradientStep(strong), outer, middle, last, alpha, !highlight);
  if (inset) {
    SRect ring = Deflated(edges, 1);
    for (const uint8_t shadow : {48, 32, 16}) {
      FrameRect(ring.left, ring.top, ring.right, ring.bottom, 1, kBlack, QVChannel::From8(shadow));
      ring = Deflated(ring, 1);
    }
  }
}

void QVGraphicContext::DrawGradientBox(int32_t left, int32_t top, int32_t right, int32_t bottom, bool pressed,
                                       bool strong, bool vertical, const QVRGBColor& colour,
                                       const QVChannel& alpha) {
  const QVBevelShades shades = QVRGBColor::Shade(colour);
  QVRGBColor outer = shades[1];
  QVRGBColor middle = colour;
  QVRGBColor last = shades[2];
  if (pressed) {
    const QVRGBColor dark = shades[2];
    outer = DarkenSlightly(dark);
    middle = dark;
    last = QVRGBColor::LightenSlightly(dark);
  }
  FrameRect(left, top, right, bottom, 1, shades[3], alpha);
  const SRect edges{left, top, right, bottom};
  FillBevelGradient(edges, Deflated(edges, 1), vertical, GradientStep(strong), outer, middle, last, alpha,
                    false);
}

void QVGraphicContext::DrawSoftFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     const QVRGBColor& colour, const QVChannel& alpha) {
  for (int32_t i = 0; i < 4; ++i) {
    FrameRect(left + i, top + i, right - i, bottom - i, 1, colour, SoftRingAlpha(alpha, kSoftRingWeights[i]));
  }
}

void QVGraphicContext::DrawSoftRoundedFrame(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                            const QVRGBColor& colour, const QVChannel& alpha) {
  // The outermost ring as four edge strips that leave the corner pixels out. Each strip is
  // one pixel thick, so its frame paints it twice.
  const QVChannel outer = SoftRingAlpha(alpha, kSoftRingWeights[0]);
  FrameRect(left + 1, top, right - 1, top + 1, 1, colour, outer);
  FrameRect(left + 1, bottom - 1, right - 1, bottom, 1, colour, outer);
  FrameRect(left, top + 1, left + 1, bottom - 1, 1, colour, outer);
  FrameRect(right - 1, top + 1, right, bottom - 1, 1, colour, outer);
  for (int32_t i = 1; i < 4; ++i) {
    FrameRect(left + i, top + i, right - i, bottom - i, 1, colour, SoftRingAlpha(alpha, kSoftRingWeights[i]));
  }
}

}  // namespace Quivane
