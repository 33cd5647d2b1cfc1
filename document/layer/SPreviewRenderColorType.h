#pragma once

#include <cstdint>

namespace Quivane {

// How a layer, or everything inside a folder, is previewed (layer block 1500): in its own
// colours (kind 0), as gray (1) or as monochrome by a threshold (2). Channels are 32-bit
// fractions whose top byte is the 8-bit value.
struct SPreviewRenderColorType {
  int32_t kind = 0;
  int32_t firstFlag = 1;
  int32_t secondFlag = 1;
  int32_t thirdFlag = 1;
  uint32_t firstChannel = 0x80000000u;
  uint32_t secondChannel = 0x80000000u;
  int32_t opacityFlag = 1;
};

}  // namespace Quivane
