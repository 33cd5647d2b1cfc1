#pragma once

#include <cstdint>

namespace Quivane {

// A length kept with its unit (0 pixel, 1 centimetre, 2 millimetre, 3 inch, 4 pica,
// 5 point, 6 quarter millimetre, 7 point of 0.3514 mm, 8 point of 0.3759 mm); converted on
// demand by UnitConversion.
struct SLength {
  double value = 0.0;
  int32_t unit = 0;
};

}  // namespace Quivane
