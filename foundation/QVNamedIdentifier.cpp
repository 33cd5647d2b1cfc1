#include "foundation/QVNamedIdentifier.h"

#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {

int32_t QVNamedIdentifier::AssignID() const {
  // An exception leaves the once flag unset, so a later call retries the assignment.
  std::call_once(m_once, [this] {
    m_id.store(AssignIdentifier(m_owner ? m_owner : "", m_name ? m_name : "", m_kind, 1),
               std::memory_order_release);
  });
  return m_id.load(std::memory_order_acquire);
}

int32_t QVNamedIdentifier::GetIDOf(const QVString& owner, const QVString& name) {
  return AssignIdentifierByString(owner, name);
}

bool QVNamedIdentifier::LookupNames(QVString& owner, QVString& name, int32_t id) {
  return LookupIdentifierName(id, owner, name);
}

}  // namespace Quivane
