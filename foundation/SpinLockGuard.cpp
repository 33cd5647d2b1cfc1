#include "foundation/SpinLockGuard.h"

#include <thread>

namespace Quivane {

SpinLockGuard::SpinLockGuard(SpinLockWord& word, bool tryOnly) : m_word(word) {
  if (tryOnly) {
    m_held = Attempt();
    return;
  }
  while (!Attempt()) std::this_thread::yield();
  m_held = true;
}

SpinLockGuard::SpinLockGuard(SpinLockWord& word, int32_t attempts) : m_word(word) {
  for (int32_t i = 0; i < attempts; ++i) {
    if (Attempt()) {
      m_held = true;
      return;
    }
    std::this_thread::yield();
  }
}

SpinLockGuard::~SpinLockGuard() { Release(); }

void SpinLockGuard::Release() {
  if (!m_held) return;
  int32_t taken = 1;
  m_word.compare_exchange_strong(taken, 0, std::memory_order_release, std::memory_order_relaxed);
  m_held = false;
}

bool SpinLockGuard::Attempt() {
  int32_t free = 0;
  return m_word.compare_exchange_strong(free, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

}  // namespace Quivane
