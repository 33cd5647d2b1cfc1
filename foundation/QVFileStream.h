#pragma once

#include "foundation/QVFileHandle.h"
#include "foundation/QVStream.h"

namespace Quivane {

// Stream over a file it opens and owns. Writable for access kinds 2 and 3, readable for
// 1, 3 and 4. Unlike a memory stream, reads and writes move the position by the bytes
// transferred. Failures raise QVFileException: 100 short read, 101 short write, 102 a
// seek or length change that failed.
class QVFileStream : public QVStream {
 public:
  // Throws QVFileException 103 when the file cannot be opened.
  QVFileStream(const QVString& path, int32_t openMode, int32_t accessKind, int32_t flags);
  ~QVFileStream() override;

  void Write(const void* bytes, int32_t count) override;
  void Read(void* destination, int32_t count) override;
  void Seek(uint64_t position) override;
  int64_t GetPosition() override { return m_handle.GetPosition(); }
  void SetLength(uint64_t length) override;
  int64_t GetLength() override { return m_handle.GetSize(); }

 private:
  QVFileHandle m_handle;
};

}  // namespace Quivane
