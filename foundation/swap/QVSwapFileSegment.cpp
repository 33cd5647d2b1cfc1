#include "foundation/swap/QVSwapFileSegment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/QVData.h"
#include "foundation/QVException.h"
#include "foundation/QVTextEncoding.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryMappedFileHandle.h"

namespace Quivane {

namespace {

std::string ToNativePath(const QVString& path) {
  QVData bytes;
  QVTextEncoding::ToUTF8(bytes, path);
  return std::string(reinterpret_cast<const char*>(bytes.GetBuffer()), static_cast<size_t>(bytes.GetSize()));
}

}  // namespace

QVSwapFileSegment::QVSwapFileSegment(const QVString& path) : m_path(path) {
  const std::string native = ToNativePath(path);
  // Never reuses a file someone else put there, nor follows a link planted at the name.
  m_descriptor = open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (m_descriptor < 0) {
    m_path = QVString();
    return;
  }
  try {
    m_handle = QVSwapMemoryMappedFileHandle::Open(path);
  } catch (const QVException&) {
    unlink(native.c_str());
    Abandon();
    return;
  }
  struct stat status {};
  if (fstat(m_descriptor, &status) == 0) m_fileSize = status.st_size;
}

QVSwapFileSegment::~QVSwapFileSegment() {
  if ((m_path.GetLength() == 0)) return;
  // The pixel data goes from the disk even when the name cannot be removed.
  if (ftruncate(m_descriptor, 0) == 0) m_fileSize = 0;
  const std::string native = ToNativePath(m_path);
  struct stat status {};
  if (lstat(native.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) unlink(native.c_str());
  Abandon();
}

void QVSwapFileSegment::Abandon() {
  m_handle.reset();
  if (m_descriptor >= 0) close(m_descriptor);
  m_descriptor = -1;
  m_path = QVString();
}

bool QVSwapFileSegment::Grow(int64_t extentBytes, int32_t count) {
  if ((m_path.GetLength() == 0) || extentBytes <= 0 || count <= 0) return false;
  const int64_t oldEnd = m_fileSize;
  // Reserving the blocks now means a later write-out cannot fail for a full disk, as a
  // sparse extension would.
  if (posix_fallocate(m_descriptor, oldEnd, extentBytes * count) != 0) return false;
  struct stat status {};
  if (fstat(m_descriptor, &status) != 0) return false;
  m_fileSize = status.st_size;
  for (int32_t i = 0; i < count; ++i) FreeExtent(oldEnd + extentBytes * i, extentBytes);
  return true;
}

bool QVSwapFileSegment::AllocateExtent(QVSwapMemoryBlockCollector* collector, int64_t bytes) {
  for (auto it = m_freeExtents.begin(); it != m_freeExtents.end(); ++it) {
    if (it->second < bytes) continue;
    const int64_t offset = it->first;
    const int64_t rest = it->second - bytes;
    m_freeExtents.erase(it);
    if (rest > 0) m_freeExtents.emplace(offset + bytes, rest);
    collector->SetExtent({m_id, offset, bytes});
    return true;
  }
  return false;
}

void QVSwapFileSegment::FreeExtent(int64_t offset, int64_t length) {
  if (length <= 0) return;
  auto [it, inserted] = m_freeExtents.emplace(offset, length);
  if (!inserted) return;
  if (it != m_freeExtents.begin()) {
    auto previous = std::prev(it);
    if (previous->first + previous->second == offset) {
      previous->second += length;
      m_freeExtents.erase(it);
      it = previous;
    }
  }
  auto next = std::next(it);
  if (next != m_freeExtents.end() && it->first + it->second == next->first) {
    it->second += next->second;
    m_freeExtents.erase(next);
  }
}

void QVSwapFileSegment::ReleaseCollectorExtent(QVSwapMemoryBlockCollector* collector) {
  const SSwapExtent extent = collector->TakeExtent();
  FreeExtent(extent.offset, extent.length);
}

bool QVSwapFileSegment::HasFreeExtent(int64_t bytes) const {
  for (const auto& [offset, length] : m_freeExtents) {
    if (length >= bytes) return true;
  }
  return false;
}

}  // namespace Quivane
