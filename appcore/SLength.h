#pragma once

#include <cstdint>

namespace Quivane {

// A length kept with its unit (0 pixel, 1 centimetre, 2 millimetre, 3 inch, 4 pica,
// 5 point); converted on demand by the unit helpers of the user interface.
struct SLength {
  double value = 0.0;
  int32_t unit = 0;
};

}  // namespace Quivane
