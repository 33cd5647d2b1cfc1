#pragma once

#include <cstdint>

#include "foundation/QVException.h"

namespace Quivane {

// Raised when memory cannot be had: by the framework allocator (code 400) and by the
// swap file (100 read, 101 write, 500 no swap space). The byte count that could not be
// served is accepted for the raise sites' convenience but not kept: the message stays
// the plain code message every framework exception carries.
class QVAllocException : public QVException {
 public:
  explicit QVAllocException(const SErrorRecord& record, int64_t requestedBytes = 0);
  ~QVAllocException() override;
};

// Raises a QVAllocException carrying only a code, as every raise site of the framework does.
[[noreturn]] void ThrowQVAllocException(int16_t code, int64_t requestedBytes = 0);

}  // namespace Quivane
