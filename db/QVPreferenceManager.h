#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/QVPreferenceWriteBackException.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;

// One preference file known to the manager.
struct SManageInfo {
  QVString path;                      // as first opened
  std::shared_ptr<QVDB> defaults;     // in memory, never written anywhere
  std::shared_ptr<QVDB> workingCopy;  // in memory, the file's content; empty when copies are off
};

// Keeps every preference file the program opens as an in-memory working copy, plus an
// in-memory defaults database per file, so that every section of a file shares one pair
// and no preference change touches the disk until shutdown writes the copies back.
// One instance per process, used on the user-interface thread only (no locking).
class QVPreferenceManager {
 public:
  // Creates the instance when there is none; a second call keeps the first.
  static void Initialize();
  // Throws QVException 1 before Initialize.
  static QVPreferenceManager& GetInstance();

  // The defaults database and working copy of the file at `path` (matched ignoring the
  // case of A-Z and full-width A-Z), loaded from the file on its first opening. Each is
  // handed out only when it exists and is open. A file that cannot be opened or copied
  // throws the database layer's exception and is not remembered, so a later call retries.
  static void OpenDatabases(const QVString& path, std::shared_ptr<QVDB>& defaults,
                            std::shared_ptr<QVDB>& workingCopy);
  // Forgets the file, dropping unsaved changes and registered defaults; with `deleteFile`
  // also deletes the file when something is there. A file never opened is left alone.
  static void CloseDatabase(const QVString& path, bool deleteFile);
  // Writes every working copy back over its file and destroys the instance; nothing
  // happens without an instance. Every file is tried even when an earlier one fails;
  // failures throw QVPreferenceWriteBackException, naming each failed file, and keep
  // the instance (and so the unsaved copies) alive.
  static void Terminate();

  // When off, files opened from then on get no working copy: their sections work on the
  // file directly. On at creation.
  static void SetWorkingCopiesOn(bool on);

  QVPreferenceManager(const QVPreferenceManager&) = delete;
  QVPreferenceManager& operator=(const QVPreferenceManager&) = delete;

 private:
  QVPreferenceManager() = default;

  using FileList = std::vector<std::shared_ptr<SManageInfo>>;

  // The first record whose path matches, or the end of the list.
  FileList::iterator Find(const QVString& path);
  static std::shared_ptr<SManageInfo> Load(const QVString& path, bool withWorkingCopy);
  // Writes every working copy back; the failures, in list order.
  void WriteBack(std::vector<SPreferenceWriteBackFailure>& failures) const;

  FileList m_files;  // in the order of first opening
  bool m_workingCopiesOn = true;
};

}  // namespace Quivane
