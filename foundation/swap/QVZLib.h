#pragma once

#include <zlib.h>

#include <cstdint>

namespace Quivane {

// Compresses a block of bytes into a framed zlib block (a 4-byte count N, then an N-byte
// zlib stream) and expands such a block again. Callers that compress many blocks hand in
// their own output and work buffers so that a compression allocates nothing; buffers made
// or replaced here come from the framework allocator, and so must a caller's output
// buffer, since it may be freed and replaced by a larger one.
//
// One object serves one thread at a time: its deflate state is shared by its calls.
class QVZLib {
 public:
  static constexpr int32_t kDefaultWorkSize = 256 * 1024;
  static constexpr int32_t kDefaultOutputCapacity = 262144;
  static constexpr int32_t kFrameBytes = 4;

  QVZLib();
  QVZLib(const QVZLib&) = delete;
  QVZLib& operator=(const QVZLib&) = delete;
  virtual ~QVZLib();

  // zlib levels -1 (zlib's default) and 0 to 9. A different level drops the deflate state;
  // the next compression makes it again with the new level.
  void SetLevel(int32_t level);
  int32_t GetLevel() const { return m_level; }

  // Returns the output buffer holding the frame; it is `output` unless that was absent or
  // too small. `capacity`, when given, is the capacity of `output` on entry and of the
  // returned buffer on return; without it a given output is taken at its allocated size.
  // `framedSize` receives N + 4. A `workSize` of 0 means 256 KiB.
  // Throws QVException 400 on any zlib failure or when no buffer can be had.
  uint8_t* Compress(const uint8_t* source, int32_t sourceCount, int32_t& framedSize, bool bigEndian,
                    uint8_t* output, int32_t* capacity, uint8_t* work, int32_t workSize);

  // Expands the frame of `framedLength` bytes at `framed` into exactly `destinationSize`
  // bytes. The frame's count must fit inside `framedLength` and the stream must give
  // exactly `destinationSize` bytes; otherwise, and on any zlib failure, QVException 400.
  // Nothing is read past `framedLength` bytes nor written past `destinationSize` bytes.
  void Decompress(const uint8_t* framed, int32_t framedLength, uint8_t* destination, int32_t destinationSize,
                  bool bigEndian, uint8_t* work, int32_t workSize);

 private:
  bool CreateDeflateState();
  void EndDeflateState();

  int32_t m_level = Z_DEFAULT_COMPRESSION;
  z_stream* m_deflate = nullptr;
};

}  // namespace Quivane
