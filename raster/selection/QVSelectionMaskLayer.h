#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"

namespace Quivane {

class QVVOffscreen;

// What the selection area needs of the layer that holds its mask. The document model
// implements it.
class QVSelectionMaskLayer {
 public:
  // The type-word bit of the selection layer.
  static constexpr uint32_t kSelectionLayerFlag = 0x100;

  virtual ~QVSelectionMaskLayer() = default;

  virtual std::shared_ptr<QVVOffscreen> GetRenderOffscreen() const = 0;
  // The canvas position of the pixel offscreen's pixel (0, 0): the layer offset plus the
  // render-offscreen offset.
  virtual SPoint GetRenderOrigin() const = 0;
  virtual SPoint GetRenderOffscreenOffset() const = 0;
  virtual void SetOffset(const SPoint& offset) = 0;
  virtual void SetRenderOffscreenOffset(const SPoint& offset) = 0;
  // Sets the bits for a non-zero `on`, clears them for 0.
  virtual void SetLayerTypeFlags(uint32_t bits, int32_t on) = 0;
  // Crops the offscreens to (0, 0, width, height), moving the render-offscreen offset as
  // needed; `changed` tells whether anything changed.
  virtual void CropToCanvas(int32_t width, int32_t height, bool& changed) = 0;
  // Adds the offset to the layer offset unless the layer is fixed in place.
  virtual void MoveBy(const SPoint& offset) = 0;
};

}  // namespace Quivane
