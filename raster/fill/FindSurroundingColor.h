#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// The most frequent colour among the reference pixels of `rect` (reference coordinates) that
// lie outside the region but touch it (4-neighbours inside the mask); ties go to the lighter
// colour (greater red + green + blue), then to the first in (red, green, blue) order. Reference
// pixel (x, y) is mask bit (x - origin.x, y - origin.y). Only colour and gray references with
// stored pixels count; the outputs change only when some pixel was counted.
void FindSurroundingColor(QVVOffscreen& reference, const QVBitmap1Bit& region, SPoint origin,
                          const SRect& rect, uint32_t& red, uint32_t& green, uint32_t& blue);

}  // namespace Quivane
