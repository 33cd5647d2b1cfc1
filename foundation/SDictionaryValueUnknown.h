#pragma once

#include <cstdint>

#include "foundation/QVData.h"

namespace Quivane {

// A stored dictionary record of a kind this version does not know, kept so that it is
// written back unchanged: its tag byte and its payload bytes.
struct SDictionaryValueUnknown {
  uint8_t tag = 0;
  QVData data;
};

}  // namespace Quivane
