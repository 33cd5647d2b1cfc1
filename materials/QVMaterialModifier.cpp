#include "materials/QVMaterialModifier.h"

namespace Quivane {

void QVMaterialModifier::SetPath(SharedText path, int32_t pathType) {
  m_path = std::move(path);
  m_pathType = pathType;
}

std::optional<QVData> QVMaterialModifier::GetUuid() const {
  if (m_catalog) return std::nullopt;
  return m_uuid;
}

void QVMaterialModifier::SetUuid(const QVData& uuid) {
  if (!m_catalog) m_uuid = uuid;
}

std::optional<int32_t> QVMaterialModifier::GetContentType() const {
  if (m_catalog) return std::nullopt;
  return m_contentType;
}

void QVMaterialModifier::SetContentType(int32_t contentType) {
  if (!m_catalog) m_contentType = contentType;
}

std::optional<QVMaterialModifier::SUpdateTime> QVMaterialModifier::GetUpdateTime() const {
  if (m_catalog) return std::nullopt;
  return m_updateTime;
}

void QVMaterialModifier::SetUpdateTime(const SUpdateTime& time) {
  if (!m_catalog) m_updateTime = time;
}

}  // namespace Quivane
