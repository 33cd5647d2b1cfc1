#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "foundation/QVAllocator.h"

namespace Quivane {

// Standard-container allocator drawing counted heap blocks from the framework allocator.
// It holds no state, so every instance can free what any other allocated.
template <typename T>
class QVSTLHeapAllocator {
 public:
  using value_type = T;

  QVSTLHeapAllocator() noexcept = default;
  template <typename U>
  QVSTLHeapAllocator(const QVSTLHeapAllocator<U>&) noexcept {}

  T* allocate(size_t count) {
    // Block sizes are signed 32-bit; containers check max_size() themselves and raise
    // their own length error, a direct call beyond it gets the standard one.
    if (count > max_size()) throw std::bad_array_new_length();
    const auto bytes = static_cast<int32_t>(count * sizeof(T));
    return static_cast<T*>(QVAllocator::HeapAllocate(QVAllocator::GetShared(), bytes));
  }

  void deallocate(T* block, size_t) noexcept { QVAllocator::Free(block); }

  size_t max_size() const noexcept {
    return static_cast<size_t>(std::numeric_limits<int32_t>::max()) / sizeof(T);
  }

  template <typename U>
  bool operator==(const QVSTLHeapAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Quivane
