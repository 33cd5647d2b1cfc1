#pragma once

#include <cstdint>

namespace Quivane {

// A straight line between two pixel positions, both ends included.
struct SLineSegment {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = 0;
  int32_t y2 = 0;

  bool operator==(const SLineSegment&) const = default;
};

// The same with sub-pixel end points.
struct SLineSegmentD {
  double x1 = 0.0;
  double y1 = 0.0;
  double x2 = 0.0;
  double y2 = 0.0;

  bool operator==(const SLineSegmentD&) const = default;
};

}  // namespace Quivane
