#include "foundation/QVFileOperations.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileSystem.h"

namespace Quivane {

namespace {

// The system form of a path that exists; QVFileException 201 otherwise.
std::string ExistingSystemPath(const QVString& path) {
  std::string system;
  if (!FilePathExists(path) || !ToSystemPath(system, path)) ThrowQVFileException(201, path);
  return system;
}

// Closes the descriptor when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int value) : m_value(value) {}
  ~Descriptor() {
    if (m_value >= 0) close(m_value);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_value; }
  bool IsOpen() const { return m_value >= 0; }

 private:
  int m_value;
};

SLocalDateTime ToLocal(const struct timespec& time) {
  struct tm local;
  if (localtime_r(&time.tv_sec, &local) == nullptr) ThrowQVException(2);
  return SLocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                        local.tm_hour,        local.tm_min,     local.tm_sec};
}

// A local time as the system's time; QVException 2 for fields that name no time.
struct timespec FromLocal(const SLocalDateTime& time) {
  bool inRange = time.year >= 1601 && time.month >= 1 && time.month <= 12 && time.day >= 1 &&
                 time.day <= 31 && time.hour >= 0 && time.hour <= 23 && time.minute >= 0 &&
                 time.minute <= 59 && time.second >= 0 && time.second <= 59;
  if (!inRange) ThrowQVException(2);
  struct tm local = {};
  local.tm_year = time.year - 1900;
  local.tm_mon = time.month - 1;
  local.tm_mday = time.day;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  local.tm_isdst = -1;
  time_t seconds = mktime(&local);
  // mktime moves a day past the month's end into the next month: such a date is invalid.
  if (seconds == static_cast<time_t>(-1) || local.tm_mday != time.day || local.tm_mon != time.month - 1) {
    ThrowQVException(2);
  }
  return timespec{seconds, 0};
}

std::string PercentEncoded(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (unsigned char byte : path) {
    bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                 (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '_' || byte == '.' ||
                 byte == '~';
    if (plain) {
      encoded += static_cast<char>(byte);
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

std::string AbsoluteSystemPath(const std::string& system) {
  if (!system.empty() && system[0] == '/') return system;
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) == nullptr) ThrowQVException(2);
  return std::string(buffer) + "/" + system;
}

// The user's trash folder with its "files" and "info" folders, made when missing.
std::string TrashFolder() {
  QVString data;
  try {
    GetSystemFolderPath(data, kSystemFolderUserData);
    AppendPathComponent(data, u"Trash");
    for (const char16_t* part : {u"files", u"info"}) {
      QVString folder = data;
      AppendPathComponent(folder, part);
      CreateFolders(folder);
    }
  } catch (const QVException&) {
    ThrowQVException(2);
  }
  std::string system;
  if (!ToSystemPath(system, data)) ThrowQVException(2);
  return system;
}

bool WriteAll(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) return false;
    done += static_cast<size_t>(written);
  }
  return true;
}

std::string FolderOf(const std::string& system) {
  size_t slash = system.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : system.substr(0, slash);
}

bool FsyncPath(const std::string& system, int flags) {
  Descriptor file(open(system.c_str(), O_RDONLY | O_CLOEXEC | flags));
  return file.IsOpen() && fsync(file.Get()) == 0;
}

}  // namespace

int32_t DeleteFilePath(const QVString& path) {
  std::string system = ExistingSystemPath(path);
  struct stat info;
  bool isFolder = lstat(system.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  int result = isFolder ? rmdir(system.c_str()) : unlink(system.c_str());
  return result == 0 ? 1 : 0;
}

void MoveToRecycleBin(const QVString& path) {
  std::string system = ExistingSystemPath(path);
  while (system.size() > 1 && system.back() == '/') system.pop_back();
  std::string absolute = AbsoluteSystemPath(system);
  std::string trash = TrashFolder();
  std::string name = absolute.substr(absolute.find_last_of('/') + 1);
  time_t now = time(nullptr);
  struct tm local;
  char date[32];
  if (localtime_r(&now, &local) == nullptr || strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local) == 0) {
    ThrowQVException(2);
  }
  // The record is made first with O_EXCL: it reserves the name in the trash.
  for (int counter = 1; counter < 100000; ++counter) {
    std::string trashName = counter == 1 ? name : name + "." + std::to_string(counter);
    std::string info = trash + "/info/" + trashName + ".trashinfo";
    std::string target = trash + "/files/" + trashName;
    Descriptor record(open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!record.IsOpen()) {
      if (errno == EEXIST) continue;
      ThrowQVException(2);
    }
    if (!WriteAll(record.Get(),
                  "[Trash Info]\nPath=" + PercentEncoded(absolute) + "\nDeletionDate=" + date + "\n")) {
      unlink(info.c_str());
      ThrowQVException(2);
    }
    int moved = renameat2(AT_FDCWD, system.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (moved == 0) return;
    int reason = errno;
    unlink(info.c_str());
    // A stray entry in "files" without its record: try the next name.
    if (reason != EEXIST) ThrowQVException(2);
  }
  ThrowQVException(2);
}

int32_t SetHidden(const QVString& path, bool hidden) { return IsHidden(path) == hidden ? 1 : 0; }

bool IsHidden(const QVString& path) {
  ExistingSystemPath(path);
  QVString name;
  GetFileNameFromPath(name, path);
  return name.GetLength() > 0 && name.At(0) == u'.';
}

int32_t SetReadOnly(const QVString& path, bool readOnly) {
  std::string system = ExistingSystemPath(path);
  struct stat info;
  if (stat(system.c_str(), &info) != 0) return 0;
  if (((info.st_mode & 0222) == 0) == readOnly) return 1;
  mode_t mode = readOnly ? (info.st_mode & 07555) : ((info.st_mode & 07777) | S_IWUSR);
  return chmod(system.c_str(), mode) == 0 ? 1 : 0;
}

bool IsReadOnly(const QVString& path) {
  std::string system = ExistingSystemPath(path);
  struct stat info;
  return stat(system.c_str(), &info) == 0 && (info.st_mode & 0222) == 0;
}

void GetFileTimes(SLocalDateTime& creation, SLocalDateTime& lastAccess, SLocalDateTime& lastWrite,
                  const QVString& path) {
  std::string system = ExistingSystemPath(path);
  Descriptor file(open(system.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) ThrowQVFileException(103, path);
  struct statx info;
  if (statx(file.Get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) ThrowQVException(2);
  auto toTimespec = [](const struct statx_timestamp& t) { return timespec{t.tv_sec, t.tv_nsec}; };
  const struct statx_timestamp& born = (info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime;
  SLocalDateTime created = ToLocal(toTimespec(born));
  SLocalDateTime accessed = ToLocal(toTimespec(info.stx_atime));
  SLocalDateTime written = ToLocal(toTimespec(info.stx_mtime));
  creation = created;
  lastAccess = accessed;
  lastWrite = written;
}

void SetFileTimes(const QVString& path, const SLocalDateTime& creation, const SLocalDateTime& lastAccess,
                  const SLocalDateTime& lastWrite) {
  FromLocal(creation);
  struct timespec times[2] = {FromLocal(lastAccess), FromLocal(lastWrite)};
  std::string system = ExistingSystemPath(path);
  struct stat info;
  bool isFolder = stat(system.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
  Descriptor file(open(system.c_str(), (isFolder ? O_RDONLY : O_WRONLY) | O_CLOEXEC));
  if (!file.IsOpen()) ThrowQVFileException(103, path);
  if (isFolder) return;
  if (futimens(file.Get(), times) != 0) ThrowQVException(2);
}

uint64_t GetFileSize(const QVString& path) {
  std::string system = ExistingSystemPath(path);
  if (IsFolderPath(path)) return 0;
  Descriptor file(open(system.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.IsOpen()) ThrowQVFileException(103, path);
  struct stat info;
  return fstat(file.Get(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

void MoveFilePath(const QVString& destination, const QVString& source) {
  if (IsFolderPath(source) || FilePathExists(destination)) ThrowQVException(2);
  QVString sourceRoot;
  QVString destinationRoot;
  GetRootPath(sourceRoot, source);
  GetRootPath(destinationRoot, destination);
  std::string from;
  std::string to;
  if (!IsPathEqual(sourceRoot, destinationRoot) || !ToSystemPath(from, source) ||
      !ToSystemPath(to, destination)) {
    ThrowQVException(2);
  }
  // No-replace makes the occupied-destination test and the move one step.
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST || errno == EXDEV) ThrowQVException(2);
    ThrowQVException(1);
  }
  FsyncPath(FolderOf(to), O_DIRECTORY);
  FsyncPath(FolderOf(from), O_DIRECTORY);
}

uint64_t GetFreeSpace(const QVString& path) {
  std::string system;
  struct statvfs info;
  if (!ToSystemPath(system, path) || statvfs(system.c_str(), &info) != 0) return 0;
  return static_cast<uint64_t>(info.f_bavail) * info.f_frsize;
}

bool FlushFileToDisk(const QVString& path) {
  std::string system;
  return ToSystemPath(system, path) && FsyncPath(system, 0) && FsyncPath(FolderOf(system), O_DIRECTORY);
}

bool FlushFolderToDisk(const QVString& folder) {
  std::string system;
  return ToSystemPath(system, folder) && FsyncPath(system, O_DIRECTORY);
}

}  // namespace Quivane
