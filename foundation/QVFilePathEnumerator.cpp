#include "foundation/QVFilePathEnumerator.h"

#include <dirent.h>

#include <cstring>
#include <string>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

struct QVFilePathEnumerator::NativeSearch {
  DIR* folder = nullptr;
  ~NativeSearch() {
    if (folder) closedir(folder);
  }
};

QVFilePathEnumerator::QVFilePathEnumerator(const QVString& folderPath)
    : m_search(std::make_unique<NativeSearch>()), m_folderPath(folderPath) {
  if (!FilePathExists(folderPath)) ThrowQVFileException(301, folderPath);
  if (!IsFolderPath(folderPath)) ThrowQVFileException(303, folderPath);
  std::string system;
  // A folder that cannot be opened yields no entry.
  if (ToSystemPath(system, folderPath)) m_search->folder = opendir(system.c_str());
}

QVFilePathEnumerator::~QVFilePathEnumerator() = default;

bool QVFilePathEnumerator::GetNextName(QVString& name) {
  if (m_done) return false;
  while (m_search->folder) {
    const dirent* entry = readdir(m_search->folder);
    if (!entry) break;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    QVString entryName;
    try {
      FromSystemPath(entryName, entry->d_name);
    } catch (const QVException&) {
      continue;
    }
    m_names.push_back(std::make_shared<QVString>(entryName));
    name = entryName;
    return true;
  }
  m_done = true;
  return false;
}

bool QVFilePathEnumerator::GetNextPath(QVString& path) {
  QVString name;
  if (!GetNextName(name)) return false;
  path = m_folderPath;
  AppendPathComponent(path, name);
  return true;
}

void QVFilePathEnumerator::RunToEnd() {
  QVString ignored;
  while (GetNextName(ignored)) {
  }
}

void QVFilePathEnumerator::GetAllNames(QVStringVector& names) {
  RunToEnd();
  names.clear();
  for (const auto& name : m_names) names.push_back(std::make_shared<QVString>(*name));
}

void QVFilePathEnumerator::GetAllPaths(QVStringVector& paths) {
  RunToEnd();
  for (const auto& name : m_names) {
    auto path = std::make_shared<QVString>(m_folderPath);
    AppendPathComponent(*path, *name);
    paths.push_back(std::move(path));
  }
}

}  // namespace Quivane
