#include "appcore/input/QVWheelNotchCarry.h"

namespace Quivane {

int32_t QVWheelNotchCarry::AddVerticalDelta(int32_t delta) {
  // Summed wide: a remainder below one notch plus any 32-bit delta cannot overflow there.
  const int64_t sum = static_cast<int64_t>(m_remainder) + delta;
  const int64_t notches = sum / 120;
  m_remainder = static_cast<int32_t>(sum - notches * 120);
  return static_cast<int32_t>(notches);
}

}  // namespace Quivane
