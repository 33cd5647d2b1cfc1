#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/SpinLockGuard.h"

namespace Quivane {

class QVCompressedMemoryStream;
class QVSwapCompressedMemoryAllocator;
class QVSwapMemoryBlock;

// The memory of one image tile: a fixed number of raw bytes, also kept as a framed zlib
// copy (32-bit little-endian length, then the zlib stream) when that saves memory. The raw
// bytes and the copy each live in a swap memory block, so either can go to the swap file.
//
// State 1: the copy holds the current data; state 0: the raw bytes do (a copy, if any,
// equals them). Public operations take the block's spin lock for their whole run; the
// ...Held operations expect the caller to hold it.
// Aligned to a cache line, since every lock and unlock writes its spin lock word.
class alignas(64) QVSwapCompressedMemoryBlock
    : public std::enable_shared_from_this<QVSwapCompressedMemoryBlock> {
 public:
  using Handle = std::shared_ptr<QVSwapCompressedMemoryBlock>;
  using AllocatorPointer = std::shared_ptr<QVSwapCompressedMemoryAllocator>;

  // Fills an empty handle with a new block of `rawSize` zero bytes; nothing without an
  // allocator.
  static void Create(Handle& handle, const AllocatorPointer& allocator, uint32_t rawSize);
  // Copy on write: a block shared with other handles is first replaced by a copy.
  static uint8_t* LockForWrite(Handle& handle, const AllocatorPointer& allocator);
  // Takes framed data; throws QVException 400 for a damaged frame, leaving the block as it
  // was when the damage shows in the frame's length and else holding zeros.
  static void SetCompressedData(const Handle& handle, const QVCompressedMemoryStream& stream);
  // Puts the block's data in framed form into the stream, growing it when too small.
  static void GetCompressedData(QVCompressedMemoryStream& stream, const Handle& handle);

  QVSwapCompressedMemoryBlock(AllocatorPointer allocator, uint32_t rawSize);
  QVSwapCompressedMemoryBlock(const QVSwapCompressedMemoryBlock&) = delete;
  QVSwapCompressedMemoryBlock& operator=(const QVSwapCompressedMemoryBlock&) = delete;
  ~QVSwapCompressedMemoryBlock();

  // The raw bytes, valid until the matching Unlock. Swap-file and memory failures (400,
  // 100, 101, 500) and damaged data (400) are thrown.
  uint8_t* Lock(bool readOnly);
  void Unlock();
  void Touch(bool write);
  void Compress(bool makeCurrent);
  bool HasCompressedCopy();
  // Whether the block holds contents: written raw bytes or a compressed copy.
  bool HasData();
  void CopyTo(uint8_t* destination);
  void CopyFrom(const Handle& other);

  // The eviction hook's compression, making the copy current: the collector of the raw
  // bytes is being evicted by this thread, so they are read in place without a lock.
  void CompressForEviction();
  bool HasCompressedCopyHeld() const { return static_cast<bool>(m_compressedBlock); }
  // Gives the raw bytes' slot back; only while the copy is current.
  void ReleaseRawHeld();

  uint32_t GetRawSize() const { return m_rawSize; }
  uint32_t GetCompressedSize() const { return m_compressedSize; }
  int32_t GetState() const { return m_state; }
  uint32_t GetSerial() const { return m_serial; }
  SpinLockWord& GetSpinLock() { return m_spinLock; }
  const std::shared_ptr<QVSwapMemoryBlock>& GetRawBlock() const { return m_rawBlock; }
  const std::shared_ptr<QVSwapMemoryBlock>& GetCompressedBlock() const { return m_compressedBlock; }

 private:
  void AllocateRaw();
  void AllocateCompressed(uint32_t size);
  std::shared_ptr<QVSwapMemoryBlock> ReplaceCompressed(std::shared_ptr<QVSwapMemoryBlock> block,
                                                       uint32_t size);
  void CompressHeld(bool makeCurrent, bool duringEviction);
  uint8_t* LockHeld(bool readOnly);
  void CopyToHeld(uint8_t* destination);
  // Expands the copy into `destination` (raw size bytes) with a decompression resource.
  void ExpandCopyInto(uint8_t* destination);
  void DropCompressed();

  AllocatorPointer m_allocator;
  std::shared_ptr<QVSwapMemoryBlock> m_rawBlock;
  std::shared_ptr<QVSwapMemoryBlock> m_compressedBlock;
  uint32_t m_rawSize;
  uint32_t m_compressedSize = 0;
  int32_t m_state = 0;
  uint32_t m_serial;
  SpinLockWord m_spinLock{0};
};

}  // namespace Quivane
