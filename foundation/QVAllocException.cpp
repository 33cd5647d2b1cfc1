#include "foundation/QVAllocException.h"

namespace Quivane {

QVAllocException::QVAllocException(const SErrorRecord& record, int64_t /*requestedBytes*/)
    : QVException(record) {}

QVAllocException::~QVAllocException() = default;

void ThrowQVAllocException(int16_t code, int64_t requestedBytes) {
  throw QVAllocException(SErrorRecord{code}, requestedBytes);
}

}  // namespace Quivane
