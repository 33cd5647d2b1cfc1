#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane::Legacy {

// The data of a drag as a drop target reads it, whichever program offers it. The
// drag-and-drop layer wraps the system's offer in one; tests script their own.
class QVDropData {
 public:
  virtual ~QVDropData() = default;
  // Whether the offer carries a framework data kind in a readable form.
  virtual bool HasKind(int32_t kind) = 0;
  // The framework data kinds offered, in the offer's order, each once.
  virtual void GetKinds(std::vector<int32_t>& kinds) = 0;
  // Each reader leaves its output as it was when the offer lacks the data.
  virtual void ReadFilePaths(std::vector<QVString>& paths) = 0;
  virtual void ReadPrivateData(std::vector<uint8_t>& bytes, int32_t kind) = 0;
};

}  // namespace Quivane::Legacy
