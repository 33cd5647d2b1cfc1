#include "foundation/QVTemporaryFilePath.h"

#include <cstdio>
#include <string>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

bool IsFileAt(const QVString& path) {
  return path.GetLength() > 0 && FilePathExists(path) && !IsFolderPath(path);
}

}  // namespace

QVTemporaryFilePath::QVTemporaryFilePath(const QVString& targetPath) : m_target(targetPath) {
  if (m_target.GetLength() == 0 || !FilePathExists(m_target)) return;
  if (IsFolderPath(m_target)) ThrowQVFileException(300, m_target);
  m_targetExisted = 1;
  MakeUniqueSiblingPath(m_temporary, m_target);
}

QVTemporaryFilePath::~QVTemporaryFilePath() {
  if (m_committed) return;
  try {
    const QVString& written = m_targetExisted ? m_temporary : m_target;
    if (IsFileAt(written)) DeleteFilePath(written);
  } catch (...) {
    // A destructor reports nothing; a file that cannot be removed stays.
  }
}

const QVString& QVTemporaryFilePath::GetPath() const { return m_targetExisted ? m_temporary : m_target; }

bool QVTemporaryFilePath::Commit() {
  if (m_committed) return false;
  m_committed = 1;
  if (!m_targetExisted) {
    // The writer wrote the target itself; make it last.
    if (!IsFileAt(m_target)) return false;
    FlushFileToDisk(m_target);
    return true;
  }
  if (!IsFileAt(m_temporary) || !IsFileAt(m_target)) return false;
  std::string from;
  std::string to;
  // Data first, then the name: a rename that reaches the disk before the data would
  // leave an empty target after a crash.
  if (!ToSystemPath(from, m_temporary) || !ToSystemPath(to, m_target) || !FlushFileToDisk(m_temporary) ||
      std::rename(from.c_str(), to.c_str()) != 0) {
    ThrowQVException(1);
  }
  QVString folder;
  GetFolderPath(folder, m_target);
  FlushFolderToDisk(folder);
  return true;
}

}  // namespace Quivane
