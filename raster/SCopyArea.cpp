#include "raster/SCopyArea.h"

#include <algorithm>

namespace Quivane {

namespace {

// Moves a negative start to 0, taking the same amount from the size and the other start.
// 64-bit sums: callers may pass positions near the ends of the 32-bit range.
void ClampStart(int64_t& start, int64_t& other, int64_t& size) {
  if (start >= 0) return;
  size += start;
  other -= start;
  start = 0;
}

}  // namespace

bool SCopyArea::Clip(const QVVOffscreen& destination, const QVVOffscreen& source) {
  int64_t x = dx, y = dy, w = width, h = height, u = sx, v = sy;
  ClampStart(x, u, w);
  ClampStart(y, v, h);
  ClampStart(u, x, w);
  ClampStart(v, y, h);
  w = std::min(w, int64_t{destination.GetWidth()} - x);
  h = std::min(h, int64_t{destination.GetHeight()} - y);
  w = std::min(w, int64_t{source.GetWidth()} - u);
  h = std::min(h, int64_t{source.GetHeight()} - v);
  if (w <= 0 || h <= 0) {
    width = 0;
    height = 0;
    return false;
  }
  // Every value now lies inside an image, so it fits 32 bits.
  dx = static_cast<int32_t>(x);
  dy = static_cast<int32_t>(y);
  sx = static_cast<int32_t>(u);
  sy = static_cast<int32_t>(v);
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

}  // namespace Quivane
