#pragma once

#include <cstdint>

namespace Quivane {

// Combines the results of one signal invocation: the result of the last handler called,
// 0 when no handler ran.
struct QVSignalCombinerLast {
  using result_type = uint32_t;

  template <class InputIterator>
  uint32_t operator()(InputIterator first, InputIterator last) const {
    uint32_t result = 0;
    for (; first != last; ++first) result = *first;
    return result;
  }
};

}  // namespace Quivane
