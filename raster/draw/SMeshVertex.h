#pragma once

#include <cstdint>

#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

// A coloured corner of a gradient mesh, in context coordinates.
struct SMeshVertex {
  int32_t x = 0;
  int32_t y = 0;
  QVRGBColor colour;
  QVChannel alpha;
};

}  // namespace Quivane
