#include "imagefile/TemporaryImageFile.h"

#include "foundation/QVFileOperations.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

TemporaryImageFile::TemporaryImageFile() {
  QVString folder;
  GetSystemFolderPath(folder, kSystemFolderTemporary);
  MakeUniqueFilePath(m_path, folder, QVString("Image"));
}

TemporaryImageFile::~TemporaryImageFile() {
  try {
    if (FilePathExists(m_path)) DeleteFilePath(m_path);
  } catch (...) {
    // Gone already: nothing is left to remove.
  }
}

}  // namespace Quivane
