#include "appcore/records/QVResourceKey.h"

#include <utility>

namespace Quivane {

void QVResourceKey::SetID(uint32_t commandId) {
  m_id = commandId;
  m_reference = 0;
  m_resource.reset();
}

void QVResourceKey::SetReference(uint32_t reference, std::shared_ptr<QVResourceLookup> resource) {
  m_reference = reference;
  m_resource = std::move(resource);
  m_id = 0;
}

uint32_t QVResourceKey::GetID() {
  if (m_resource == nullptr || m_reference == 0) return m_id;
  m_id = m_resource->GetCommandID(m_reference);
  m_reference = 0;
  m_resource.reset();
  return m_id;
}

}  // namespace Quivane
