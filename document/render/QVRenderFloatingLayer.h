#pragma once

#include <cstdint>

namespace Quivane {

class QVLayer;

// What the layer renderer asks of the canvas's floating layer while a move, transform or
// paste is in progress: whether it is active and carries a layer's pixels or mask. Such a
// layer's level 0 is then drawn by the floating layer, never by the layer kind's hooks.
// IsActive answers the floating layer's active word (non-zero: in use).
class QVRenderFloatingLayer {
 public:
  virtual ~QVRenderFloatingLayer() = default;
  virtual int32_t IsActive() const = 0;
  virtual bool CarriesPixels(const QVLayer& layer) const = 0;
  virtual bool CarriesMask(const QVLayer& layer) const = 0;
};

}  // namespace Quivane
