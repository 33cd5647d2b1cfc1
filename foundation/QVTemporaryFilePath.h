#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// Makes a save that may replace an existing file safe. The writer writes to GetPath(),
// closes the file and calls Commit; until Commit the old file is untouched, and an
// object destroyed without Commit removes what was written.
//
// When the target exists, the new content goes to a sibling "<title>_<hex counter>" that
// is created (empty) when the object is made, so the name is the writer's alone and lies
// on the target's file system. Commit flushes it to the disk and renames it over the
// target in one step, so at every moment the target holds either the old or the new
// content, even across a crash.
class QVTemporaryFilePath {
 public:
  // QVFileException 300 when the target is a folder; 200, 203 or 303 when no sibling
  // name can be made.
  explicit QVTemporaryFilePath(const QVString& targetPath);
  virtual ~QVTemporaryFilePath();

  QVTemporaryFilePath(const QVTemporaryFilePath&) = delete;
  QVTemporaryFilePath& operator=(const QVTemporaryFilePath&) = delete;

  // The sibling when the target existed, else the target itself.
  const QVString& GetPath() const;
  // True when the written content now stands at the target; false when nothing was moved
  // (the written file is missing or a folder, or the target vanished or became a
  // folder: the new content then stays under its temporary name). A second call does
  // nothing and returns false. QVException 1 when the system refuses the rename; the
  // target is then unchanged. Counts as committed even when it fails.
  bool Commit();

 private:
  QVString m_target;
  QVString m_temporary;
  int32_t m_targetExisted = 0;
  int32_t m_committed = 0;
};

}  // namespace Quivane
