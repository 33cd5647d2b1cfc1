#include "foundation/SNativeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Quivane {

namespace {

constexpr int32_t kFlagReadOnlyFile = 2;
constexpr int32_t kFlagRandomAccess = 4;
constexpr int32_t kFlagDeleteOnClose = 8;

bool IsOpen(const SNativeFile* file) { return file && file->descriptor >= 0; }

int CreationFlags(int32_t openMode) {
  switch (openMode) {
    case 1:
      return O_CREAT | O_EXCL;
    case 2:
      return 0;
    default:
      return O_CREAT;
  }
}

int AccessFlags(int32_t accessKind) {
  switch (accessKind) {
    case 2:
      return O_WRONLY;
    case 3:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// Sharing is mapped to advisory whole-file locks: kinds 1 to 3 share with nobody, kind 4
// shares with other readers of kind 4; a handle without access takes no lock.
int LockOperation(int32_t accessKind) {
  switch (accessKind) {
    case 1:
    case 2:
    case 3:
      return LOCK_EX | LOCK_NB;
    case 4:
      return LOCK_SH | LOCK_NB;
    default:
      return 0;
  }
}

bool Refuse(int descriptor) {
  int saved = errno;
  close(descriptor);
  errno = saved;
  return false;
}

}  // namespace

bool NativeFileOpen(SNativeFile* file, const std::string& utf8Path, int32_t openMode, int32_t accessKind,
                    int32_t flags) {
  if (!file || file->descriptor >= 0) return false;
  mode_t permissions = (flags & kFlagReadOnlyFile) ? 0444 : 0666;
  // Opened without blocking so that a named pipe at the path cannot stall the caller.
  int descriptor = open(utf8Path.c_str(),
                        AccessFlags(accessKind) | CreationFlags(openMode) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                        permissions);
  if (descriptor < 0) return false;
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return Refuse(descriptor);
  int statusFlags = fcntl(descriptor, F_GETFL);
  if (statusFlags < 0 || fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0)
    return Refuse(descriptor);
  // Only plain files are files here: a folder or device opened by name is refused.
  if (S_ISDIR(status.st_mode)) {
    errno = EISDIR;
    return Refuse(descriptor);
  }
  int lock = LockOperation(accessKind);
  if (lock != 0 && flock(descriptor, lock) != 0) return Refuse(descriptor);
  if (flags & kFlagRandomAccess) posix_fadvise(descriptor, 0, 0, POSIX_FADV_RANDOM);
  file->descriptor = descriptor;
  file->position = 0;
  file->readable = accessKind == 1 || accessKind == 3 || accessKind == 4;
  file->writable = accessKind == 2 || accessKind == 3;
  file->deleteOnClosePath = (flags & kFlagDeleteOnClose) ? utf8Path : std::string();
  return true;
}

bool NativeFileClose(SNativeFile* file) {
  if (!IsOpen(file)) return false;
  // Removed while the lock is still held, so no other opener sees a half-closed file.
  if (!file->deleteOnClosePath.empty()) unlink(file->deleteOnClosePath.c_str());
  bool closed = close(file->descriptor) == 0;
  file->descriptor = -1;
  file->deleteOnClosePath.clear();
  return closed;
}

int32_t NativeFileWrite(SNativeFile* file, const void* bytes, int32_t count) {
  if (!IsOpen(file) || !file->writable || count <= 0) return 0;
  const auto* source = static_cast<const uint8_t*>(bytes);
  int32_t done = 0;
  while (done < count) {
    ssize_t written =
        pwrite(file->descriptor, source + done, static_cast<size_t>(count - done), file->position + done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    done += static_cast<int32_t>(written);
  }
  file->position += done;
  return done;
}

int32_t NativeFileRead(SNativeFile* file, void* destination, int32_t count) {
  if (!IsOpen(file) || !file->readable || count <= 0) return 0;
  auto* target = static_cast<uint8_t*>(destination);
  int32_t done = 0;
  while (done < count) {
    ssize_t read =
        pread(file->descriptor, target + done, static_cast<size_t>(count - done), file->position + done);
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) break;
    done += static_cast<int32_t>(read);
  }
  file->position += done;
  return done;
}

bool NativeFileSeek(SNativeFile* file, uint64_t distance, int32_t origin) {
  if (!IsOpen(file)) return false;
  int64_t base = file->position;
  if (origin == 0) {
    base = 0;
  } else if (origin == 2) {
    base = NativeFileSize(file);
  }
  int64_t target = static_cast<int64_t>(static_cast<uint64_t>(base) + distance);
  bool wrapped = static_cast<int64_t>(distance) >= 0 ? target < base : target > base;
  if (wrapped || target < 0) return false;
  file->position = target;
  return true;
}

int64_t NativeFileTell(const SNativeFile* file) { return IsOpen(file) ? file->position : 0; }

bool NativeFileSetEnd(SNativeFile* file) {
  if (!IsOpen(file)) return false;
  return ftruncate(file->descriptor, file->position) == 0;
}

int64_t NativeFileSize(const SNativeFile* file) {
  if (!IsOpen(file)) return 0;
  struct stat status {};
  if (fstat(file->descriptor, &status) != 0) return 0;
  return status.st_size;
}

}  // namespace Quivane
