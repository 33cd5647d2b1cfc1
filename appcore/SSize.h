#pragma once

#include <cstdint>

namespace Quivane {

// A width and a height; a type of its own so value stores can tell it from a point.
struct SSize {
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const SSize&) const = default;
};

}  // namespace Quivane
