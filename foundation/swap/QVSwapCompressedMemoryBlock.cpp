#include "foundation/swap/QVSwapCompressedMemoryBlock.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "foundation/CriticalSectionTryGuard.h"
#include "foundation/QVAutoCriticalSection.h"
#include "foundation/QVException.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSwapAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "foundation/swap/QVSwapCompressor.h"
#include "foundation/swap/QVSwapMemoryBlock.h"
#include "foundation/swap/QVSwapMemoryBlockCollector.h"
#include "foundation/swap/QVSwapMemoryBlockLock.h"
#include "foundation/swap/QVSwapMemoryStatus.h"
#include "foundation/swap/QVZLib.h"
#include "foundation/swap/QVZLibSwapCompressor.h"

namespace Quivane {

namespace {

constexpr int16_t kDamagedData = 400;
constexpr int64_t kBlockStep = 8192;
constexpr uint32_t kAllFlags =
    QVSwapMemoryBlock::kModified | QVSwapMemoryBlock::kValid | QVSwapMemoryBlock::kSwappedOut;

std::atomic<uint32_t> s_lastSerial{0};

using Kind = QVSwapCompressedMemoryAllocator::ResourceKind;

// The frame's own length must lie within the bytes given.
void CheckFrame(const QVCompressedMemoryStream& stream) {
  const int32_t length = stream.GetLength();
  if (length < QVZLib::kFrameBytes) ThrowQVException(kDamagedData);
  const uint8_t* bytes = stream.GetBuffer();
  const uint32_t count =
      bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  if (count > static_cast<uint32_t>(length - QVZLib::kFrameBytes)) ThrowQVException(kDamagedData);
}

}  // namespace

void QVSwapCompressedMemoryBlock::Create(Handle& handle, const AllocatorPointer& allocator,
                                         uint32_t rawSize) {
  if (handle || !allocator) return;
  auto block = std::make_shared<QVSwapCompressedMemoryBlock>(allocator, rawSize);
  {
    SpinLockGuard spin(block->m_spinLock);
    block->AllocateRaw();
  }
  handle = std::move(block);
}

QVSwapCompressedMemoryBlock::QVSwapCompressedMemoryBlock(AllocatorPointer allocator, uint32_t rawSize)
    : m_allocator(std::move(allocator)), m_rawSize(rawSize), m_serial(s_lastSerial.fetch_add(1) + 1) {}

QVSwapCompressedMemoryBlock::~QVSwapCompressedMemoryBlock() = default;

void QVSwapCompressedMemoryBlock::AllocateRaw() {
  m_allocator->GetRawAllocator()->Allocate(m_rawBlock, static_cast<int32_t>(m_rawSize));
  m_rawBlock->SetOwner(weak_from_this());
}

void QVSwapCompressedMemoryBlock::AllocateCompressed(uint32_t size) {
  std::shared_ptr<QVSwapMemoryBlock> copy;
  m_allocator->GetCompressedAllocator()->Allocate(copy, static_cast<int32_t>(size));
  copy->SetOwner(weak_from_this());
  ReplaceCompressed(std::move(copy), size);
}

std::shared_ptr<QVSwapMemoryBlock> QVSwapCompressedMemoryBlock::ReplaceCompressed(
    std::shared_ptr<QVSwapMemoryBlock> block, uint32_t size) {
  m_compressedSize = size;
  return std::exchange(m_compressedBlock, std::move(block));
}

void QVSwapCompressedMemoryBlock::DropCompressed() {
  m_compressedBlock.reset();
  m_compressedSize = 0;
}

void QVSwapCompressedMemoryBlock::ReleaseRawHeld() {
  if (m_state == 1 && m_compressedBlock) m_rawBlock.reset();
}

uint8_t* QVSwapCompressedMemoryBlock::Lock(bool readOnly) {
  SpinLockGuard spin(m_spinLock);
  return LockHeld(readOnly);
}

uint8_t* QVSwapCompressedMemoryBlock::LockHeld(bool readOnly) {
  QVSwapAllocator& raw = *m_allocator->GetRawAllocator();
  if (m_compressedBlock && m_state == 1) {
    if (!m_rawBlock) AllocateRaw();
    {
      // A damaged copy throws here and stays current, so no later lock sees its bytes.
      QVSwapMemoryBlockLock target(raw, m_rawBlock, false);
      ExpandCopyInto(target.Get());
    }
    if (!readOnly) DropCompressed();
    m_state = 0;
  } else if (m_rawBlock) {
    if (!readOnly && m_compressedBlock) DropCompressed();
  } else {
    AllocateRaw();
  }
  return raw.LockBlock(m_rawBlock, readOnly);
}

void QVSwapCompressedMemoryBlock::ExpandCopyInto(uint8_t* destination) {
  const auto resource = m_allocator->AcquireThreadResource(Kind::kDecompression, shared_from_this());
  QVAutoCriticalSection inUse(&resource->lock);
  QVCompressedMemoryStream& stream = *resource->stream;
  {
    QVSwapMemoryBlockLock copy(*m_allocator->GetCompressedAllocator(), m_compressedBlock, true);
    stream.SetData(copy.Get(), static_cast<int32_t>(m_compressedSize), static_cast<int32_t>(m_rawSize));
  }
  resource->compressor->Decompress(destination, static_cast<int32_t>(m_rawSize), stream.GetBuffer(),
                                   stream.GetLength());
}

void QVSwapCompressedMemoryBlock::Unlock() {
  SpinLockGuard spin(m_spinLock);
  if (m_rawBlock) m_allocator->GetRawAllocator()->UnlockBlock(m_rawBlock);
}

uint8_t* QVSwapCompressedMemoryBlock::LockForWrite(Handle& handle, const AllocatorPointer& allocator) {
  if (!handle) return nullptr;
  if (handle.use_count() != 1) {
    Handle copy;
    Create(copy, allocator, handle->m_rawSize);
    if (!copy) return nullptr;
    copy->CopyFrom(handle);
    handle = std::move(copy);
  }
  return handle->Lock(false);
}

void QVSwapCompressedMemoryBlock::Touch(bool write) {
  SpinLockGuard spin(m_spinLock);
  LockHeld(!write);
  m_allocator->GetRawAllocator()->UnlockBlock(m_rawBlock);
}

bool QVSwapCompressedMemoryBlock::HasCompressedCopy() {
  SpinLockGuard spin(m_spinLock);
  return static_cast<bool>(m_compressedBlock);
}

bool QVSwapCompressedMemoryBlock::HasData() {
  SpinLockGuard spin(m_spinLock);
  return m_compressedBlock || (m_rawBlock && m_rawBlock->HasFlags(QVSwapMemoryBlock::kValid));
}

void QVSwapCompressedMemoryBlock::Compress(bool makeCurrent) {
  SpinLockGuard spin(m_spinLock);
  CompressHeld(makeCurrent, false);
}

void QVSwapCompressedMemoryBlock::CompressForEviction() { CompressHeld(true, true); }

void QVSwapCompressedMemoryBlock::CompressHeld(bool makeCurrent, bool duringEviction) {
  if (!m_compressedBlock && m_rawBlock) {
    // During eviction the chunk is about to be reused: bytes never initialised read as
    // zeros only through a lock, so such a block is left for the write-out to skip.
    if (duringEviction && !m_rawBlock->HasFlags(QVSwapMemoryBlock::kValid)) return;
    m_state = 0;
    const auto resource = m_allocator->AcquireThreadResource(Kind::kCompression, shared_from_this());
    // Eviction holds a collector's stripe, so from there locks are only tried.
    CriticalSectionTryGuard inUse(&resource->lock, duringEviction);
    if (!inUse.IsHeld()) return;
    QVCompressedMemoryStream& stream = *resource->stream;
    stream.EnsureCapacity(QVZLibSwapCompressor::GetRequiredCapacity(static_cast<int32_t>(m_rawSize)));
    int32_t length = stream.GetCapacity();
    if (duringEviction) {
      const uint8_t* bytes = m_rawBlock->GetCollector()->GetSlotAddress(m_rawBlock.get());
      if (bytes == nullptr) return;
      resource->compressor->Compress(stream.GetBuffer(), length, bytes, static_cast<int32_t>(m_rawSize));
    } else {
      QVSwapMemoryBlockLock source(*m_allocator->GetRawAllocator(), m_rawBlock, true);
      resource->compressor->Compress(stream.GetBuffer(), length, source.Get(),
                                     static_cast<int32_t>(m_rawSize));
    }
    stream.SetLength(length);
    if (IsCompressedCopyWorthKeeping(length, m_rawSize)) {
      QVSwapAllocator& compressed = *m_allocator->GetCompressedAllocator();
      std::shared_ptr<QVSwapMemoryBlock> copy;
      compressed.Allocate(copy,
                          static_cast<int32_t>(std::max(AlignUpToMultiple(length, kBlockStep), kBlockStep)));
      {
        QVSwapMemoryBlockLock target(compressed, copy, false);
        std::memcpy(target.Get(), stream.GetBuffer(), static_cast<size_t>(length));
      }
      copy->SetOwner(weak_from_this());
      ReplaceCompressed(std::move(copy), static_cast<uint32_t>(length));
    }
  }
  if (m_compressedBlock && makeCurrent) {
    // The raw bytes stop counting, so they are never written to the swap file.
    if (m_rawBlock) m_rawBlock->ClearFlags(kAllFlags);
    m_state = 1;
  }
}

void QVSwapCompressedMemoryBlock::SetCompressedData(const Handle& handle,
                                                    const QVCompressedMemoryStream& stream) {
  if (!handle) return;
  CheckFrame(stream);
  QVSwapCompressedMemoryBlock& block = *handle;
  SpinLockGuard spin(block.m_spinLock);
  const int32_t length = stream.GetLength();
  if (IsCompressedCopyWorthKeeping(length, block.m_rawSize)) {
    block.AllocateCompressed(static_cast<uint32_t>(length));
    {
      QVSwapMemoryBlockLock target(*block.m_allocator->GetCompressedAllocator(), block.m_compressedBlock,
                                   false);
      std::memcpy(target.Get(), stream.GetBuffer(), static_cast<size_t>(length));
    }
    if (block.m_rawBlock) block.m_rawBlock->ClearFlags(kAllFlags);
    block.m_state = 1;
    return;
  }
  if (!block.m_rawBlock) block.AllocateRaw();
  const auto resource = block.m_allocator->AcquireThreadResource(Kind::kDecompression, handle);
  QVAutoCriticalSection inUse(&resource->lock);
  QVSwapMemoryBlockLock target(*block.m_allocator->GetRawAllocator(), block.m_rawBlock, false);
  try {
    resource->compressor->Decompress(target.Get(), static_cast<int32_t>(block.m_rawSize), stream.GetBuffer(),
                                     length);
  } catch (...) {
    // Half-expanded bytes must never be read as data.
    std::memset(target.Get(), 0, block.m_rawSize);
    throw;
  }
  // A copy the block held no longer matches the new bytes.
  block.DropCompressed();
  block.m_state = 0;
}

void QVSwapCompressedMemoryBlock::GetCompressedData(QVCompressedMemoryStream& stream, const Handle& handle) {
  if (!handle) return;
  QVSwapCompressedMemoryBlock& block = *handle;
  SpinLockGuard spin(block.m_spinLock);
  const auto rawSize = static_cast<int32_t>(block.m_rawSize);
  if (block.m_compressedBlock) {
    const auto size = static_cast<int32_t>(block.m_compressedSize);
    stream.EnsureCapacity(size);
    QVSwapMemoryBlockLock copy(*block.m_allocator->GetCompressedAllocator(), block.m_compressedBlock, true);
    stream.SetData(copy.Get(), size, rawSize);
    return;
  }
  if (!block.m_rawBlock) return;
  const auto resource = block.m_allocator->AcquireThreadResource(Kind::kCompression, handle);
  QVAutoCriticalSection inUse(&resource->lock);
  stream.EnsureCapacity(QVZLibSwapCompressor::GetRequiredCapacity(rawSize));
  int32_t length = stream.GetCapacity();
  QVSwapMemoryBlockLock source(*block.m_allocator->GetRawAllocator(), block.m_rawBlock, true);
  resource->compressor->Compress(stream.GetBuffer(), length, source.Get(), rawSize);
  stream.SetLength(length);
  stream.SetRawSize(rawSize);
}

void QVSwapCompressedMemoryBlock::CopyTo(uint8_t* destination) {
  SpinLockGuard spin(m_spinLock);
  CopyToHeld(destination);
}

void QVSwapCompressedMemoryBlock::CopyToHeld(uint8_t* destination) {
  if (m_compressedBlock && m_state == 1) {
    ExpandCopyInto(destination);
  } else if (m_rawBlock) {
    QVSwapMemoryBlockLock source(*m_allocator->GetRawAllocator(), m_rawBlock, true);
    std::memcpy(destination, source.Get(), m_rawSize);
  }
}

void QVSwapCompressedMemoryBlock::CopyFrom(const Handle& other) {
  if (!other || other.get() == this) return;
  uint8_t* target = Lock(false);
  if (target == nullptr) return;
  try {
    SpinLockGuard spin(other->m_spinLock);
    other->CopyToHeld(target);
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}

}  // namespace Quivane
