#pragma once

#include <memory>

#include "foundation/QVFileHandle.h"

namespace Quivane {

// The handle of one swap-file segment: an existing file opened for reading and writing with
// random access. Read-write access holds an exclusive advisory lock on the file for the
// handle's life, which tells a later start that the segment still belongs to a live run.
class QVSwapMemoryMappedFileHandle : public QVFileHandle {
 public:
  // Throws QVFileException 103 when the file cannot be opened.
  static std::shared_ptr<QVSwapMemoryMappedFileHandle> Open(const QVString& path);

  explicit QVSwapMemoryMappedFileHandle(const QVString& path);
  ~QVSwapMemoryMappedFileHandle() override;
};

}  // namespace Quivane
