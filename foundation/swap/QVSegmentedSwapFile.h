#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "foundation/QVCriticalSection.h"
#include "foundation/QVString.h"
#include "foundation/swap/QVSwapFile.h"

namespace Quivane {

class QVSwapFileSegment;

// The swap file on disk: segment files named "SWP_" and a hexadecimal counter, in the
// program's work folder below each candidate folder. Segments grow in large steps and are
// added while a folder has room; extents are handed out first fit. One lock serialises
// segment choice, growth, extent changes and every transfer.
class QVSegmentedSwapFile : public QVSwapFile {
 public:
  static constexpr int64_t kBlockStep = 8192;
  static constexpr int64_t kFreeSpaceReserve = 67108864;
  static constexpr int64_t kGrowthRequests = 256;

  // Computes the sizes (see the getters) and makes a first segment of the growth bytes;
  // empty when no segment can be made. Matches QVSwapFile::Creator.
  static std::shared_ptr<QVSwapFile> Create(const QVSwapFolderList& folders, int64_t granularity,
                                            int64_t growthBytes, int64_t maximumBytes,
                                            const QVString& folderName);
  // Makes this the maker behind QVSwapFile::Create.
  static void Install();

  QVSegmentedSwapFile(const QVSwapFolderList& folders, int64_t granularity, int64_t growthBytes,
                      int64_t maximumBytes, const QVString& folderName);
  ~QVSegmentedSwapFile() override;

  // A segment with a free extent of the bytes (rounded up to the granularity), one grown
  // for them, or a new one; empty when none can be had.
  std::shared_ptr<QVSwapFileSegment> AcquireSegment(int64_t bytes);

  void AssignExtent(QVSwapMemoryBlockCollector* collector) override;
  void ReleaseExtent(QVSwapMemoryBlockCollector* collector) override;
  void ReadCollector(QVSwapMemoryBlockCollector* collector) override;
  void WriteCollector(QVSwapMemoryBlockCollector* collector) override;

  int64_t GetGranularity() const { return m_granularity; }
  int64_t GetGrowthBytes() const { return m_growthBytes; }
  int64_t GetMaximumBytes() const { return m_maximumBytes; }
  // Snapshot of the segments by id.
  std::map<uint32_t, std::shared_ptr<QVSwapFileSegment>> GetSegments() const;

 private:
  std::shared_ptr<QVSwapFileSegment> FindSegment(uint32_t id) const;
  std::shared_ptr<QVSwapFileSegment> MakeSegment(const QVString& folder, int64_t bytes);

  mutable QVCriticalSection m_lock;
  QVSwapFolderList m_folders;
  int64_t m_granularity;
  int64_t m_growthBytes;
  int64_t m_maximumBytes;
  uint32_t m_lastSegmentId = 0;
  std::map<uint32_t, std::shared_ptr<QVSwapFileSegment>> m_segments;
  QVString m_folderName;
};

// The folder that holds the swap files below `folder`: the fixed work-folder name, then
// `folderName`. Missing levels are made readable by this user only; the result must be a
// real folder owned by this user that nobody else may enter, else QVFileException 200.
QVString GetSwapWorkFolder(const QVString& folder, const QVString& folderName);

// The user's home folder as the one default candidate, or an empty list without one.
QVSwapFolderList GetDefaultSwapFolders();

// Deletes the "SWP_<hex>" files left in the swap work folders by runs that ended without
// removing them. A file that a live run still holds locked is kept.
void RemoveStaleSwapFiles(const QVSwapFolderList& folders, const QVString& folderName);

}  // namespace Quivane
