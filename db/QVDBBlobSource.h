#pragma once

#include <cstdint>

namespace Quivane {

class QVString;

// One BLOB cell of one row, read or written in place at a moving position, so that a
// large value never has to sit whole in memory. A blob keeps the size it was written
// with: writes overwrite bytes inside it and never make it longer.
class QVDBBlobSource {
 public:
  virtual ~QVDBBlobSource() = default;

  virtual void Open(const QVString& table, const QVString& column, int64_t rowId, bool readOnly) = 0;
  virtual void Close() = 0;
  // Both return the number of bytes moved; a failed transfer moves 0 bytes.
  virtual int32_t Write(const void* bytes, int32_t length) = 0;
  virtual int32_t Read(void* bytes, int32_t length) = 0;
  virtual void SetPosition(int32_t offset) = 0;
  virtual int32_t GetPosition() const = 0;
  virtual void Flush() = 0;
  virtual int32_t GetSize() const = 0;
};

}  // namespace Quivane
