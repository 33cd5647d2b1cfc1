#pragma once

#include <atomic>
#include <cstdint>

namespace Quivane {

// A lock word: 0 free, 1 taken.
using SpinLockWord = std::atomic<int32_t>;

// Scoped holder of a spin lock. It never sleeps in the kernel: a waiting thread yields
// its time slice between attempts, so it suits locks held for a few instructions only.
class SpinLockGuard {
 public:
  // Without the try flag, attempts until the lock is taken; with it, attempts once.
  explicit SpinLockGuard(SpinLockWord& word, bool tryOnly = false);
  // At most `attempts` attempts, yielding after each failed one (none when <= 0).
  SpinLockGuard(SpinLockWord& word, int32_t attempts);
  SpinLockGuard(const SpinLockGuard&) = delete;
  SpinLockGuard& operator=(const SpinLockGuard&) = delete;
  ~SpinLockGuard();

  bool IsHeld() const { return m_held; }
  // Frees the word when this guard took it; later calls do nothing.
  void Release();

 private:
  bool Attempt();

  SpinLockWord& m_word;
  bool m_held = false;
};

}  // namespace Quivane
