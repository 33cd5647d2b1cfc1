#pragma once

#include <cstdint>

namespace Quivane {

// A layer's colour type: kind 0 colour, 1 gray or one channel, 2 one bit; -1 when unknown.
struct SLayerColorType {
  int32_t kind = -1;
  int32_t flag1 = 0;
  int32_t flag2 = 0;

  bool operator==(const SLayerColorType&) const = default;
};

}  // namespace Quivane
