#include "gui/transfer/QVFreeFormData.h"

#include <utility>

#include "foundation/QVException.h"
#include "gui/transfer/QVFixedFormData.h"
#include "platform/posix/TransferFormatTable.h"

namespace Quivane {

QVFreeFormData::QVFreeFormData(const std::shared_ptr<QVString>& text)
    : m_kind(TransferKindString.GetID()), m_payload(SInternalFreeFormDataString{text}) {}

QVFreeFormData::QVFreeFormData(const std::shared_ptr<FilePathList>& paths)
    : m_kind(TransferKindFilePaths.GetID()), m_payload(SInternalFreeFormDataFilePath{paths}) {}

QVFreeFormData::QVFreeFormData(const std::shared_ptr<QVVOffscreen>& image,
                               const QVFixedFormDataImageInfo& info)
    : m_kind(TransferKindImage.GetID()), m_payload(SInternalFreeFormDataImage{image, info}) {}

QVFreeFormData::QVFreeFormData(int32_t kind, const std::shared_ptr<QVData>& data) {
  if (IsReservedKind(kind)) ThrowQVException(2);
  m_kind = kind;
  m_rawData = 1;
  m_payload = SInternalFreeFormDataData{data};
}

QVFreeFormData::~QVFreeFormData() = default;

void QVFreeFormData::SetData(int32_t kind, std::any& payload, bool check) {
  if (check && IsReservedKind(kind)) ThrowQVException(2);
  m_kind = kind;
  std::swap(m_payload, payload);
}

void QVFreeFormData::Clear() {
  m_kind = 0;
  m_rawData = 0;
}

bool QVFreeFormData::IsReservedKind(int32_t kind) {
  return kind == TransferKindString.GetID() || kind == TransferKindFilePaths.GetID() ||
         kind == TransferKindImage.GetID();
}

bool QVFreeFormData::IsExportable() const { return m_rawData != 0 || IsReservedKind(m_kind); }

bool QVFreeFormData::GetString(QVString& out) const {
  const auto* record = Find<SInternalFreeFormDataString>(m_kind == TransferKindString.GetID());
  if (record == nullptr || !record->text) return false;
  out = *record->text;
  return true;
}

bool QVFreeFormData::GetFilePaths(FilePathList& out) const {
  const auto* record = Find<SInternalFreeFormDataFilePath>(m_kind == TransferKindFilePaths.GetID());
  if (record == nullptr || !record->paths) return false;
  out = *record->paths;
  return true;
}

bool QVFreeFormData::GetImage(std::shared_ptr<QVVOffscreen>& image, QVFixedFormDataImageInfo& info) const {
  const auto* record = Find<SInternalFreeFormDataImage>(m_kind == TransferKindImage.GetID());
  if (record == nullptr || !record->image) return false;
  image = record->image;
  info = record->info;
  return true;
}

bool QVFreeFormData::GetData(QVData& out) const {
  const auto* record = Find<SInternalFreeFormDataData>(m_rawData != 0);
  if (record == nullptr || !record->data) return false;
  out = *record->data;
  return true;
}

std::shared_ptr<QVFixedFormData> QVFreeFormData::ToFixedFormData() const {
  std::shared_ptr<QVFixedFormData> fixed;
  QVString text;
  FilePathList paths;
  std::shared_ptr<QVVOffscreen> image;
  QVFixedFormDataImageInfo info;
  QVData data;
  if (GetString(text))
    fixed = std::make_shared<QVFixedFormData>(text);
  else if (GetFilePaths(paths))
    fixed = std::make_shared<QVFixedFormData>(paths);
  else if (GetImage(image, info))
    fixed = std::make_shared<QVFixedFormData>(*image, info);
  else if (GetData(data))
    fixed = std::make_shared<QVFixedFormData>(m_kind, data);
  return fixed && fixed->GetItem() ? fixed : nullptr;
}

}  // namespace Quivane
