#pragma once

#include <cstdint>
#include <vector>

namespace Quivane {

// A layer kind's parameter block that keeps settings as byte records under integer keys,
// as the plug-in host reaches them (an adjustment layer's filter settings). The kind puts it
// into the layer's parameter map as a std::shared_ptr<QVParameterRecordBlock> under its id.
class QVParameterRecordBlock {
 public:
  virtual ~QVParameterRecordBlock() = default;

  // The block's first value (for an adjustment layer, whether it takes settings).
  virtual int32_t GetFirstValue() const = 0;
  // Replaces the record under `key`.
  virtual void SetRecord(int32_t key, std::vector<uint8_t> record) = 0;
};

}  // namespace Quivane
