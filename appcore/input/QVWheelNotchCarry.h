#pragma once

#include <cstdint>

namespace Quivane {

// Turns the deltas of vertical wheel messages into whole notches (120 a notch), carrying
// what is left of a notch into the next message, so fine-grained wheels add up.
class QVWheelNotchCarry {
 public:
  // The whole notches of the carried remainder plus delta, truncated toward zero.
  int32_t AddVerticalDelta(int32_t delta);
  int32_t GetRemainder() const { return m_remainder; }

 private:
  int32_t m_remainder = 0;
};

}  // namespace Quivane
