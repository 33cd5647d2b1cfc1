#pragma once

#include "foundation/QVData.h"
#include "foundation/QVStream.h"

namespace Quivane {

// In-memory stream over a QVData, readable and writable. Reads and writes happen at the
// position and leave it where it was; writing past the end grows the data.
class QVDataStream : public QVStream {
 public:
  QVDataStream();
  ~QVDataStream() override;

  void Write(const void* bytes, int32_t count) override;
  void Read(void* destination, int32_t count) override;
  void Seek(uint64_t position) override;
  int64_t GetPosition() override { return m_position; }
  void SetLength(uint64_t length) override;
  int64_t GetLength() override { return m_data.GetSize(); }

  const uint8_t* GetBuffer() const { return m_data.GetBuffer(); }
  // Exchanges the stream's bytes with the caller's, so written bytes are taken out and
  // prepared bytes put in without copying.
  void SwapData(QVData& data) { m_data.Swap(data); }

 private:
  QVData m_data;
  int32_t m_position;
};

}  // namespace Quivane
