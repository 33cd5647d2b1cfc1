#pragma once

#include "foundation/QVCriticalSection.h"

namespace Quivane {

// Holds a critical section for exactly its own lifetime, so the section is left on every
// way out of a scope, exceptions included. The section must outlive the guard; a null
// section makes a guard that holds nothing.
class QVAutoCriticalSection {
 public:
  explicit QVAutoCriticalSection(QVCriticalSection* section);
  QVAutoCriticalSection(const QVAutoCriticalSection&) = delete;
  QVAutoCriticalSection& operator=(const QVAutoCriticalSection&) = delete;
  virtual ~QVAutoCriticalSection();

 private:
  QVCriticalSection* m_section;
};

}  // namespace Quivane
