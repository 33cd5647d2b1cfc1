#pragma once

#include <atomic>
#include <thread>

namespace Quivane {

// The lock of an event signal and of each of its connections. Boost.Signals2 holds it
// only for a few instructions at a time (never while a handler runs) and takes it once
// per handler and send, so a spin lock that yields while taken costs a fraction of a
// system mutex on the delivery path.
class QVEventSignalMutex {
 public:
  QVEventSignalMutex() = default;
  QVEventSignalMutex(const QVEventSignalMutex&) = delete;
  QVEventSignalMutex& operator=(const QVEventSignalMutex&) = delete;

  void lock() {
    while (m_taken.exchange(true, std::memory_order_acquire)) std::this_thread::yield();
  }
  bool try_lock() { return !m_taken.exchange(true, std::memory_order_acquire); }
  void unlock() { m_taken.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> m_taken{false};
};

}  // namespace Quivane
