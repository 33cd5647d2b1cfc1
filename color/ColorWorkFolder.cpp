#include "color/ColorWorkFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "appcore/QVApplicationFolderRegistry.h"
#include "foundation/QVException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFilePathEnumerator.h"
#include "foundation/QVFileSystem.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

namespace {

constexpr QVNamedIdentifier kColorWorkFolder("Application", "ColorWorkFolder", 1);

bool IsLeftoverName(const QVString& path) {
  QVString extension;
  GetFileExtension(extension, path);
  for (const char* kind : {"icc", "icm", "table"})
    if (QVString::IsEqual(extension, kind, QVString::kIgnoreCase)) return true;
  return false;
}

bool MakePrivateFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == geteuid() &&
         (status.st_mode & 077) == 0;
}

}  // namespace

uint32_t GetColorWorkFolderId() { return static_cast<uint32_t>(kColorWorkFolder.GetID()); }

void RegisterColorWorkFolder(const QVString& parent) {
  CreateFolders(parent);
  QVString folder = parent;
  AppendPathComponent(folder, QVString("ColorWork"));
  std::string systemPath;
  if (!ToSystemPath(systemPath, folder) || !MakePrivateFolder(systemPath)) ThrowQVException(1);
  RegisterApplicationFolder(GetColorWorkFolderId(), folder);
}

void CleanColorWorkFolder() {
  QVString folder;
  GetApplicationFolderPath(GetColorWorkFolderId(), folder);
  if (!FilePathExists(folder) || !IsFolderPath(folder)) return;
  QVStringVector entries;
  QVFilePathEnumerator(folder).GetAllPaths(entries);
  for (const auto& entry : entries)
    if (!IsFolderPath(*entry) && IsLeftoverName(*entry)) DeleteFilePath(*entry);
}

}  // namespace Quivane
