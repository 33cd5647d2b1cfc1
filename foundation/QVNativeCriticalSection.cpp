#include "foundation/QVNativeCriticalSection.h"

#include <new>

#include "foundation/QVException.h"

namespace Quivane {

QVNativeCriticalSection* QVNativeCriticalSection::Create() {
  auto* section = new (std::nothrow) QVNativeCriticalSection();
  if (section == nullptr) ThrowQVException(400);
  return section;
}

void QVNativeCriticalSection::Delete(QVNativeCriticalSection* section) { delete section; }

void QVNativeCriticalSection::Enter(QVNativeCriticalSection* section) {
  if (section != nullptr) section->mutex.lock();
}

void QVNativeCriticalSection::Leave(QVNativeCriticalSection* section) {
  if (section != nullptr) section->mutex.unlock();
}

int32_t AtomicIncrement(std::atomic<int32_t>* counter) {
  return counter->fetch_add(1, std::memory_order_seq_cst) + 1;
}

int32_t AtomicDecrement(std::atomic<int32_t>* counter) {
  return counter->fetch_sub(1, std::memory_order_seq_cst) - 1;
}

}  // namespace Quivane
