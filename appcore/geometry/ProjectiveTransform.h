#pragma once

#include <cstdint>

#include "appcore/SPointD.h"

namespace Quivane {

// Four corners of a destination quadrilateral and the source points they show.
struct STransformCorners {
  SPointD destination[4];
  SPointD source[4];
};

// A homography from destination to source: source x = (a x + b y + c) / (g x + h y + 1),
// source y = (d x + e y + f) / (g x + h y + 1).
struct SProjectiveTransform {
  double a = 1, b = 0, c = 0, d = 0, e = 1, f = 0, g = 0, h = 0;

  SPointD Map(SPointD p) const;
};

// 1 and the image of (x, y); 0, outputs unchanged, on the transform's horizon (w within
// 1e-8 of zero).
int32_t MapPointProjective(const SProjectiveTransform& t, double x, double y, double& outX, double& outY);

// The one solve behind the offscreen warp and the perspective mapping of vector quads, so
// both round alike. Solves the transform that takes each destination corner to its source
// corner. 0, leaving `transform` unchanged, unless the destination quadrilateral is convex
// with one orientation and the system has a solution (complete pivoting, pivots within
// 1e-8 of zero count as singular). The offsets c and f are rounded to millionths, the
// other six to 1e-10.
int32_t SolveProjectiveTransform(const STransformCorners& corners, SProjectiveTransform& transform);

}  // namespace Quivane
