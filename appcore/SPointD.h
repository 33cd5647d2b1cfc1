#pragma once

#include "appcore/SPoint.h"

namespace Quivane {

// A sub-pixel position: pointer positions, canvas coordinates and vector geometry.
struct SPointD {
  double x = 0.0;
  double y = 0.0;

  // Pointer positions become pixels by dropping the fraction toward zero, so a
  // position just left of the origin still lands on pixel 0.
  SPoint ToPoint() const { return SPoint{static_cast<int32_t>(x), static_cast<int32_t>(y)}; }

  bool operator==(const SPointD&) const = default;
};

}  // namespace Quivane
