#include "appcore/geometry/ChainCodeStep.h"

namespace Quivane {

SPoint ChainCodeStep(int32_t direction, int32_t x, int32_t y) {
  static constexpr int32_t kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
  static constexpr int32_t kStepY[8] = {0, -1, -1, -1, 0, 1, 1, 1};
  if (direction < 0 || direction > 7) return SPoint{x, y};
  return SPoint{x + kStepX[direction], y + kStepY[direction]};
}

}  // namespace Quivane
