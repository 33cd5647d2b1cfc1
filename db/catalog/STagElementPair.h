#pragma once

#include <cstdint>

namespace Quivane {

// One row of a tag map: a tag and an element it is attached to.
struct STagElementPair {
  int32_t tagId = 0;
  int32_t elementId = 0;
  bool operator==(const STagElementPair&) const = default;
};

}  // namespace Quivane
