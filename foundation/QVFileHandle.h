#pragma once

#include <cstdint>

#include "foundation/QVString.h"
#include "foundation/SNativeFile.h"

namespace Quivane {

// An open file, from construction to destruction. Failures are reported through results;
// only the constructor throws.
//
// Open modes: 1 create a new file (fails when one exists), 2 open an existing file (fails
// when none exists), anything else opens or creates. Access kinds: 1 read, 2 write, 3 read
// and write (each excluding every other opener), 4 read shared with other kind-4 readers,
// anything else no access. Flags: 1 hidden, 2 read-only file, 4 random access, 8 delete the
// file when the handle is destroyed.
class QVFileHandle {
 public:
  static constexpr int32_t kCreateNew = 1;
  static constexpr int32_t kOpenExisting = 2;
  static constexpr int32_t kOpenAlways = 3;
  static constexpr int32_t kAccessRead = 1;
  static constexpr int32_t kAccessWrite = 2;
  static constexpr int32_t kAccessReadWrite = 3;
  static constexpr int32_t kAccessSharedRead = 4;
  static constexpr int32_t kFlagHidden = 1;
  static constexpr int32_t kFlagReadOnly = 2;
  static constexpr int32_t kFlagRandomAccess = 4;
  static constexpr int32_t kFlagDeleteOnClose = 8;

  // Throws QVFileException 103 when the file cannot be opened (also for a path that has no
  // UTF-8 form or holds a zero unit, and for a folder).
  QVFileHandle(const QVString& path, int32_t openMode, int32_t accessKind, int32_t flags);
  virtual ~QVFileHandle();

  QVFileHandle(const QVFileHandle&) = delete;
  QVFileHandle& operator=(const QVFileHandle&) = delete;

  // Bytes transferred: 0 for a count of 0 or less and on failure, fewer at the end of the
  // file or when the device refuses more. The position moves by the bytes transferred.
  int32_t Write(const void* bytes, int32_t count);
  int32_t Read(void* destination, int32_t count);
  // Origin 0 from the start, 2 from the end, any other value from the current position.
  bool Seek(uint64_t distance, int32_t origin);
  // 0 on failure.
  int64_t GetPosition() const;
  // The position is kept, even when it then lies beyond the end.
  bool SetLength(uint64_t length);
  // 0 on failure.
  int64_t GetSize() const;

  const QVString& GetPath() const { return m_path; }

 private:
  SNativeFile m_file;
  QVString m_path;
  int32_t m_openMode;
  int32_t m_accessKind;
  int32_t m_flags;
};

}  // namespace Quivane
