#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVVOffscreen;

// What the plug-in host asks of a layer. The document model implements it.
class QVLayer {
 public:
  virtual ~QVLayer() = default;

  // Empty for layers without pixels.
  virtual std::shared_ptr<QVVOffscreen> GetRenderOffscreen() const = 0;
  // Stores an integer under an integer key of the layer's value store.
  virtual void SetStoreValue(int32_t key, int32_t value) = 0;
};

}  // namespace Quivane
