#include "foundation/QVCriticalSection.h"

namespace Quivane {

QVCriticalSection::QVCriticalSection() : m_native(QVNativeCriticalSection::Create()) {}

QVCriticalSection::~QVCriticalSection() { QVNativeCriticalSection::Delete(m_native); }

void QVCriticalSection::Enter() { QVNativeCriticalSection::Enter(m_native); }

bool QVCriticalSection::TryEnter() { return m_native->mutex.try_lock(); }

void QVCriticalSection::Leave() { QVNativeCriticalSection::Leave(m_native); }

}  // namespace Quivane
