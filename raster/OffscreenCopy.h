#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/SBlockLayout.h"

namespace Quivane {

class QVVOffscreen;
class QVVOffscreenAccessor;

// Pixel moves between two offscreens of byte samples (1, 2 or 4 bytes; bit-packed images
// are refused with 0). Arguments run destination, destination x and y, width, height,
// source, source x and y, and the area is cut to both images (see SCopyArea). Each routine
// holds write access on the destination area and read access on the source area for its
// whole run and returns 0, changing nothing, when either is refused or an image is missing.
//
// A never-written source block reads as its image's fill, as it does everywhere else: with
// a fill the fill is copied (a destination block that already reads as the same fill is
// left without memory); without one its pixels are transparent white, so the destination
// part becomes alpha 0 and image bytes 255 unless it already reads as transparent.

// Copies the area, converting between formats pixel by pixel (ConvertOffscreenPixel with
// `convert`) and moving whole blocks or whole plane runs in one copy where the layouts
// agree and the area lies at the same place in both block grids. 1 when done.
int32_t CopyOffscreenRect(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                          QVVOffscreen* source, int32_t sx, int32_t sy, int32_t convert);

// Makes every destination block met by the area share the memory of the source block under
// it; whole blocks are shared even where the area covers them only in part. 0 when the
// layouts differ or the two areas sit at different places within their blocks.
int32_t ShareOffscreenBlocks(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                             QVVOffscreen* source, int32_t sx, int32_t sy);

// 1 when the two layouts agree in every field.
int32_t HaveSameBlockLayout(const SBlockLayout& a, const SBlockLayout& b);

// The union of r and b, taken relative to r's top-left, widened outwards to multiples of 256
// and moved back.
void AlignUnionTo256(SRect& out, const SRect& r, const SRect& b);

// Converts the source accessor's current pixel into the destination's. Same format and
// width: a plain copy. CMYK on either side, or a side without alpha: nothing. Otherwise the
// alpha moves across the widths and the colour becomes the destination's kind (gray from
// colour by luminance, colour from gray by repeating it). With `convert` a one-channel
// source becomes dark where it is high, and a one-channel destination takes the source's
// darkness times its alpha.
void ConvertOffscreenPixel(QVVOffscreenAccessor& destination, const QVVOffscreenAccessor& source,
                           int32_t convert);
// Copies alpha, gray and the four image samples of the current pixel, as the destination's
// format has them; returns the destination's format code.
int32_t CopyOffscreenPixel(QVVOffscreenAccessor& destination, const QVVOffscreenAccessor& source);

}  // namespace Quivane
