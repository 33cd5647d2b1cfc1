#pragma once

#include <cstdint>

namespace Quivane {

class QVBitmap;
class QVVOffscreen;

// Moves pixels between a bitmap and a tiled offscreen of the same format (1, 0x11 or 0x21).
// Each cuts the rectangle to what lies in both images; a cut to nothing succeeds. False,
// touching nothing, when the formats disagree; false too when the offscreen cannot be
// opened, keeping what was copied before.

// Writes width x height pixels of the bitmap at (sourceX, sourceY) into the offscreen at
// (x, y), allocating missing blocks. 8-bit channels only.
bool CopyBitmapToOffscreen(QVVOffscreen& offscreen, int32_t x, int32_t y, int32_t width, int32_t height,
                           const QVBitmap& bitmap, int32_t sourceX, int32_t sourceY);
// Reads the offscreen at (sourceX, sourceY) into the bitmap at (x, y), 8- or 16-bit
// channels; never-painted blocks read as zeros.
bool CopyOffscreenToBitmap(QVBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                           QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY);
// Reads only the alpha plane into a one-channel bitmap of the offscreen's channel depth.
bool CopyOffscreenAlphaToBitmap(QVBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY);

}  // namespace Quivane
