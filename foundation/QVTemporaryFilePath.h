#pragma once

#include <cstdint>
#include <string>

#include "foundation/QVString.h"

namespace Quivane {

// Makes a save safe, whether or not it replaces an existing file. The writer writes into
// the file at GetPath() (it exists, empty, from construction on; the writer must not
// replace it by another file), closes it and calls Commit; until Commit the target is
// untouched, and an object destroyed without Commit removes what was written.
//
// The new content goes to a hidden sibling ".<name>_<hex counter>.savetmp" of the file
// the target names; a symbolic link at the target is followed to the end of its chain,
// so the link stays a link and the file it names gets the content. The sibling lies on
// that file's file system and is readable by its owner alone while it replaces a file.
// Commit gives it the target's permission bits and, where the system allows, its owner
// and group, flushes it to the disk and renames it over the target in one step, so at
// every moment the target holds either the old or the new content (or, for a first
// save, nothing), even across a crash.
//
// Beside the sibling stands its lock file ".<name>_<hex counter>.savelock", locked
// (flock) for as long as the object lives. A save that died (a crash, a kill) leaves
// both unlocked; every later save of the same file removes them, together with the files
// a writer kept beside the sibling ("<sibling>-journal" and the like). A save whose lock
// is held is alive, and its files stay.
class QVTemporaryFilePath {
 public:
  // QVFileException 300 when the target is a folder; 103 when the link chain at the
  // target loops or the sibling cannot be created; 301 when the folder is missing, 303
  // when the path is too long, 200 when no sibling name is free.
  explicit QVTemporaryFilePath(const QVString& targetPath);
  virtual ~QVTemporaryFilePath();

  QVTemporaryFilePath(const QVTemporaryFilePath&) = delete;
  QVTemporaryFilePath& operator=(const QVTemporaryFilePath&) = delete;

  // The sibling; empty for an empty target path.
  const QVString& GetPath() const;
  // True when the written content now stands at the target; false when nothing was moved
  // (the written file is missing or a folder, a target that existed vanished, or the
  // target became a folder: the new content then stays under its temporary name until
  // the next save of the target removes it). A second call does nothing and returns
  // false. QVException 1 when the system refuses to set the permission bits or the
  // rename; the target is then unchanged. Counts as committed even when it fails.
  bool Commit();

 private:
  QVString m_target;
  QVString m_temporary;
  int32_t m_targetExisted = 0;
  int32_t m_committed = 0;
  // The file the target's link chain ends in (the target itself when it is no link).
  std::string m_realTarget;
  // Holds the lock on the sibling's lock file; -1 once released.
  int m_lock = -1;
};

}  // namespace Quivane
