#include "foundation/CriticalSectionTryGuard.h"

#include <utility>

namespace Quivane {

CriticalSectionTryGuard::CriticalSectionTryGuard(QVCriticalSection* section, bool tryOnly)
    : m_section(section) {
  if (m_section == nullptr) return;
  if (tryOnly) {
    m_held = m_section->TryEnter();
  } else {
    m_section->Enter();
    m_held = true;
  }
}

CriticalSectionTryGuard::CriticalSectionTryGuard(CriticalSectionTryGuard&& other) noexcept
    : m_section(std::exchange(other.m_section, nullptr)), m_held(std::exchange(other.m_held, false)) {}

CriticalSectionTryGuard& CriticalSectionTryGuard::operator=(CriticalSectionTryGuard&& other) noexcept {
  if (this != &other) {
    Release();
    m_section = std::exchange(other.m_section, nullptr);
    m_held = std::exchange(other.m_held, false);
  }
  return *this;
}

CriticalSectionTryGuard::~CriticalSectionTryGuard() { Release(); }

void CriticalSectionTryGuard::Release() {
  if (m_held) m_section->Leave();
  m_held = false;
}

}  // namespace Quivane
