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

// Bresenham line from (x0, y0) to (x1, y1), both ends included, on an accessor already
// open for writing; only points inside `clip` and the image are written.
void DrawAccessorLine(QVVOffscreenAccessor& accessor, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                      const QVRGBColor& color, const QVChannel* opacity, const SRect& clip);
void EraseAccessorLine(QVVOffscreenAccessor& accessor, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                       const SRect& clip);
// The same line under its own access over the rectangle spanned by the two ends.
int32_t DrawOffscreenLine(QVVOffscreen& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          const QVRGBColor& color, const QVChannel* opacity);
// A one-pixel frame along the inside of `rect`; 0 as soon as one side is refused.
int32_t DrawOffscreenRectFrame(QVVOffscreen& image, const SRect& rect, const QVRGBColor& color,
                               const QVChannel* opacity);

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

}  // namespace Quivane
