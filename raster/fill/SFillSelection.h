#pragma once

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

// The canvas selection as the fill sees it: its mask image, where that image sits on the
// canvas, and the bounds of its non-empty part in image coordinates.
struct SFillSelection {
  bool valid = false;
  SRect bounds;
  QVVOffscreen::Pointer image;
  SPoint origin;
};

}  // namespace Quivane
