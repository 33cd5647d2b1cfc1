#include "foundation/QVFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "foundation/QVException.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {

namespace {

constexpr int32_t kSystemPathUnits = 512;
constexpr uint32_t kUniqueCounterLimit = 0x1000000;
const char16_t* const kWorkFolderName = u"2E709EF9-7475-45ee-8CCC-0C6212635299";

// stat of the path; false (errno set) also for a path with no system form.
bool StatPath(const QVString& path, struct stat& info, bool followLinks) {
  std::string system;
  if (!ToSystemPath(system, path)) {
    errno = ENOENT;
    return false;
  }
  return (followLinks ? stat(system.c_str(), &info) : lstat(system.c_str(), &info)) == 0;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The XDG base directory rules ignore values that are not absolute paths.
std::string AbsoluteEnvironment(const char* name) {
  std::string value = Environment(name);
  return !value.empty() && value[0] == '/' ? value : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteEnvironment("HOME");
  if (home.empty()) ThrowQVException(301);
  return home;
}

std::string BaseFolder(const char* variable, const char* belowHome) {
  std::string value = AbsoluteEnvironment(variable);
  return value.empty() ? HomeFolder() + belowHome : value;
}

// A folder of user-dirs.dirs ("XDG_DOCUMENTS_DIR="$HOME/Documents""), or the usual
// name below the home folder when the file does not name it.
std::string UserFolder(const std::string& key, const char* fallback) {
  std::string home = HomeFolder();
  std::ifstream file(BaseFolder("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  std::string line;
  std::string prefix = key + "=\"";
  while (std::getline(file, line)) {
    if (line.rfind(prefix, 0) != 0 || line.size() <= prefix.size() || line.back() != '"') continue;
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') return value;
  }
  return home + "/" + fallback;
}

std::string FirstListEntry(const char* variable, const char* fallback) {
  std::string list = Environment(variable);
  std::string first = list.substr(0, list.find(':'));
  return !first.empty() && first[0] == '/' ? first : std::string(fallback);
}

std::string ProgramFile() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) ThrowQVException(2);
  return std::string(buffer, static_cast<size_t>(length));
}

void TemporaryFolder(QVString& out) {
  std::string folder = AbsoluteEnvironment("TMPDIR");
  FromSystemPath(out, folder.empty() ? std::string("/tmp") : folder);
  if (out.GetLength() > kSystemPathUnits) FromSystemPath(out, "/tmp");
  if (out.View().back() != u'\\') out.Append(u"\\", 1);
}

enum class Reservation { kTaken, kBusy, kFailed };

// Creates the name as a file (O_EXCL) or folder, so taking it and testing it are one step.
Reservation Reserve(const QVString& path, UniquePathKind kind) {
  std::string system;
  if (!ToSystemPath(system, path)) {
    errno = ENOENT;
    return Reservation::kFailed;
  }
  if (kind == UniquePathKind::kFolder) {
    if (mkdir(system.c_str(), 0777) == 0) return Reservation::kTaken;
  } else {
    int descriptor = open(system.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      close(descriptor);
      return Reservation::kTaken;
    }
  }
  return errno == EEXIST ? Reservation::kBusy : Reservation::kFailed;
}

[[noreturn]] void ThrowReservationFailure(const QVString& folder) {
  if (errno == ENAMETOOLONG) ThrowQVFileException(303, folder);
  if (errno == ENOENT || errno == ENOTDIR) ThrowQVFileException(301, folder);
  ThrowQVFileException(200, folder);
}

QVString JoinedPath(const QVString& folder, const QVString& name) {
  QVString path = folder;
  AppendPathComponent(path, name);
  return path;
}

}  // namespace

bool FilePathExists(const QVString& path) {
  struct stat info;
  return StatPath(path, info, false);
}

bool IsFolderPath(const QVString& path) {
  struct stat info;
  if (StatPath(path, info, true)) return S_ISDIR(info.st_mode);
  if (!FilePathExists(path)) ThrowQVFileException(303, path);
  return false;  // a link whose target is missing
}

void CreateFolder(const QVString& path) {
  if (FilePathExists(path)) {
    if (!IsFolderPath(path)) ThrowQVFileException(200, path);
    return;
  }
  std::string system;
  if (!ToSystemPath(system, path)) ThrowQVException(301);
  if (mkdir(system.c_str(), 0777) == 0) return;
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      ThrowQVException(301);
    case EEXIST:
      ThrowQVException(300);
    case ENAMETOOLONG:
      ThrowQVException(303);
    default:
      ThrowQVException(1);
  }
}

void CreateFolders(const QVString& path) {
  if (IsRootPath(path)) return;
  if (FilePathExists(path)) {
    if (!IsFolderPath(path)) ThrowQVFileException(200, path);
    return;
  }
  QVString parent;
  GetFolderPath(parent, path);
  CreateFolders(parent);
  CreateFolder(path);
}

void GetSystemFolderPath(QVString& out, int32_t kind) {
  QVString program;
  switch (kind) {
    case kSystemFolderProgramFile:
      FromSystemPath(out, ProgramFile());
      return;
    case kSystemFolderResource:
      FromSystemPath(program, ProgramFile());
      GetFolderPath(out, program);
      AppendPathComponent(out, u"resource");
      return;
    case kSystemFolderProgram:
    case kSystemFolderProgramAlias:
      FromSystemPath(program, ProgramFile());
      GetFolderPath(out, program);
      return;
    case kSystemFolderTemporary:
      TemporaryFolder(out);
      return;
    case kSystemFolderSystemVolume:
      out = QVString(u"\\");
      return;
    case kSystemFolderUserData:
      FromSystemPath(out, BaseFolder("XDG_DATA_HOME", "/.local/share"));
      return;
    case kSystemFolderDocuments:
    case kSystemFolderDocumentsAlias:
      FromSystemPath(out, UserFolder("XDG_DOCUMENTS_DIR", "Documents"));
      return;
    case kSystemFolderDesktop:
      FromSystemPath(out, UserFolder("XDG_DESKTOP_DIR", "Desktop"));
      return;
    case kSystemFolderCommonData:
    case kSystemFolderCommonDocuments:
      FromSystemPath(out, FirstListEntry("XDG_DATA_DIRS", "/usr/local/share"));
      return;
    default:
      return;
  }
}

int32_t GetDriveKind(const QVString& path) {
  std::u16string_view text = path.View();
  bool underSystemRoot = !text.empty() && text[0] == u'\\' && (text.size() == 1 || text[1] != u'\\');
  if (!underSystemRoot) ThrowQVException(303);
  struct stat info;
  if (!StatPath(path, info, true) && stat("/", &info) != 0) return 1;
  // A partition's own folder has no "removable" entry; its whole disk above it has.
  std::string device =
      "/sys/dev/block/" + std::to_string(major(info.st_dev)) + ":" + std::to_string(minor(info.st_dev));
  for (const char* entry : {"/removable", "/../removable"}) {
    std::ifstream file(device + entry);
    char flag = 0;
    if (file >> flag) return flag == '1' ? 2 : 3;
  }
  return 3;
}

void NormalizeRootPath(QVString& out, const QVString& rootPath) {
  out = rootPath;
  if (out.GetLength() > 0) out.GetWritableBuffer()[0] = QVString::ToUpperUnit(out.At(0));
}

void GetTemporaryFolderOnVolume(QVString& out, const QVString& volumeRoot) {
  QVString temporary;
  QVString temporaryRoot;
  TemporaryFolder(temporary);
  GetRootPath(temporaryRoot, temporary);
  out = IsPathEqual(temporaryRoot, volumeRoot) ? temporary : volumeRoot;
}

void GetVolumeWorkFolder(QVString& out, const QVString& volumeRoot, const QVString& name) {
  if (!IsRootPath(volumeRoot)) ThrowQVFileException(303, volumeRoot);
  QVString place;
  GetTemporaryFolderOnVolume(place, volumeRoot);
  if (FilePathExists(place) && !IsFolderPath(place)) ThrowQVFileException(200, place);
  AppendPathComponent(place, kWorkFolderName);
  AppendPathComponent(place, name);
  CreateFolders(place);
  out = place;
}

void MakeUniqueFilePath(QVString& out, const QVString& folder, const QVString& baseName,
                        const QVString& extension, UniquePathKind kind) {
  if (!FilePathExists(folder)) {
    CreateFolders(folder);
    QVString first = baseName;
    first.Append(u"0", 1);
    QVString candidate = JoinedPath(folder, first);
    Reservation reservation = Reserve(candidate, kind);
    if (reservation == Reservation::kTaken) {
      out = candidate;
      return;
    }
    if (reservation == Reservation::kFailed) ThrowReservationFailure(folder);
  }
  if (!IsFolderPath(folder)) ThrowQVFileException(303, folder);
  bool plain = extension.GetLength() == 0;
  for (uint32_t counter = 0; counter < kUniqueCounterLimit; ++counter) {
    QVString name;
    if (plain) {
      QVString::Format(name, u"%s_%X", baseName, counter);
    } else {
      QVString::Format(name, u"%s_%X.%s", baseName, counter, extension);
    }
    QVString candidate = JoinedPath(folder, name);
    Reservation reservation = Reserve(candidate, kind);
    if (reservation == Reservation::kTaken) {
      out = candidate;
      return;
    }
    if (reservation == Reservation::kFailed) ThrowReservationFailure(folder);
  }
  ThrowQVFileException(200, folder);
}

void MakeUniqueFilePath(QVString& out, const QVString& folder, const QVString& baseName,
                        UniquePathKind kind) {
  MakeUniqueFilePath(out, folder, baseName, QVString(), kind);
}

void MakeUniqueSiblingPath(QVString& out, const QVString& filePath, UniquePathKind kind) {
  QVString title;
  QVString folder;
  GetFileTitle(title, filePath);
  GetFolderPath(folder, filePath);
  MakeUniqueFilePath(out, folder, title, QVString(), kind);
}

}  // namespace Quivane
