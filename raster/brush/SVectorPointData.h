#pragma once

#include <cstdint>

namespace Quivane {

// One path point as the brush engine, the stroke recorder and the vector code exchange it:
// position, the seven point-data values and the direction of travel.
struct SVectorPointData {
  // Bits of `flags`: the size, resp. the density, is absolute (the brush's effector is not
  // applied to it again).
  static constexpr int32_t kSizeAbsolute = 0x1;
  static constexpr int32_t kDensityAbsolute = 0x2;

  double x = 0;
  double y = 0;
  double pressure = 1;
  double tilt = 1;
  double velocity = 0;
  double rotation = 0;
  double fade = 1;
  double size = 1;
  double density = 1;
  // Degrees, 0..360; 0 when not known.
  double direction = 0;
  int32_t flags = 0;
};

}  // namespace Quivane
