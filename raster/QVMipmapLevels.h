#pragma once

#include "raster/QVVOffscreen.h"

namespace Quivane {

// What thumbnail fitting needs of a mip-map: its full-size image and the level to draw
// from for a scale factor (level k holds the image at scale 1 / 2^k).
class QVMipmapLevels {
 public:
  virtual ~QVMipmapLevels() = default;
  virtual QVVOffscreen::Pointer GetBaseOffscreen() const = 0;
  virtual QVVOffscreen::Pointer GetLevelForScale(double scale) const = 0;
};

}  // namespace Quivane
