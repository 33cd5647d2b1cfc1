#include "appcore/resources/QVResourceKey.h"

#include "appcore/resources/QVResource.h"

namespace Quivane {

QVResourceKey::QVResourceKey() : m_reference(0), m_id(0) {}

QVResourceKey::~QVResourceKey() = default;

QVResourceKey::QVResourceKey(const QVResourceKey& other) = default;

QVResourceKey& QVResourceKey::operator=(const QVResourceKey& other) = default;

void QVResourceKey::SetID(uint32_t id) {
  m_id = id;
  m_reference = 0;
  m_resource.reset();
}

void QVResourceKey::SetReference(uint32_t reference, const std::shared_ptr<QVResource>& resource) {
  m_reference = reference;
  m_resource = resource;
  m_id = 0;
}

uint32_t QVResourceKey::GetID() {
  if (!m_resource || m_reference == 0) return m_id;
  m_id = QVResource::GetCommandID(m_reference, m_resource);
  m_reference = 0;
  m_resource.reset();
  return m_id;
}

}  // namespace Quivane
