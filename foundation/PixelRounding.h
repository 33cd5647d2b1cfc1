#pragma once

#include <cstdint>

namespace Quivane {

// Half away from zero; the bias is a hair above one half so that values computed just
// below a half, such as 2.4999999999 from 0.1 steps, still round up.
inline int64_t RoundHalfAway(double value) {
  return static_cast<int64_t>(value < 0 ? value - 0.50000001 : value + 0.50000001);
}

// The same rounding into a 32-bit integer, for values known to fit.
inline int32_t RoundToInt(double value) { return static_cast<int32_t>(RoundHalfAway(value)); }

// The pixel a sub-pixel position lies in, forgiving positions a hair below an integer.
inline int64_t FloorWithTolerance(double value) {
  return static_cast<int64_t>(value < 0 ? value - 0.99999999 : value + 1e-8);
}

}  // namespace Quivane
