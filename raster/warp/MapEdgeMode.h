#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

// Edge-mode bits: which axes tile, and how.
constexpr int32_t kEdgeTileY = 0x01;
constexpr int32_t kEdgeTileX = 0x02;
// Mirror at each edge (period of two tiles).
constexpr int32_t kEdgeReflect = 0x10;
// Repeat, turning every second tile upside down across the other axis.
constexpr int32_t kEdgeFlippedRepeat = 0x20;

// Brings a point outside `rect` back into it on the axes the mode tiles: plain repetition,
// reflection, or flipped repetition. Points inside, mode 0 and an empty rectangle stay.
void MapEdgeMode(int32_t edgeMode, const SRect& rect, int32_t& x, int32_t& y);

}  // namespace Quivane
