#pragma once

#include "foundation/QVNativeCriticalSection.h"

namespace Quivane {

// The framework's recursive lock: the owning thread may enter again, and every Enter
// (and every successful TryEnter) is matched by one Leave on the same thread.
class QVCriticalSection {
 public:
  // Throws QVException 400 when the system lock cannot be made.
  QVCriticalSection();
  QVCriticalSection(const QVCriticalSection&) = delete;
  QVCriticalSection& operator=(const QVCriticalSection&) = delete;
  virtual ~QVCriticalSection();

  void Enter();
  // True when entered; false at once when another thread holds the section.
  bool TryEnter();
  void Leave();

 private:
  QVNativeCriticalSection* m_native;
};

}  // namespace Quivane
