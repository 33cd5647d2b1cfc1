#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Quivane {

// The system lock under QVCriticalSection: a recursive mutex in a heap record whose
// operations accept null, so an owner whose record could not be made stays harmless.
// A std::recursive_mutex is ready once constructed, so no separate "initialised" state
// needs tracking.
struct QVNativeCriticalSection {
  std::recursive_mutex mutex;

  // Throws QVException 400 when the record cannot be made.
  static QVNativeCriticalSection* Create();
  static void Delete(QVNativeCriticalSection* section);
  static void Enter(QVNativeCriticalSection* section);
  static void Leave(QVNativeCriticalSection* section);
};

// Full-barrier increment and decrement of a shared count; both return the new value.
int32_t AtomicIncrement(std::atomic<int32_t>* counter);
int32_t AtomicDecrement(std::atomic<int32_t>* counter);

}  // namespace Quivane
