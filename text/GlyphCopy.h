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

// Draws an underline or strike-out band over columns left..right (both included) and the rows
// from top to bottom, whose partial first and last rows get partial coverage. Alpha is replaced
// by the coverage scaled to the target's depth (full through a channel table); colour and grey
// as for glyphs. A non-empty clip limits the band.
void DrawLineBand(int32_t left, int32_t right, double top, double bottom, const SRect& clip,
                  QVVOffscreen& target, const QVRGBColor& color, bool channelTable);

// The source and destination of a glyph copy to (x, y): the whole bitmap, or with a non-empty
// clip only the part of the drawn rectangle it covers, both edges moved together.
void ClipGlyphCopy(const QVBitmap& bitmap, int32_t x, int32_t y, const SRect& drawn, const SRect& clip,
                   SRect& source, SRect& destination);

}  // namespace Quivane
