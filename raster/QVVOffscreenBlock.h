#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "appcore/SRect.h"
#include "foundation/swap/QVSwapCompressedMemoryBlock.h"
#include "raster/SBlockLayout.h"

namespace Quivane {

class QVCompressedMemoryStream;
class QVExportStream;
class QVImportStream;

// One 256 x 256 tile of an offscreen: the size of its pixel memory, the memory itself
// (absent until first written, shared between copies of an image until one side writes),
// lock and change counters, and the update state telling derived images (mip-map levels,
// display caches) which part of the tile must be redrawn.
class QVVOffscreenBlock {
 public:
  static constexpr uint32_t kUpToDate = 0x10000000;
  static constexpr uint32_t kPartlyPending = 0x20000000;
  static constexpr uint32_t kStateBit30 = 0x40000000;
  // Bytes of the largest block any layout makes: five 4-byte planes of 256 x 256.
  static constexpr int32_t kLargestBlockBytes = 1310720;

  QVVOffscreenBlock() = default;
  // Shares the memory: one more reference to the same pixels. The locks stay with the
  // original, which alone unlocks them: the copy starts with none.
  QVVOffscreenBlock(const QVVOffscreenBlock& other);
  QVVOffscreenBlock& operator=(const QVVOffscreenBlock&) = delete;
  virtual ~QVVOffscreenBlock();

  // Size from the layout, wholly pending, one more modification.
  void Setup(const SBlockLayout& layout);

  // The writable pixels, allocating them on first use (`isNew` then true) and taking a
  // private copy when they are shared. Null without a swap memory service.
  uint8_t* LockWrite(bool& isNew);
  void UnlockWrite();
  // Null when the block owns no memory.
  const uint8_t* LockRead();
  void UnlockRead();

  bool HasMemory() const { return static_cast<bool>(m_memory); }
  const QVSwapCompressedMemoryBlock::Handle& GetMemory() const { return m_memory; }
  bool IsModified() const { return m_modifyCount.load() > 0; }
  void ClearModified() { m_modifyCount.store(0); }
  int32_t GetModifyCount() const { return m_modifyCount.load(); }
  int32_t GetWriteLocks() const { return m_writeLocks.load(); }
  int32_t GetReadLocks() const { return m_readLocks.load(); }
  bool TestFlags(uint32_t mask) const { return (m_flags & mask) != 0; }
  uint32_t GetFlags() const { return m_flags; }
  const SRect& GetUpdateRect() const { return m_updateRect; }
  uint32_t GetBufferBytes() const { return m_bufferBytes; }
  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }

  // Returns kUpToDate when up to date, else 0.
  uint32_t IsUpToDate() const;
  bool IsUpToDateIn(const SRect& localRect) const;
  // The update-state transitions; the change counter moves exactly when the block leaves
  // or enters the up-to-date state.
  void MarkChanged();
  void MarkRectChanged(const SRect& localRect);
  void MarkUpToDate();

  // Shares the source's memory (or none); with `withState` its update state too.
  void CopyFrom(const QVVOffscreenBlock& source, bool withState);
  // Takes every member and the memory; the source is left without memory.
  void MoveFrom(QVVOffscreenBlock& source);
  // Forgets the memory without unlocking, for a table whose copy still refers to it.
  void DropMemoryReference() { m_memory.reset(); }
  void ReleaseMemory();
  // Undoes outstanding write locks, drops the memory, one more modification.
  void ReleaseStorage();
  void RefreshMemory();

  // Writes the tile as a pixel-block chunk; `chunkLength` receives its byte count. The
  // compressed bytes pass through `scratch`, which a writer of many chunks reuses; the
  // form without it makes one for this chunk.
  void WriteChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength,
                  QVCompressedMemoryStream& scratch) const;
  void WriteChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength) const;
  // Reads the chunk at the stream's position. 0 when the chunk is not this block's (other
  // name or index): stream and block stay as they were. Otherwise 1 and the block is
  // wholly pending; a chunk whose sizes or data do not fit this block leaves it empty
  // and the stream after the chunk.
  int32_t ReadChunk(QVImportStream& stream, int32_t expectedIndex);

 private:
  void SetState(uint32_t stateBits);
  bool ReadChunkBody(QVImportStream& stream);
  void LoadCompressed(QVImportStream& stream, int32_t compressedLength);

  uint32_t m_bufferBytes = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_flags = 0;
  SRect m_updateRect;
  std::atomic<int32_t> m_writeLocks{0};
  std::atomic<int32_t> m_readLocks{0};
  std::atomic<int32_t> m_modifyCount{0};
  QVSwapCompressedMemoryBlock::Handle m_memory;
};

// One-bit images are stored as 8-bit blocks (samples 0 or 255) so that files always hold
// byte samples. `storedLayout` is the one-bit layout of format 1 or 0x11 the block uses;
// another layout raises QVException 2.
void WriteOneBitBlockChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength,
                           const SBlockLayout& storedLayout, const QVVOffscreenBlock& block,
                           QVCompressedMemoryStream& scratch);
void WriteOneBitBlockChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength,
                           const SBlockLayout& storedLayout, const QVVOffscreenBlock& block);
// Reads an 8-bit chunk into a one-bit block: a sample of 128 or more becomes a set bit.
// Returns ReadChunk's result; the block is changed only when the chunk was read.
int32_t ReadOneBitBlockChunk(QVImportStream& stream, int32_t blockIndex, const SBlockLayout& storedLayout,
                             QVVOffscreenBlock& block);

}  // namespace Quivane
