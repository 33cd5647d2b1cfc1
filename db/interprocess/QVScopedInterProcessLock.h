#pragma once

#include <chrono>
#include <memory>

namespace Quivane {

class QVInterProcessLock;

// Takes an inter-process lock for the life of a scope: the constructor tries within the
// time-out, the destructor releases in the same mode, only when the lock was taken (also
// on the exception paths of the scope). A missing lock object is never taken.
class QVScopedInterProcessLock {
 public:
  QVScopedInterProcessLock(std::shared_ptr<QVInterProcessLock> lock, bool shared,
                           std::chrono::milliseconds timeout);
  ~QVScopedInterProcessLock();
  QVScopedInterProcessLock(const QVScopedInterProcessLock&) = delete;
  QVScopedInterProcessLock& operator=(const QVScopedInterProcessLock&) = delete;

  bool IsHeld() const { return m_held; }
  bool IsShared() const { return m_shared; }

 private:
  std::shared_ptr<QVInterProcessLock> m_lock;
  bool m_held = false;
  bool m_shared;
};

}  // namespace Quivane
