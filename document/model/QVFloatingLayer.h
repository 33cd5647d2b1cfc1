#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "document/render/QVRenderFloatingLayer.h"
#include "raster/selection/QVResizableFloatingLayer.h"

namespace Quivane {

class QVProgress;

// What the canvas model needs of a canvas's floating layer (pixels being moved, transformed
// or pasted above the canvas): whether it is active, whether it holds pixels, its bounds,
// and its commit into the layer below. The floating layer operations implement it. While
// active it also tells the renderer which layers' pixels and masks it carries: those show
// what the floating layer put into their level 0.
class QVFloatingLayer : public QVResizableFloatingLayer, public QVRenderFloatingLayer {
 public:
  virtual bool HasPixels() const = 0;
  // The canvas rectangle the floating pixels cover.
  virtual SRect GetBounds() const = 0;
  // Writes the floating pixels into their target; an empty rectangle commits all of them.
  virtual void Commit(const SRect& rect, const std::shared_ptr<QVProgress>& progress) = 0;
};

}  // namespace Quivane
