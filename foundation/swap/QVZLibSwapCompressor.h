#pragma once

#include <cstdint>
#include <memory>

#include "foundation/swap/QVSwapCompressor.h"

struct libdeflate_compressor;
struct libdeflate_decompressor;

namespace Quivane {

// Compresses block data into the framed zlib form: the stream's length N as 32-bit
// little-endian, then N bytes of zlib stream (RFC 1950, 32 KiB window). libdeflate writes
// and reads the stream: it makes the same format as zlib's deflate about twice as fast at
// level 1, and reads every stream zlib wrote. One object serves one thread at a time.
class QVZLibSwapCompressor : public QVSwapCompressor {
 public:
  // zlib levels: -1 (the default, 6) and 0 to 9. Throws QVException 400 when no
  // compressor can be made.
  explicit QVZLibSwapCompressor(int32_t level);
  ~QVZLibSwapCompressor() override;

  // The destination capacity a compression of `sourceLength` bytes needs at most.
  static int32_t GetRequiredCapacity(int32_t sourceLength);

  // Throws QVException 400 when the destination is smaller than GetRequiredCapacity.
  void Compress(uint8_t* destination, int32_t& destinationLength, const uint8_t* source,
                int32_t sourceLength) override;
  // Throws QVException 400 for a frame that is damaged, longer than `sourceLength`, or does
  // not expand to exactly `destinationLength` bytes.
  void Decompress(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                  int32_t sourceLength) override;

 private:
  struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const;
  };
  struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const;
  };

  std::unique_ptr<libdeflate_compressor, CompressorDeleter> m_compressor;
  std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> m_decompressor;
};

}  // namespace Quivane
