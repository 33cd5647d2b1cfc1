#pragma once

#include <boost/signals2/expired_slot.hpp>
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
      try {
        if (*first != 0) {
          result = 1;
        }
      } catch (const boost::signals2::expired_slot&) {
        // The handler's object is gone; the signal has dropped its connection already.
      }
    }
    return result;
  }
};

}  // namespace Quivane
