#include "foundation/QVAutoCriticalSection.h"

namespace Quivane {

QVAutoCriticalSection::QVAutoCriticalSection(QVCriticalSection* section) : m_section(section) {
  if (m_section != nullptr) m_section->Enter();
}

QVAutoCriticalSection::~QVAutoCriticalSection() {
  if (m_section != nullptr) m_section->Leave();
}

}  // namespace Quivane
