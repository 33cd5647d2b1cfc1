#include "color/QVColorTranslationTableFileCore.h"

#include <cstring>
#include <string>

#include "appcore/QVApplicationFolderRegistry.h"
#include "color/ColorWorkFolder.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace bip = boost::interprocess;

bool QVColorTranslationTableFileCore::MakeFile(int64_t size) {
  QVString folder;
  GetApplicationFolderPath(GetColorWorkFolderId(), folder);
  if (!FilePathExists(folder) || !IsFolderPath(folder)) return false;
  QVString path;
  MakeUniqueFilePath(path, folder, QVString("iccColorTranslation"), QVString("table"));
  QVFileHandle file(path, QVFileHandle::kOpenAlways, QVFileHandle::kAccessReadWrite, 0);
  if (!file.SetLength(static_cast<uint64_t>(size))) ThrowQVFileException(103, path);
  m_path = path;
  return true;
}

int32_t QVColorTranslationTableFileCore::Open(int64_t size, QVString& path) {
  // Sizing a file fills it with zeros without writing a page; clearing it through the
  // mapping would dirty all 64 MiB.
  bool fresh = false;
  if (!m_mapping) {
    if (m_path.GetLength() == 0 && MakeFile(size)) {
      fresh = true;
      path = m_path;
    }
    std::string systemPath;
    ToSystemPath(systemPath, m_path);
    m_mapping = std::make_unique<bip::file_mapping>(systemPath.c_str(), bip::read_write);
  }
  try {
    bip::mapped_region region(*m_mapping, bip::read_write, 0, static_cast<size_t>(size));
    m_region.swap(region);
  } catch (const bip::interprocess_exception&) {
    m_mapping.reset();
    throw;
  }
  if (!fresh) std::memset(GetEntries(), 0, static_cast<size_t>(size));
  return 1;
}

}  // namespace Quivane
