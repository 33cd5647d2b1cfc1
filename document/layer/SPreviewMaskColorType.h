#pragma once

#include <cstdint>

namespace Quivane {

// How a layer's mask is shown in colour (layer block 1503): on flag, and the channel whose
// top byte cuts the mask.
struct SPreviewMaskColorType {
  int32_t on = 0;
  uint32_t channel = 0x80000000u;
};

}  // namespace Quivane
