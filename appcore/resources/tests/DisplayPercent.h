#pragma once

#include <cstdint>

namespace Quivane {

// A display scaler for a scale of `percent`: trunc(n x percent / 100 + 1/2), the truncation
// toward zero, as the display scaling rounds lengths.
inline auto DisplayPercent(int64_t percent) {
  return [percent](int32_t n) { return static_cast<int32_t>((2 * int64_t{n} * percent + 100) / 200); };
}

}  // namespace Quivane
