#include "foundation/QVNamedIdentifier.h"

#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {

int32_t QVNamedIdentifier::GetID() const {
  // An exception leaves the once flag unset, so a later call retries the assignment.
  std::call_once(
      m_once, [this] { m_id = AssignIdentifier(m_owner ? m_owner : "", m_name ? m_name : "", m_kind, 1); });
  return m_id;
}

int32_t QVNamedIdentifier::GetIDOf(const QVString& owner, const QVString& name) {
  return AssignIdentifierByString(owner, name);
}

bool QVNamedIdentifier::LookupNames(QVString& owner, QVString& name, int32_t id) {
  return LookupIdentifierName(id, owner, name);
}

}  // namespace Quivane
