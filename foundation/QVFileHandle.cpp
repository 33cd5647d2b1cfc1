#include "foundation/QVFileHandle.h"

#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {

QVFileHandle::QVFileHandle(const QVString& path, int32_t openMode, int32_t accessKind, int32_t flags)
    : m_path(path), m_openMode(openMode), m_accessKind(accessKind), m_flags(flags) {
  // A path without a system form (no UTF-8 form, a zero unit, a drive or server) names
  // no file here.
  std::string utf8;
  if (!ToSystemPath(utf8, path) || !NativeFileOpen(&m_file, utf8, openMode, accessKind, flags)) {
    ThrowQVFileException(103, path);
  }
}

QVFileHandle::~QVFileHandle() { NativeFileClose(&m_file); }

int32_t QVFileHandle::Write(const void* bytes, int32_t count) {
  return NativeFileWrite(&m_file, bytes, count);
}

int32_t QVFileHandle::Read(void* destination, int32_t count) {
  return NativeFileRead(&m_file, destination, count);
}

bool QVFileHandle::Seek(uint64_t distance, int32_t origin) {
  return NativeFileSeek(&m_file, distance, origin);
}

int64_t QVFileHandle::GetPosition() const { return NativeFileTell(&m_file); }

bool QVFileHandle::SetLength(uint64_t length) {
  int64_t saved = NativeFileTell(&m_file);
  if (!NativeFileSeek(&m_file, length, 0)) return false;
  bool ended = NativeFileSetEnd(&m_file);
  if (!NativeFileSeek(&m_file, static_cast<uint64_t>(saved), 0)) return false;
  return ended;
}

int64_t QVFileHandle::GetSize() const { return NativeFileSize(&m_file); }

}  // namespace Quivane
