#pragma once

#include <cstdint>

#include "raster/bitmap/QVBitmap.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// The 8-bit coverage of a glyph rendered in one bit per pixel at width x height. At scale 4
// (anti-aliased text) each 4 x 4 block becomes one pixel of (set bits x 255 / 16), at least
// 1 x 1 pixel in all; at any other scale a set bit is 255 and a clear one 0.
QVBitmap::Pointer MakeCoverageBitmap(const QVBitmap1Bit& oneBit, int32_t width, int32_t height,
                                     int32_t scale);

}  // namespace Quivane
