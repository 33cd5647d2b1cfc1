#include "db/interprocess/QVInterProcessLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "db/interprocess/QVProcessLockTable.h"
#include "foundation/QVException.h"
#include "platform/posix/QVInterProcessFolder.h"

namespace Quivane {

namespace {

// flock has no time-out of its own; a timed lock polls with a short pause.
constexpr std::chrono::milliseconds kPollPause(5);

}  // namespace

QVInterProcessLock::QVInterProcessLock(const QVString& name)
    : m_entry(QVInterProcessFolder::ToEntryName(GetInterProcessLockObjectName(name))) {
  if (!QVInterProcessFolder::IsPlainName(m_entry)) return;
  try {
    m_folder = std::make_unique<QVInterProcessFolder>();
  } catch (const QVException&) {
    return;
  }
  OpenFile();
}

QVInterProcessLock::~QVInterProcessLock() {
  if (m_descriptor >= 0) close(m_descriptor);
}

bool QVInterProcessLock::OpenFile() {
  if (m_descriptor >= 0) close(m_descriptor);
  m_descriptor =
      openat(m_folder->GetDescriptor(), m_entry.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  return m_descriptor >= 0;
}

bool QVInterProcessLock::StillNamed() const {
  struct stat held {};
  struct stat named {};
  return fstat(m_descriptor, &held) == 0 &&
         fstatat(m_folder->GetDescriptor(), m_entry.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

bool QVInterProcessLock::TryLock(int operation, bool wait) {
  // A lock taken on a file that was removed in the meantime guards nothing: let it go
  // and lock the file that now carries the name.
  while (IsOpen()) {
    int result;
    do {
      result = flock(m_descriptor, operation | (wait ? 0 : LOCK_NB));
    } while (result != 0 && errno == EINTR);
    if (result != 0) return false;
    if (StillNamed()) return true;
    flock(m_descriptor, LOCK_UN);
    OpenFile();
  }
  return false;
}

bool QVInterProcessLock::Lock(bool shared, std::chrono::milliseconds timeout) {
  const int operation = shared ? LOCK_SH : LOCK_EX;
  if (timeout == kInfinite) return TryLock(operation, true);
  const auto deadline = std::chrono::steady_clock::now() + std::max(timeout, std::chrono::milliseconds(0));
  for (;;) {
    if (TryLock(operation, false)) return true;
    if (!IsOpen()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return false;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kPollPause, deadline - now));
  }
}

void QVInterProcessLock::Unlock(bool /*shared*/) {
  // flock releases either mode the same way; the flag is kept for the callers' symmetry.
  if (IsOpen()) flock(m_descriptor, LOCK_UN);
}

}  // namespace Quivane
