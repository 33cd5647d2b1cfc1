#include "raster/QVVOffscreenBlock.h"

#include <algorithm>
#include <cassert>
#include <vector>

#include "foundation/QVAllocException.h"
#include "foundation/QVException.h"
#include "foundation/QVExportStream.h"
#include "foundation/QVImportStream.h"
#include "foundation/QVString.h"
#include "foundation/swap/QVCompressedMemoryStream.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "foundation/swap/QVZLibSwapCompressor.h"
#include "raster/OneBitBlock.h"

namespace Quivane {

namespace {

constexpr int16_t kOutOfMemory = 400;
constexpr uint32_t kStateBits =
    QVVOffscreenBlock::kUpToDate | QVVOffscreenBlock::kPartlyPending | QVVOffscreenBlock::kStateBit30;
constexpr char16_t kBeginName[] = u"BlockDataBeginChunk";
constexpr char16_t kEndName[] = u"BlockDataEndChunk";
constexpr uint32_t kBeginNameLength = 19;
constexpr uint32_t kEndNameLength = 17;
// Chunk length, begin name and index: what must be present before a chunk can be
// recognised as this block's.
constexpr int64_t kChunkHeadBytes = 4 + 4 + 2 * kBeginNameLength + 4;
// Byte size, width, height and the data flag.
constexpr int64_t kChunkFieldBytes = 16;
constexpr int32_t kFrameBytes = 4;

int64_t Remaining(QVImportStream& stream) { return stream.GetLength() - stream.GetPosition(); }

bool ReadsName(QVImportStream& stream, const char16_t* name, uint32_t length) {
  for (uint32_t i = 0; i < length; ++i) {
    if (stream.ReadUInt16() != name[i]) return false;
  }
  return true;
}

// zlib never grows data by more than a few bytes per 16 KiB; anything far beyond that is
// not a compressed block of this size.
int64_t LargestCompressedLength(int64_t byteSize) { return kFrameBytes + byteSize + byteSize / 8 + 1024; }

}  // namespace

QVVOffscreenBlock::QVVOffscreenBlock(const QVVOffscreenBlock& other)
    : m_bufferBytes(other.m_bufferBytes),
      m_width(other.m_width),
      m_height(other.m_height),
      m_flags(other.m_flags),
      m_updateRect(other.m_updateRect),
      m_modifyCount(other.m_modifyCount.load()),
      m_memory(other.m_memory) {}

QVVOffscreenBlock::~QVVOffscreenBlock() { ReleaseStorage(); }

void QVVOffscreenBlock::Setup(const SBlockLayout& layout) {
  m_bufferBytes = static_cast<uint32_t>(GetBlockBytes(layout));
  m_width = layout.HorizontalBlockWide;
  m_height = layout.VerticalBlockWide;
  MarkChanged();
  ++m_modifyCount;
}

uint8_t* QVVOffscreenBlock::LockWrite(bool& isNew) {
  const auto allocator = GetSwapMemoryAllocator();
  isNew = false;
  if (!m_memory) {
    QVSwapCompressedMemoryBlock::Create(m_memory, allocator, m_bufferBytes);
    if (!m_memory) return nullptr;
    isNew = true;
  }
  uint8_t* bytes = QVSwapCompressedMemoryBlock::LockForWrite(m_memory, allocator);
  // Counted only once the lock holds, so a failed allocation or copy leaves no lock to undo.
  if (bytes != nullptr) {
    ++m_writeLocks;
    ++m_modifyCount;
  }
  return bytes;
}

void QVVOffscreenBlock::UnlockWrite() {
  if (!m_memory) return;
  assert(m_writeLocks.load() > 0);
  m_memory->Unlock();
  --m_writeLocks;
}

const uint8_t* QVVOffscreenBlock::LockRead() {
  if (!m_memory) return nullptr;
  const uint8_t* bytes = m_memory->Lock(true);
  ++m_readLocks;
  return bytes;
}

void QVVOffscreenBlock::UnlockRead() {
  if (!m_memory) return;
  assert(m_readLocks.load() > 0);
  m_memory->Unlock();
  --m_readLocks;
}

uint32_t QVVOffscreenBlock::IsUpToDate() const {
  if (!m_updateRect.IsEmpty()) return 0;
  return m_flags & kUpToDate;
}

bool QVVOffscreenBlock::IsUpToDateIn(const SRect& localRect) const {
  if (IsUpToDate() != 0) return true;
  SRect common = localRect;
  return common.Intersect(m_updateRect) == 0;
}

void QVVOffscreenBlock::SetState(uint32_t stateBits) { m_flags = (m_flags & ~kStateBits) | stateBits; }

void QVVOffscreenBlock::MarkChanged() {
  if (IsUpToDate() != 0) ++m_modifyCount;
  SetState(0);
  m_updateRect = SRect{0, 0, m_width, m_height};
}

void QVVOffscreenBlock::MarkRectChanged(const SRect& localRect) {
  if (IsUpToDate() != 0) ++m_modifyCount;
  if (m_flags & kUpToDate) {
    SetState(kPartlyPending);
    m_updateRect = localRect;
  } else if (m_flags & kPartlyPending) {
    m_updateRect.Union(localRect);
  }
  SRect& r = m_updateRect;
  const bool coversBlock = r.left <= 0 && r.top <= 0 && r.right >= m_width && r.bottom >= m_height;
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, m_width);
  r.bottom = std::min(r.bottom, m_height);
  if (coversBlock) SetState(0);
}

void QVVOffscreenBlock::MarkUpToDate() {
  if (IsUpToDate() == 0) ++m_modifyCount;
  SetState(kUpToDate);
  m_updateRect = SRect{};
}

void QVVOffscreenBlock::CopyFrom(const QVVOffscreenBlock& source, bool withState) {
  m_bufferBytes = source.m_bufferBytes;
  if (withState) {
    m_flags = source.m_flags;
    m_updateRect = source.m_updateRect;
  }
  m_memory = source.m_memory;
  ++m_modifyCount;
}

void QVVOffscreenBlock::MoveFrom(QVVOffscreenBlock& source) {
  m_bufferBytes = source.m_bufferBytes;
  m_width = source.m_width;
  m_height = source.m_height;
  m_flags = source.m_flags;
  m_updateRect = source.m_updateRect;
  m_writeLocks.store(source.m_writeLocks.load());
  m_readLocks.store(source.m_readLocks.load());
  m_modifyCount.store(source.m_modifyCount.load());
  m_memory = std::move(source.m_memory);
  source.m_memory.reset();
}

void QVVOffscreenBlock::ReleaseMemory() {
  m_memory.reset();
  ++m_modifyCount;
}

void QVVOffscreenBlock::ReleaseStorage() {
  if (m_memory) {
    for (int32_t i = m_writeLocks.load(); i > 0; --i) m_memory->Unlock();
  }
  m_writeLocks.store(0);
  m_memory.reset();
  ++m_modifyCount;
}

void QVVOffscreenBlock::RefreshMemory() {
  if (m_memory) m_memory->Touch(true);
}

void QVVOffscreenBlock::WriteChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength) const {
  QVCompressedMemoryStream scratch(0);
  WriteChunk(stream, blockIndex, chunkLength, scratch);
}

void QVVOffscreenBlock::WriteChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength,
                                   QVCompressedMemoryStream& scratch) const {
  const int64_t start = stream.GetPosition();
  chunkLength = 0;
  stream.WriteInt32(0);
  stream.WriteString(QVString(kBeginName));
  stream.WriteInt32(blockIndex);
  stream.WriteInt32(static_cast<int32_t>(m_bufferBytes));
  stream.WriteInt32(m_width);
  stream.WriteInt32(m_height);
  if (m_memory) {
    // Sized once for the largest compression, so a reused scratch never changes buffer.
    scratch.EnsureCapacity(QVZLibSwapCompressor::GetRequiredCapacity(static_cast<int32_t>(m_bufferBytes)));
    QVSwapCompressedMemoryBlock::GetCompressedData(scratch, m_memory);
    stream.WriteInt32(1);
    stream.WriteInt32(scratch.GetLength());
    stream.WriteBytes(scratch.GetBuffer(), scratch.GetLength());
  } else {
    stream.WriteInt32(0);
  }
  stream.WriteString(QVString(kEndName));
  const int64_t end = stream.GetPosition();
  const auto length = static_cast<int32_t>(end - start);
  stream.SetPosition(start);
  stream.WriteInt32(length);
  stream.SetPosition(end);
  chunkLength = length;
}

int32_t QVVOffscreenBlock::ReadChunk(QVImportStream& stream, int32_t expectedIndex) {
  const int64_t start = stream.GetPosition();
  const int64_t streamLength = stream.GetLength();
  if (streamLength - start < kChunkHeadBytes) return 0;
  const auto chunkLength = static_cast<int32_t>(stream.ReadUInt32());
  const bool isThisBlocks = stream.ReadUInt32() == kBeginNameLength &&
                            ReadsName(stream, kBeginName, kBeginNameLength) &&
                            static_cast<int32_t>(stream.ReadUInt32()) == expectedIndex;
  if (!isThisBlocks) {
    stream.SetPosition(start);
    return 0;
  }
  if (!ReadChunkBody(stream)) {
    // A damaged chunk must not leave half-read pixels: the block reads as its fill, and
    // the next chunk is sought where this one says it ends.
    ReleaseMemory();
    const bool lengthUsable = chunkLength >= kChunkHeadBytes && start + chunkLength <= streamLength;
    stream.SetPosition(lengthUsable ? start + chunkLength : streamLength);
  }
  MarkChanged();
  return 1;
}

bool QVVOffscreenBlock::ReadChunkBody(QVImportStream& stream) {
  if (Remaining(stream) < kChunkFieldBytes) return false;
  const auto byteSize = static_cast<int32_t>(stream.ReadUInt32());
  const auto width = static_cast<int32_t>(stream.ReadUInt32());
  const auto height = static_cast<int32_t>(stream.ReadUInt32());
  const uint32_t hasData = stream.ReadUInt32();
  // A laid-out block accepts only its own sizes; a bare block any plausible ones.
  const bool sizesFit =
      m_bufferBytes != 0
          ? static_cast<uint32_t>(byteSize) == m_bufferBytes && width == m_width && height == m_height
          : byteSize > 0 && byteSize <= kLargestBlockBytes && width > 0 && height > 0;
  if (!sizesFit) return false;
  m_bufferBytes = static_cast<uint32_t>(byteSize);
  m_width = width;
  m_height = height;
  if (hasData != 0) {
    if (Remaining(stream) < 4) return false;
    const auto compressedLength = static_cast<int32_t>(stream.ReadUInt32());
    if (compressedLength < kFrameBytes || compressedLength > Remaining(stream) ||
        compressedLength > LargestCompressedLength(byteSize)) {
      return false;
    }
    try {
      LoadCompressed(stream, compressedLength);
    } catch (const QVAllocException&) {
      throw;
    } catch (const QVException&) {
      return false;
    }
  }
  if (Remaining(stream) >= 4 && stream.ReadUInt32() == kEndNameLength &&
      Remaining(stream) >= 2 * kEndNameLength) {
    stream.SetPosition(stream.GetPosition() + 2 * kEndNameLength);
  }
  return true;
}

void QVVOffscreenBlock::LoadCompressed(QVImportStream& stream, int32_t compressedLength) {
  QVCompressedMemoryStream compressed(compressedLength);
  compressed.ReadData(stream, compressedLength, static_cast<int32_t>(m_bufferBytes));
  // Fresh storage: memory shared with a copy of this image must keep the copy's pixels.
  QVSwapCompressedMemoryBlock::Handle loaded;
  QVSwapCompressedMemoryBlock::Create(loaded, GetSwapMemoryAllocator(), m_bufferBytes);
  if (!loaded) ThrowQVAllocException(kOutOfMemory, m_bufferBytes);
  QVSwapCompressedMemoryBlock::SetCompressedData(loaded, compressed);
  ReleaseMemory();
  m_memory = std::move(loaded);
}

namespace {

constexpr int16_t kBadArgument = 2;

// The working layout of a stored one-bit layout, which must be the one-bit layout of its
// format exactly: its plane offsets decide where bits are read and written.
SBlockLayout CheckedWorkingLayout(const SBlockLayout& stored) {
  SBlockLayout oneBit;
  SetOneBitBlockLayout(oneBit, stored.ChannelOrder);
  if ((stored.ChannelOrder != 0x01 && stored.ChannelOrder != 0x11) || !(oneBit == stored)) {
    ThrowQVException(kBadArgument);
  }
  SBlockLayout working;
  SetWorkingBlockLayout(working, stored.ChannelOrder);
  return working;
}

}  // namespace

void WriteOneBitBlockChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength,
                           const SBlockLayout& storedLayout, const QVVOffscreenBlock& block) {
  QVCompressedMemoryStream scratch(0);
  WriteOneBitBlockChunk(stream, blockIndex, chunkLength, storedLayout, block, scratch);
}

void WriteOneBitBlockChunk(QVExportStream& stream, int32_t blockIndex, int32_t& chunkLength,
                           const SBlockLayout& storedLayout, const QVVOffscreenBlock& block,
                           QVCompressedMemoryStream& scratch) {
  const SBlockLayout working = CheckedWorkingLayout(storedLayout);
  if (block.HasMemory() && block.GetBufferBytes() != GetBlockBytes(storedLayout))
    ThrowQVException(kBadArgument);
  QVVOffscreenBlock expanded;
  expanded.Setup(working);
  if (block.HasMemory()) {
    std::vector<uint8_t> packed(block.GetBufferBytes());
    block.GetMemory()->CopyTo(packed.data());
    bool isNew = false;
    uint8_t* target = expanded.LockWrite(isNew);
    if (target == nullptr) ThrowQVAllocException(kOutOfMemory, expanded.GetBufferBytes());
    UnpackOneBitBlock(target, working.OffsetImageBlockBytes, packed.data(), storedLayout.ChannelOrder,
                      storedLayout.OffsetImageBlockBytes, working.HorizontalBlockWide,
                      working.VerticalBlockWide);
    expanded.UnlockWrite();
  }
  expanded.WriteChunk(stream, blockIndex, chunkLength, scratch);
}

int32_t ReadOneBitBlockChunk(QVImportStream& stream, int32_t blockIndex, const SBlockLayout& storedLayout,
                             QVVOffscreenBlock& block) {
  const SBlockLayout working = CheckedWorkingLayout(storedLayout);
  if (block.GetBufferBytes() != GetBlockBytes(storedLayout)) ThrowQVException(kBadArgument);
  QVVOffscreenBlock expanded;
  expanded.Setup(working);
  const int32_t result = expanded.ReadChunk(stream, blockIndex);
  if (result == 0) return 0;
  if (expanded.HasMemory()) {
    const uint8_t* source = expanded.LockRead();
    bool isNew = false;
    uint8_t* target = nullptr;
    try {
      target = block.LockWrite(isNew);
    } catch (...) {
      expanded.UnlockRead();
      throw;
    }
    if (target != nullptr) {
      PackOneBitBlock(target, storedLayout.OffsetImageBlockBytes, source, storedLayout.ChannelOrder,
                      working.OffsetImageBlockBytes, working.HorizontalBlockWide, working.VerticalBlockWide);
      block.UnlockWrite();
    }
    expanded.UnlockRead();
    if (target == nullptr) ThrowQVAllocException(kOutOfMemory, block.GetBufferBytes());
  }
  block.MarkChanged();
  return result;
}

}  // namespace Quivane
