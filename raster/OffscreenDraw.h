#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreen;
class QVVOffscreenAccessor;

// Shapes drawn into an offscreen one pixel at a time. A drawn pixel of a colour image
// (format 0x21) takes the colour, blended at the opacity when one is given; a pixel of
// any other format takes the opacity as its alpha value (full scale without one). An
// erased pixel's alpha becomes 0. Routines that register their own access return 0,
// changing nothing, when another thread holds the area for writing, else 1.

// QVVOffscreenAccessor::DrawLine under its own access over the rectangle spanned by the
// two ends.
int32_t DrawOffscreenLine(QVVOffscreen& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          const QVRGBColor& color, const QVChannel* opacity);

// A disc of the diameter centred in `rect`, drawn only inside `rect` and the image, its
// rim feathered over up to 1.5 pixels. A diameter of 1 or less gives one pixel at the
// centre with the opacity scaled by the diameter. 0 when nothing of `rect` lies in the
// image or the access is refused.
int32_t DrawAntialiasedDisc(QVVOffscreen& image, const SRect& rect, double diameter, const QVRGBColor& color,
                            const QVChannel* opacity);

// Even-odd fill of the closed polygon through `points`, limited to `clip` (the image when
// null). Spans run from one crossing to the next inclusive; with `excludeRight` 1 their
// last pixel is left out. Horizontal edges are drawn as spans of their own.
int32_t FillOffscreenPolygon(QVVOffscreen& image, const std::vector<SPoint>& points, const QVRGBColor& color,
                             const QVChannel* opacity, const SRect* clip, int32_t excludeRight);
int32_t EraseOffscreenPolygon(QVVOffscreen& image, const std::vector<SPoint>& points, const SRect* clip,
                              int32_t excludeRight);

// Through a mask (1-byte channels, its alpha plane the mask values): the area of
// `width` x `height` at (x, y) of the destination, over the mask from (maskX, maskY), cut
// to both images (see ClipOffscreenPair). Only colour destinations with 1-byte channels
// are changed; their alpha is left. Mask blocks without memory are skipped. 1 when done
// or nothing is left after clipping, 0 for refused accesses or unsupported images.
//
// Where the mask is not 0 the pixel's first three bytes take the pattern's pixel at
// (x mod side, y mod side). The pattern is a colour image with 1-byte channels, square
// with a power-of-two side of at most one block, its block written.
int32_t DrawPatternThroughMask(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                               QVVOffscreen& mask, int32_t maskX, int32_t maskY, QVVOffscreen& pattern);
// Each of the blue, green and red bytes p becomes e = (NOT q) XOR p, q the colour's
// byte, weighted by the mask value m: (m e + (255 - m) p) / 255. Black inverts.
int32_t InvertColorThroughMask(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                               QVVOffscreen& mask, int32_t maskX, int32_t maskY, const QVRGBColor& color);
// The same with each pixel's own colour: the source is a colour image (1-byte channels)
// whose alpha weighs the inversion by its blue, green and red bytes.
int32_t InvertThroughImage(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                           QVVOffscreen& source, int32_t sourceX, int32_t sourceY);

}  // namespace Quivane
