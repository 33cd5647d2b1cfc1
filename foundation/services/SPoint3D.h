#pragma once

namespace Quivane {

// A point or direction in the space behind the canvas: x right, y up, z toward the eye.
struct SPoint3D {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  bool operator==(const SPoint3D&) const = default;
};

}  // namespace Quivane
