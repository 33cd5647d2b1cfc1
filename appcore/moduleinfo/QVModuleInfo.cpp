#include "appcore/moduleinfo/QVModuleInfo.h"

#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

void QVModuleInfo::LoadString(Value& slot, const std::shared_ptr<QVResourceLookup>& resource, uint32_t id) {
  auto text = std::make_shared<QVString>();
  resource->GetString(*text, id);
  slot = std::move(text);
}

void QVModuleInfo::LoadFolder(Value& slot, const QVString& relativePath, int32_t systemFolderKind) {
  QVString base;
  GetSystemFolderPath(base, systemFolderKind);
  auto folder = std::make_shared<QVString>();
  MakeAbsolutePath(*folder, relativePath, base);
  slot = std::move(folder);
}

void QVModuleInfo::Load(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resource) {
  if (!record.IsTypeName(QVString("QVModuleInfo"))) return;
  // The text value of each field, by field number; fields 8, 9 and 12 are folders.
  Value* const texts[] = {nullptr,  &m_text1, &m_text2, &m_text3,  &m_text4,  &m_text5, &m_version,
                          &m_text7, nullptr,  nullptr,  &m_text10, &m_text11, nullptr};
  for (int32_t field = 1; field <= 12; ++field) {
    const uint32_t id = record.ReadID(field);
    if (id == 0) continue;
    if (texts[field] != nullptr) {
      LoadString(*texts[field], resource, id);
      continue;
    }
    QVString colonPath;
    resource->GetString(colonPath, id);
    QVString relativePath;
    ColonPathToNativePath(relativePath, colonPath);
    if (field == 8) {
      LoadFolder(m_userDataFolder, relativePath, kSystemFolderUserData);
      LoadFolder(m_sharedDataFolder, relativePath, kSystemFolderCommonData);
    } else if (field == 9) {
      LoadFolder(m_documentFolder, relativePath, kSystemFolderDocuments);
      LoadFolder(m_sharedDocumentFolder, relativePath, kSystemFolderCommonDocuments);
    } else {
      LoadFolder(m_startupFolder, relativePath, kSystemFolderUserData);
    }
  }
}

}  // namespace Quivane
