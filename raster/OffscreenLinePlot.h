#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreenAccessor;

// Lines and points of a pen 1 to 5 pixels wide, plotted through an accessor already open
// for writing. No anti-aliasing: a pixel is written or not. A written pixel takes the
// colour when the opacity's 8-bit value is 255 and is blended at that value otherwise;
// only pixels inside the clip rectangle and reachable by the accessor are written.

// The part of the segment inside `rect` grown by `margin` on every side, the grown
// rectangle taken as closed (its far edges at right + margin and bottom + margin). An end
// inside stays as it is; an end outside becomes the segment's crossing with the border.
// False when no part is inside.
bool ClipLineToRect(const SPointD& from, const SPointD& to, const SRect& rect, double margin,
                    SPointD& outFrom, SPointD& outTo);
// The same for pixel ends; moved ends are rounded half away from zero.
bool ClipLineToRectInt(const SPoint& from, const SPoint& to, const SRect& rect, int32_t margin,
                       SPoint& outFrom, SPoint& outTo);

// The pixel (x, y) and, as far as `width` asks, its neighbours at +1, -1, +2 and -2 times
// `step`, in that order; widths above 5 count as 5, widths of 0 or less write nothing.
// With `blend` each pixel is blended at the opacity, else it takes the colour.
void PlotWidePoint(QVVOffscreenAccessor& accessor, int64_t x, int64_t y, int32_t width, const SPoint& step,
                   const QVRGBColor& colour, const QVChannel& opacity, const SRect& clip, bool blend);

// A Bresenham line from `from` to `to`, both ends included, `width` pixels wide across its
// major axis (widths above 5 count as 5; 0 or less, or opacity 0, draw nothing). The line
// is first clipped to `clip` grown by the width, so its path near the clip follows the
// whole line's. Ends that coincide make two steps on the one pixel, which blends twice.
// Nothing happens when the accessor has no offscreen.
void DrawOffscreenThickLine(QVVOffscreenAccessor& accessor, const SPoint& from, const SPoint& to,
                            const SRect& clip, const QVRGBColor& colour, const QVChannel& opacity,
                            int32_t width);

}  // namespace Quivane
