#pragma once

#include "appcore/SPoint.h"
#include "appcore/SRect.h"

namespace Quivane {

// What moving a canvas's floating layer needs of it. The layer operations implement it.
class QVResizableFloatingLayer {
 public:
  virtual ~QVResizableFloatingLayer() = default;
  // Moves the layer and its parts; gives the canvas rectangle that changed (old and new areas
  // together), empty when nothing changed.
  virtual SRect MoveBy(const SPoint& offset) = 0;
};

}  // namespace Quivane
