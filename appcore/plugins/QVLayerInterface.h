#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVVOffscreen;

// What the plug-in host asks of a layer. The document model implements it.
class QVLayerInterface {
 public:
  virtual ~QVLayerInterface() = default;

  // Empty for layers without pixels.
  virtual std::shared_ptr<QVVOffscreen> GetRenderOffscreen() const = 0;
  // Stores an integer under an integer key of the layer's value store.
  virtual void SetStoreValue(int32_t key, int32_t value) = 0;

  // Non-zero for a folder.
  virtual uint32_t IsFolder() const = 0;
  // Both answer false when the folder refuses the child (locked folder, index past the end).
  virtual bool AddChild(const std::shared_ptr<QVLayerInterface>& child) = 0;
  virtual bool InsertChild(const std::shared_ptr<QVLayerInterface>& child, int32_t index) = 0;
  virtual void SetName(const QVString& name) = 0;

  // The first value of one of the layer's parameter blocks; empty when the layer has none.
  virtual std::optional<int32_t> GetParameterBlockValue(int32_t block) const = 0;
  // Replaces the record under `key` in a parameter block and records the change, so that
  // the document sees it as an edit.
  virtual void SetParameterBlockRecord(int32_t block, int32_t key, std::vector<uint8_t> record) = 0;
};

}  // namespace Quivane
