#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SRect.h"

namespace Quivane {

class QVLayer;

// Re-composition of folders for the canvas model, which the composition code implements:
// after a layer's state changed its folder blends the area again.
class QVLayerBlender {
 public:
  virtual ~QVLayerBlender() = default;
  // Re-composes a rectangle of the folder; mode 1 names the child that changed, mode 0 none.
  virtual void BlendRect(const std::shared_ptr<QVLayer>& folder, const SRect& rect,
                         const std::shared_ptr<QVLayer>& child, int32_t mode) = 0;
  // True when the layer keeps a composition of its own that its clipping flag changes.
  virtual bool HasOwnComposition(const QVLayer& layer) const = 0;
};

}  // namespace Quivane
