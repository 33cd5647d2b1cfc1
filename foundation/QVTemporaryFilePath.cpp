#include "foundation/QVTemporaryFilePath.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFileOperations.h"
#include "foundation/QVFilePath.h"

namespace Quivane {

namespace {

constexpr uint32_t kCounterLimit = 0x1000000;
// The system's own limit on the links it follows in one path.
constexpr int kMaxLinks = 40;
// The written sibling and its lock file. The lock is a file of its own because writers
// lock the files they open (see QVFileHandle), which a lock held on the sibling would
// refuse.
const std::string kSiblingSuffix = ".savetmp";
const std::string kLockSuffix = ".savelock";
// What a sibling's name adds to the target's: ".", "_", six hex digits, the longer
// suffix, and room for the "-journal" a database writer keeps beside the file it writes.
constexpr size_t kNameOverhead = 1 + 1 + 6 + 9 + 8;

std::string FolderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder == "/" ? folder + name : folder + "/" + name;
}

std::string SystemForm(const QVString& path) {
  std::string system;
  return ToSystemPath(system, path) ? system : std::string();
}

// The file a chain of symbolic links at the path ends in, even when that file is
// missing; the path itself when no link stands there. Empty for a chain that loops.
// Link texts are joined, never simplified: ".." after a linked folder is the system's
// to resolve.
std::string FollowLinks(std::string path) {
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char text[PATH_MAX];
    ssize_t length = readlink(path.c_str(), text, sizeof text);
    if (length <= 0 || static_cast<size_t>(length) == sizeof text) return std::string();
    std::string next(text, static_cast<size_t>(length));
    path = next[0] == '/' ? next : Joined(FolderOf(path), next);
  }
  return std::string();
}

// "." and the target's name and "_": the start every sibling name of the target shares.
// A long name is cut so that the whole sibling name stays within the system's limit,
// at the start of a UTF-8 sequence.
std::string SiblingStem(const std::string& name) {
  size_t length = std::min(name.size(), static_cast<size_t>(NAME_MAX) - kNameOverhead);
  while (length > 0 && length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) {
    --length;
  }
  return "." + name.substr(0, length) + "_";
}

std::string SiblingName(const std::string& stem, uint32_t counter, const std::string& suffix) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", counter);
  return stem + digits + suffix;
}

bool IsSiblingName(const std::string& name, const std::string& stem, const std::string& suffix) {
  if (name.size() <= stem.size() + suffix.size() || name.compare(0, stem.size(), stem) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  std::string digits = name.substr(stem.size(), name.size() - stem.size() - suffix.size());
  return digits.size() <= 6 && std::all_of(digits.begin(), digits.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
         });
}

// The open file is the one the path names now.
bool IsFileAt(int descriptor, const std::string& path) {
  struct stat opened;
  struct stat named;
  return fstat(descriptor, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  DIR* listing = opendir(folder.c_str());
  if (listing == nullptr) return names;
  while (const struct dirent* entry = readdir(listing)) names.emplace_back(entry->d_name);
  closedir(listing);
  return names;
}

std::string SiblingOfLock(const std::string& lock) {
  return lock.substr(0, lock.size() - kLockSuffix.size()) + kSiblingSuffix;
}

std::string LockOfSibling(const std::string& sibling) {
  return sibling.substr(0, sibling.size() - kSiblingSuffix.size()) + kLockSuffix;
}

// Locks an existing lock file without waiting; -1 when it is no plain file or another
// save holds it. The name must still be the file locked, since another save may have
// removed it and a new one taken the name between open and lock.
int TakeLock(const std::string& path) {
  int descriptor = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return -1;
  struct stat info;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
      IsFileAt(descriptor, path)) {
    return descriptor;
  }
  close(descriptor);
  return -1;
}

// Removes the files of a save whose lock nobody holds (the save died): the files its
// writer kept beside the sibling, the sibling, and last the lock file, so that a sibling
// never stands without the lock file that lets a later save remove it.
void RemoveIfStale(const std::string& folder, const std::string& lockName,
                   const std::vector<std::string>& entries) {
  std::string lock = Joined(folder, lockName);
  int descriptor = TakeLock(lock);
  if (descriptor < 0) return;
  std::string siblingName = SiblingOfLock(lockName);
  std::string companion = siblingName + "-";
  for (const std::string& entry : entries) {
    if (entry.compare(0, companion.size(), companion) == 0) unlink(Joined(folder, entry).c_str());
  }
  unlink(Joined(folder, siblingName).c_str());
  unlink(lock.c_str());
  close(descriptor);
}

void RemoveStaleSaves(const std::string& folder, const std::string& stem) {
  std::vector<std::string> entries = FolderEntries(folder);
  for (const std::string& entry : entries) {
    if (IsSiblingName(entry, stem, kLockSuffix)) RemoveIfStale(folder, entry, entries);
  }
}
[[noreturn]] void ThrowCreationFailure(const QVString& target) {
  if (errno == ENOENT || errno == ENOTDIR) ThrowQVFileException(301, target);
  if (errno == ENAMETOOLONG) ThrowQVFileException(303, target);
  ThrowQVFileException(103, target);
}

// Creates and locks the lock file of the first free counter, then the sibling; `lock`
// receives the lock's descriptor. Another save's clean-up may lock and remove a lock
// file in the moment between its creation and its lock here: that counter is then
// given up for the next.
std::string CreateLockedSibling(int& lock, const std::string& folder, const std::string& stem, mode_t mode,
                                const QVString& target) {
  for (uint32_t counter = 0; counter < kCounterLimit; ++counter) {
    std::string lockPath = Joined(folder, SiblingName(stem, counter, kLockSuffix));
    int descriptor = open(lockPath.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      if (errno == EEXIST) continue;
      ThrowCreationFailure(target);
    }
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 || !IsFileAt(descriptor, lockPath)) {
      close(descriptor);
      continue;
    }
    std::string path = SiblingOfLock(lockPath);
    int sibling = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    int reason = errno;
    if (sibling >= 0) {
      close(sibling);
      lock = descriptor;
      return path;
    }
    unlink(lockPath.c_str());
    close(descriptor);
    errno = reason;
    // A sibling without its lock file is none of this program's: its name is passed by.
    if (errno != EEXIST) ThrowCreationFailure(target);
  }
  ThrowQVFileException(200, target);
}

// The model's owner and group where this process may give them (only a privileged
// process gives a file away; others keep at least the group when they belong to it),
// then its permission bits: after the owner, whose change clears set-user-ID bits.
bool TakeOwnershipAndMode(int descriptor, const struct stat& model) {
  if (fchown(descriptor, model.st_uid, model.st_gid) != 0) {
    if (errno != EPERM) return false;
    if (fchown(descriptor, static_cast<uid_t>(-1), model.st_gid) != 0 && errno != EPERM) return false;
  }
  return fchmod(descriptor, model.st_mode & 07777) == 0;
}

// Gives the written file the model's ownership and mode (when there is a model) and
// flushes it to the disk.
bool PrepareForRename(const std::string& written, const struct stat* model) {
  int descriptor = open(written.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (descriptor < 0) return false;
  bool prepared = (model == nullptr || TakeOwnershipAndMode(descriptor, *model)) && fsync(descriptor) == 0;
  close(descriptor);
  return prepared;
}

// Gives up the lock, removing the lock file once the sibling is gone; a sibling left
// standing keeps it, for the next save to remove both.
void Release(int& lock, const std::string& sibling) {
  if (lock < 0) return;
  struct stat info;
  if (lstat(sibling.c_str(), &info) != 0 && errno == ENOENT) unlink(LockOfSibling(sibling).c_str());
  close(lock);
  lock = -1;
}

}  // namespace

QVTemporaryFilePath::QVTemporaryFilePath(const QVString& targetPath) : m_target(targetPath) {
  if (m_target.GetLength() == 0) return;
  m_realTarget = FollowLinks(SystemForm(m_target));
  if (m_realTarget.empty()) ThrowQVFileException(103, m_target);
  struct stat info;
  if (lstat(m_realTarget.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) ThrowQVFileException(300, m_target);
    m_targetExisted = 1;
  }
  if (NameOf(m_realTarget).empty()) ThrowQVFileException(103, m_target);
  std::string folder = FolderOf(m_realTarget);
  std::string stem = SiblingStem(NameOf(m_realTarget));
  RemoveStaleSaves(folder, stem);
  // Private while written when it replaces a file, whose mode it takes at the commit; a
  // new file gets the mode any file the process creates gets.
  std::string sibling = CreateLockedSibling(m_lock, folder, stem, m_targetExisted ? 0600 : 0666, m_target);
  try {
    FromSystemPath(m_temporary, sibling);
  } catch (...) {
    unlink(sibling.c_str());
    Release(m_lock, sibling);
    throw;
  }
}

QVTemporaryFilePath::~QVTemporaryFilePath() {
  std::string written = SystemForm(m_temporary);
  struct stat info;
  // The lock is still held, so no other save can take the name meanwhile.
  if (!m_committed && !written.empty() && lstat(written.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
    unlink(written.c_str());
  }
  Release(m_lock, written);
}

const QVString& QVTemporaryFilePath::GetPath() const { return m_temporary; }

bool QVTemporaryFilePath::Commit() {
  if (m_committed) return false;
  // Until the commit a sibling exists exactly for a non-empty target, and its lock is held.
  assert((m_lock >= 0) == (m_temporary.GetLength() > 0));
  m_committed = 1;
  std::string written = SystemForm(m_temporary);
  struct stat info;
  if (written.empty() || lstat(written.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  struct stat old;
  bool present = lstat(m_realTarget.c_str(), &old) == 0;
  if (present ? S_ISDIR(old.st_mode) : m_targetExisted != 0) return false;
  // Data and mode first, then the name: a rename that reaches the disk before the data
  // would leave an empty target after a crash.
  const struct stat* model = present && S_ISREG(old.st_mode) ? &old : nullptr;
  if (!PrepareForRename(written, model) || rename(written.c_str(), m_realTarget.c_str()) != 0) {
    ThrowQVException(1);
  }
  Release(m_lock, written);
  QVString folder;
  GetFolderPath(folder, m_temporary);
  FlushFolderToDisk(folder);
  return true;
}

}  // namespace Quivane
