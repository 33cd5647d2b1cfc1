#pragma once

#include <cstdint>
#include <vector>

namespace Quivane {

// The value of an offscreen's never-written pixels. Values are full 32-bit channel
// values, read at the image's channel width by taking their top bits.
struct SInitColor {
  uint32_t DoInitialize = 0;
  uint32_t AlphaValue = 0;
  // One per image channel in channel order; used only when its length equals the
  // layout's image channel count.
  std::vector<uint32_t> ImageValues;

  bool operator==(const SInitColor&) const = default;
};

// No fill: never-written pixels read as 0.
inline void ResetDefaultFill(SInitColor& fill) {
  fill.DoInitialize = 0;
  fill.AlphaValue = 0;
  fill.ImageValues.clear();
}

}  // namespace Quivane
