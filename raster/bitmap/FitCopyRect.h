#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

class QVVOffscreen;

// Cuts a block copy of width x height pixels from (sourceX, sourceY) to (x, y) down to what
// lies inside both images. A negative start on one side shortens the copy and moves the
// other side's start by the same amount. Both rectangles are written in every case; true
// when a non-empty area is left.
bool FitCopyRect(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                 int32_t destinationWidth, int32_t destinationHeight, int32_t sourceWidth,
                 int32_t sourceHeight, SRect& destination, SRect& source);

// True when both rectangles sit at the same place relative to their offscreens' block
// grids, so that a copy between them can go block by block.
bool IsSameBlockPhase(const QVVOffscreen& source, const SRect& sourceRect, const QVVOffscreen& destination,
                      const SRect& destinationRect);

}  // namespace Quivane
