#include "db/interprocess/QVScopedInterProcessLock.h"

#include "db/interprocess/QVInterProcessLock.h"

namespace Quivane {

QVScopedInterProcessLock::QVScopedInterProcessLock(std::shared_ptr<QVInterProcessLock> lock, bool shared,
                                                   std::chrono::milliseconds timeout)
    : m_lock(std::move(lock)), m_shared(shared) {
  if (m_lock) m_held = m_lock->Lock(shared, timeout);
}

QVScopedInterProcessLock::~QVScopedInterProcessLock() {
  if (m_held) m_lock->Unlock(m_shared);
}

}  // namespace Quivane
