#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVLayerInterface;
class QVVOffscreen;

// A canvas's layers as the plug-in host reads them. The document model implements it.
class QVLayerModelInterface {
 public:
  virtual ~QVLayerModelInterface() = default;

  virtual int32_t GetLayerCount() const = 0;
  // Empty outside 0 to count - 1.
  virtual std::shared_ptr<QVLayerInterface> GetLayer(int32_t index) const = 0;
  // The composite image of all layers; may be empty.
  virtual std::shared_ptr<QVVOffscreen> GetCompositeOffscreen() const = 0;
};

}  // namespace Quivane
