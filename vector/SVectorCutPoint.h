#pragma once

#include <cstdint>

#include "appcore/SPointD.h"

namespace Quivane {

class QVVectorCurve;

// Where a vector line meets a region's boundary or another line, on one curve's segment.
// The side points lie on the boundary (or the other line) through the point, symmetric
// about it; both are (0, 0) when no shape was asked for.
struct SVectorCutPoint {
  static constexpr int32_t kEnter = 0;
  static constexpr int32_t kLeave = 1;
  static constexpr int32_t kLineCrossing = 2;

  int32_t kind = kEnter;
  int32_t shape = 0;
  QVVectorCurve* curve = nullptr;  // not owned
  double t = 0;
  SPointD point;
  SPointD sideA;
  SPointD sideB;
};

}  // namespace Quivane
