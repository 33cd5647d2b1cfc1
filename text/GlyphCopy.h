#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/bitmap/QVBitmap.h"

namespace Quivane {

// Copies the coverage of sourceRect of an 8-bit glyph bitmap to (x, y) of the target, changing
// only pixels with coverage: alpha takes the coverage added with saturation (or the full value
// when the target's alpha goes through a channel table), colour channels the colour at the
// target's depth, a grey channel the colour's red. The part outside the target is left out.
void CopyBitmapToOffscreen(QVVOffscreen& target, int32_t x, int32_t y, const QVBitmap& bitmap,
                           const QVRGBColor& color, const SRect& sourceRect, bool channelTable);

}  // namespace Quivane
