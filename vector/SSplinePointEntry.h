#pragma once

namespace Quivane {

class QVVectorCurve;

// A point requested on a spline object: the curve whose segment holds it, its parameter
// there and the point itself. Adding the point rewrites the curve and parameter to its node.
struct SSplinePointEntry {
  QVVectorCurve* curve = nullptr;
  double t = 0;
  double x = 0;
  double y = 0;
};

}  // namespace Quivane
