#include "platform/posix/QVProgramDropData.h"

#include <algorithm>
#include <memory>

#include "platform/api/SNativeFormData.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane::Legacy {

QVProgramDropData::QVProgramDropData(std::vector<int32_t> kinds, const SDragLoopCallbacks& callbacks)
    : m_kinds(std::move(kinds)), m_callbacks(callbacks) {}

bool QVProgramDropData::HasKind(int32_t kind) {
  return std::find(m_kinds.begin(), m_kinds.end(), kind) != m_kinds.end();
}

void QVProgramDropData::GetKinds(std::vector<int32_t>& kinds) {
  kinds.clear();
  for (int32_t kind : m_kinds)
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(kind);
}

void QVProgramDropData::ReadFilePaths(std::vector<QVString>& paths) {
  const int32_t kind = TransferKindFilePaths.GetID();
  auto block = std::make_shared<QVData>();
  if (!HasKind(kind) || !m_callbacks.requestData || !m_callbacks.requestData(kind, *block)) return;
  ReadFileDropPaths(std::move(block), paths);
}

void QVProgramDropData::ReadPrivateData(std::vector<uint8_t>& bytes, int32_t kind) {
  QVData data;
  if (!HasKind(kind) || !m_callbacks.requestData || !m_callbacks.requestData(kind, data)) return;
  bytes.assign(data.GetBuffer(), data.GetBuffer() + data.GetSize());
}

}  // namespace Quivane::Legacy
