#pragma once

#include <cstdint>
#include <vector>

namespace Quivane {

struct SCurvePoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Evaluates a curve through 2 to 32 control points into levels[0..n): a straight line for two
// points, else a uniform quadratic B-spline with mirrored end points, sampled 33 times per
// segment and joined by straight pieces. 0 (levels untouched) for any other point count.
int32_t EvaluateGradationCurve(const SCurvePoint* points, int32_t count, int32_t* levels, int32_t n);

// The level (0 to 4096) of every pixel along a gradation of length pixels (exact: its
// unrounded length) from curve points in 0 to 255. Repeat mode 2 appends the mirrored curve,
// so the table has twice the length. Empty when memory runs out.
std::vector<int32_t> BuildGradationCurve(const std::vector<SCurvePoint>& points, int32_t repeatMode,
                                         int32_t length, double exact);

}  // namespace Quivane
