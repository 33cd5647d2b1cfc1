#pragma once

#include <cstdint>

namespace Quivane {

// An integer position: pixels of views, windows, images and resources.
struct SPoint {
  int32_t x = 0;
  int32_t y = 0;

  bool operator==(const SPoint&) const = default;
};

}  // namespace Quivane
