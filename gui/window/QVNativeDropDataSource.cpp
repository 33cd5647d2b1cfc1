#include "gui/window/QVNativeDropDataSource.h"

#include "foundation/QVData.h"
#include "platform/api/QVDropData.h"

namespace Quivane {

bool QVNativeDropDataSource::HasFormat(int32_t formatId) const { return m_data && m_data->HasKind(formatId); }

void QVNativeDropDataSource::GetFormats(std::vector<int32_t>& out) const {
  out.clear();
  if (m_data) m_data->GetKinds(out);
}

void QVNativeDropDataSource::GetData(int32_t formatId, QVData& out) const {
  out.Empty();
  if (!m_data || !m_data->HasKind(formatId)) return;
  std::vector<uint8_t> bytes;
  m_data->ReadPrivateData(bytes, formatId);
  out.Assign(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void QVNativeDropDataSource::GetFileList(std::vector<QVString>& out) const {
  out.clear();
  if (m_data) m_data->ReadFilePaths(out);
}

std::shared_ptr<QVFreeFormData> QVNativeDropDataSource::GetPayload(int32_t) const { return nullptr; }

}  // namespace Quivane
