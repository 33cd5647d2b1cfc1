#pragma once

#include <cstdint>
#include <memory>

#include "foundation/QVData.h"
#include "foundation/swap/QVSwapCompressor.h"

namespace Quivane {

class QVZLib;

// Compresses block data into the framed zlib form: the stream's length N as 32-bit
// little-endian, then N bytes of zlib stream. One object serves one thread at a time.
class QVZLibSwapCompressor : public QVSwapCompressor {
 public:
  QVZLibSwapCompressor(int32_t level, int32_t workSize);
  ~QVZLibSwapCompressor() override;

  // The destination capacity a compression of `sourceLength` bytes needs. The zlib wrapper
  // swaps a buffer that could run short for one of its own and frees the given one, which
  // belongs to the caller here; with this much room it never does.
  static int32_t GetRequiredCapacity(int32_t sourceLength);

  // Throws QVException 400 when the destination is smaller than GetRequiredCapacity, and on
  // any zlib failure.
  void Compress(uint8_t* destination, int32_t& destinationLength, const uint8_t* source,
                int32_t sourceLength) override;
  // Throws QVException 400 for a frame that is damaged, longer than `sourceLength`, or does
  // not expand to exactly `destinationLength` bytes.
  void Decompress(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                  int32_t sourceLength) override;

 private:
  std::unique_ptr<QVZLib> m_zlib;
  std::shared_ptr<QVData> m_work;
  int32_t m_workSize;
};

}  // namespace Quivane
