#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "foundation/QVString.h"

namespace Quivane {

class QVInterProcessFolder;

// A reader/writer lock shared by the processes of one user under a name. It is a lock
// file in the user's private folder locked with flock: the system releases it when its
// holder ends in any way, so a crashed process never leaves it taken. Held by shared
// pointer; one object stands for one holder (its shared and exclusive modes do not nest).
class QVInterProcessLock {
 public:
  static constexpr std::chrono::milliseconds kInfinite = std::chrono::milliseconds::max();

  // Opens or creates the lock of the name (see GetInterProcessLockObjectName). A lock
  // that cannot be opened (no private folder, a name that is not one folder entry)
  // is kept and reports false from Lock.
  explicit QVInterProcessLock(const QVString& name);
  ~QVInterProcessLock();
  QVInterProcessLock(const QVInterProcessLock&) = delete;
  QVInterProcessLock& operator=(const QVInterProcessLock&) = delete;

  // Takes the lock for reading (shared) or writing, waiting at most the time-out;
  // returns whether it is held.
  bool Lock(bool shared, std::chrono::milliseconds timeout);
  void Unlock(bool shared);

  bool IsOpen() const { return m_descriptor >= 0; }

 private:
  bool OpenFile();
  bool TryLock(int operation, bool wait);
  bool StillNamed() const;

  std::unique_ptr<QVInterProcessFolder> m_folder;
  std::string m_entry;
  int m_descriptor = -1;
};

}  // namespace Quivane
