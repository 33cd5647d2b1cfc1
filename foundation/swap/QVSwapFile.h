#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVSwapMemoryBlockCollector;

// Candidate folders for swap files, tried in order.
using QVSwapFolderList = std::shared_ptr<std::vector<std::shared_ptr<QVString>>>;

// Where evicted collectors keep their data: every collector written out owns one extent
// of the file until it is deleted. The swap allocators see only these operations; the
// segmented file on disk implements them and installs its maker with SetCreator at
// start-up. All transfers are serialised by the file; callers hold the collector's stripe.
class QVSwapFile {
 public:
  using Creator = std::function<std::shared_ptr<QVSwapFile>(
      const QVSwapFolderList& folders, int64_t granularity, int64_t growthBytes, int64_t maximumBytes,
      const QVString& folderName)>;

  // The installed maker's file, or empty when none is installed or no file can be made.
  // Exceptions of the maker pass through.
  static std::shared_ptr<QVSwapFile> Create(const QVSwapFolderList& folders, int64_t granularity,
                                            int64_t growthBytes, int64_t maximumBytes,
                                            const QVString& folderName);
  static void SetCreator(Creator creator);
  static bool HasCreator();

  QVSwapFile() = default;
  QVSwapFile(const QVSwapFile&) = delete;
  QVSwapFile& operator=(const QVSwapFile&) = delete;
  virtual ~QVSwapFile();

  // Gives a collector without extent one of block size × block count bytes; throws
  // QVAllocException 500 when no space is left.
  virtual void AssignExtent(QVSwapMemoryBlockCollector* collector) = 0;
  // Gives the collector's extent back when none of its slots is locked.
  virtual void ReleaseExtent(QVSwapMemoryBlockCollector* collector) = 0;
  // Throw QVAllocException 100 (read) or 101 (write) when a transfer falls short.
  virtual void ReadCollector(QVSwapMemoryBlockCollector* collector) = 0;
  virtual void WriteCollector(QVSwapMemoryBlockCollector* collector) = 0;
};

}  // namespace Quivane
