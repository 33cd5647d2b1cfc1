#include "raster/warp/MapEdgeMode.h"

namespace Quivane {

namespace {

int64_t FloorMod(int64_t value, int64_t period) {
  const int64_t r = value % period;
  return r < 0 ? r + period : r;
}

int64_t FloorDiv(int64_t value, int64_t period) { return (value - FloorMod(value, period)) / period; }

// Maps one coordinate into [start, start + size); true when it lies in an odd tile.
bool MapAxis(int32_t edgeMode, int32_t start, int32_t size, int32_t& value) {
  const int64_t offset = int64_t{value} - start;
  const bool odd = (FloorDiv(offset, size) & 1) != 0;
  int64_t mapped = FloorMod(offset, size);
  if ((edgeMode & kEdgeReflect) != 0 && odd) mapped = size - 1 - mapped;
  value = static_cast<int32_t>(start + mapped);
  return odd;
}

}  // namespace

void MapEdgeMode(int32_t edgeMode, const SRect& rect, int32_t& x, int32_t& y) {
  if (edgeMode == 0 || rect.IsEmpty()) return;
  if (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom) return;
  const bool flip = (edgeMode & kEdgeFlippedRepeat) != 0 && (edgeMode & kEdgeReflect) == 0;
  bool flipY = false;
  bool flipX = false;
  if ((edgeMode & kEdgeTileX) != 0) flipY = MapAxis(edgeMode, rect.left, rect.GetWidth(), x) && flip;
  if ((edgeMode & kEdgeTileY) != 0) flipX = MapAxis(edgeMode, rect.top, rect.GetHeight(), y) && flip;
  if (flipY && y >= rect.top && y < rect.bottom) y = rect.top + rect.bottom - 1 - y;
  if (flipX && x >= rect.left && x < rect.right) x = rect.left + rect.right - 1 - x;
}

}  // namespace Quivane
