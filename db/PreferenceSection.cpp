#include "db/PreferenceSection.h"

#include "appcore/QVApplicationFolderRegistry.h"
#include "db/QVPreferenceManager.h"
#include "foundation/QVException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

QVString SectionPath(uint32_t folderId, const QVString& sectionName) {
  QVString path;
  GetApplicationFolderPath(folderId, path);
  if (path.GetLength() == 0) ThrowQVException(1);
  AppendPathComponent(path, sectionName);
  return path;
}

}  // namespace

std::shared_ptr<QVPreference> OpenPreferenceSection(uint32_t folderId, const QVString& sectionName) {
  return std::make_shared<QVPreference>(SectionPath(folderId, sectionName), true);
}

std::shared_ptr<QVPreference> OpenPrivatePreferenceSection(uint32_t folderId, const QVString& sectionName) {
  return std::make_shared<QVPreference>(SectionPath(folderId, sectionName), false);
}

void ReleasePreferenceSection(uint32_t folderId, const QVString& sectionName, bool deleteFile) {
  QVPreferenceManager::CloseDatabase(SectionPath(folderId, sectionName), deleteFile);
}

void DeletePreferenceSectionFile(uint32_t folderId, const QVString& sectionName) {
  const QVString path = SectionPath(folderId, sectionName);
  if (FilePathExists(path)) DeleteFilePath(path);
}

}  // namespace Quivane
