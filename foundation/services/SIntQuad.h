#pragma once

#include <cstdint>

namespace Quivane {

// Four signed integers in a row: the common shape of rectangles and window style quartets.
struct SIntQuad {
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  int32_t d = 0;
  bool operator==(const SIntQuad&) const = default;
};

}  // namespace Quivane
