#pragma once

#include <cstdint>

#include "raster/QVRGBColor.h"

namespace Quivane {

// What a view shows behind and around a canvas: a checker of 2^cellShift-pixel squares in
// two colours where the canvas is transparent, and the outside colour beyond its edges.
struct SRenderBackground {
  int32_t cellShift = 4;
  QVRGBColor first = QVRGBColor::From8(255, 255, 255);
  QVRGBColor second = QVRGBColor::From8(204, 204, 204);
  QVRGBColor outside = QVRGBColor::From8(200, 200, 200);
};

}  // namespace Quivane
