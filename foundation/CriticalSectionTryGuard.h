#pragma once

#include "foundation/QVCriticalSection.h"

namespace Quivane {

// Scoped holder of a QVCriticalSection that may give up instead of waiting, and that can
// hand an entered section on to another guard (by moving): the receiver then leaves it
// and the giver is empty. A null section makes an empty guard.
class CriticalSectionTryGuard {
 public:
  // Without the try flag, enters (waiting); with it, enters only when free right now.
  CriticalSectionTryGuard(QVCriticalSection* section, bool tryOnly);
  CriticalSectionTryGuard(CriticalSectionTryGuard&& other) noexcept;
  // Leaves this guard's own section (when held) before taking over the other's.
  CriticalSectionTryGuard& operator=(CriticalSectionTryGuard&& other) noexcept;
  CriticalSectionTryGuard(const CriticalSectionTryGuard&) = delete;
  CriticalSectionTryGuard& operator=(const CriticalSectionTryGuard&) = delete;
  ~CriticalSectionTryGuard();

  bool IsHeld() const { return m_held; }
  // Leaves the section when this guard entered it; later calls do nothing.
  void Release();

 private:
  QVCriticalSection* m_section;
  bool m_held = false;
};

}  // namespace Quivane
