#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "foundation/QVSTLHeapAllocator.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVSwapMemoryBlockCollector;
class QVSwapMemoryMappedFileHandle;

// One file of the swap file and its free space. The file is a plain array of extents
// without a header; each collector written out owns one extent until it is deleted.
class QVSwapFileSegment {
 public:
  using FreeExtentMap =
      std::map<int64_t, int64_t, std::less<int64_t>, QVSTLHeapAllocator<std::pair<const int64_t, int64_t>>>;

  // Creates the file, which must not exist yet, readable and writable by this user only,
  // and opens its handle. When either fails the segment is left with an empty path and
  // cannot grow.
  explicit QVSwapFileSegment(const QVString& path);
  QVSwapFileSegment(const QVSwapFileSegment&) = delete;
  QVSwapFileSegment& operator=(const QVSwapFileSegment&) = delete;
  // Cuts the file to nothing, closes it and deletes it.
  virtual ~QVSwapFileSegment();

  // Reserves `count` × `extentBytes` more bytes of disk at the end of the file and frees
  // them as one extent. False when the disk has no room or the segment has no file.
  bool Grow(int64_t extentBytes, int32_t count);
  // First fit; false when no free extent is long enough.
  bool AllocateExtent(QVSwapMemoryBlockCollector* collector, int64_t bytes);
  // Merges with the neighbours it touches; a length of 0 or less does nothing.
  void FreeExtent(int64_t offset, int64_t length);
  void ReleaseCollectorExtent(QVSwapMemoryBlockCollector* collector);

  bool HasFreeExtent(int64_t bytes) const;
  const QVString& GetPath() const { return m_path; }
  int64_t GetFileSize() const { return m_fileSize; }
  const FreeExtentMap& GetFreeExtents() const { return m_freeExtents; }
  uint32_t GetId() const { return m_id; }
  void SetId(uint32_t id) { m_id = id; }
  QVSwapMemoryMappedFileHandle* GetHandle() const { return m_handle.get(); }

 private:
  void Abandon();

  QVString m_path;
  int64_t m_fileSize = 0;
  FreeExtentMap m_freeExtents;
  uint32_t m_id = 0;
  std::shared_ptr<QVSwapMemoryMappedFileHandle> m_handle;
  // Kept open beside the handle to reserve disk space for growth.
  int m_descriptor = -1;
};

}  // namespace Quivane
