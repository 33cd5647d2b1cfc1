#include "foundation/QVFileStream.h"

#include "foundation/QVFileException.h"

namespace Quivane {

namespace {

constexpr int32_t kBufferSizeHint = 65536;

bool IsWritableKind(int32_t accessKind) { return accessKind == 2 || accessKind == 3; }
bool IsReadableKind(int32_t accessKind) { return accessKind == 1 || accessKind == 3 || accessKind == 4; }

}  // namespace

QVFileStream::QVFileStream(const QVString& path, int32_t openMode, int32_t accessKind, int32_t flags)
    : QVStream(kBufferSizeHint, IsWritableKind(accessKind), IsReadableKind(accessKind)),
      m_handle(path, openMode, accessKind, flags) {}

QVFileStream::~QVFileStream() = default;

void QVFileStream::Write(const void* bytes, int32_t count) {
  if (m_handle.Write(bytes, count) != count) ThrowQVFileException(101, m_handle.GetPath());
}

void QVFileStream::Read(void* destination, int32_t count) {
  if (m_handle.Read(destination, count) != count) ThrowQVFileException(100, m_handle.GetPath());
}

void QVFileStream::Seek(uint64_t position) {
  if (!m_handle.Seek(position, 0)) ThrowQVFileException(102, m_handle.GetPath());
}

void QVFileStream::SetLength(uint64_t length) {
  if (!m_handle.SetLength(length)) ThrowQVFileException(102, m_handle.GetPath());
}

}  // namespace Quivane
