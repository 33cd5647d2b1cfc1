#pragma once

#include <cstdint>

namespace Quivane {

// Combines the results of one signal invocation: 1 when any handler returned non-zero.
// It walks to the end on purpose: every live handler sees the event, even after one
// of them has handled it.
struct QVSignalCombinerOr {
  using result_type = uint32_t;

  template <class InputIterator>
  uint32_t operator()(InputIterator first, InputIterator last) const {
    uint32_t result = 0;
    for (; first != last; ++first) {
      if (*first != 0) {
        result = 1;
      }
    }
    return result;
  }
};

}  // namespace Quivane
