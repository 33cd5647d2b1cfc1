#pragma once

#include <cstdint>

namespace Quivane {

// The colour settings new layers of a canvas start with. Colour type 0 is colour; any other
// is gray or monochrome as the two checked words say. Colour keeps both words at 1.
struct SDefaultColor {
  int32_t colorTypeIndex = 0;
  uint32_t blackChecked = 1;
  uint32_t whiteChecked = 1;
  // Screen-tone lines per inch.
  double toneLine = 60.0;

  bool operator==(const SDefaultColor&) const = default;
};

}  // namespace Quivane
