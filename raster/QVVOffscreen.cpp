#include "raster/QVVOffscreen.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "foundation/QVAllocException.h"
#include "foundation/QVAutoCriticalSection.h"
#include "raster/OffscreenSample.h"

namespace Quivane {

namespace {

constexpr int16_t kOutOfMemory = 400;
constexpr int64_t kLargestCoordinate = std::numeric_limits<int32_t>::max();

bool Overlaps(const SRect& a, const SRect& b) {
  SRect common = a;
  return common.Intersect(b) != 0;
}

// The first sample of [from, to) in a row of byte samples whose value differs, or `to`;
// eight bytes are compared at a time while they all hold the value.
int32_t FirstDiffering(const uint8_t* row, int32_t from, int32_t to, uint32_t value, int32_t channelBytes) {
  uint8_t sample[4];
  std::memcpy(sample, &value, 4);
  uint8_t pattern[8];
  for (int32_t k = 0; k < 8; ++k) pattern[k] = sample[k % channelBytes];
  const int32_t perWord = 8 / channelBytes;
  int32_t x = from;
  while (x + perWord <= to && std::memcmp(row + static_cast<size_t>(x) * channelBytes, pattern, 8) == 0)
    x += perWord;
  while (x < to && LoadSample(row + static_cast<size_t>(x) * channelBytes, channelBytes) == value) ++x;
  return x;
}

}  // namespace

QVVOffscreen::Pointer QVVOffscreen::CreateShared() { return CreateSharedWithIndex(0); }

QVVOffscreen::Pointer QVVOffscreen::CreateSharedWithIndex(int32_t index) {
  return CreateShared(nullptr, nullptr, index);
}

QVVOffscreen::Pointer QVVOffscreen::CreateShared(const std::shared_ptr<QVElementScheme>& scheme,
                                                 const std::shared_ptr<QVElement>& owner, int32_t index) {
  auto offscreen = std::make_shared<QVVOffscreen>(scheme, owner, index);
  offscreen->m_weakSelf = offscreen;
  return offscreen;
}

QVVOffscreen::Pointer QVVOffscreen::CloneWithContents(const Pointer& offscreen) {
  if (!offscreen) return nullptr;
  Pointer clone = CreateShared();
  clone->CopyFrom(*offscreen);
  return clone;
}

QVVOffscreen::QVVOffscreen(const std::shared_ptr<QVElementScheme>& scheme,
                           const std::shared_ptr<QVElement>& owner, int32_t index)
    : QVElement(scheme, owner, index) {}

QVVOffscreen::~QVVOffscreen() = default;

int32_t QVVOffscreen::CodeLayout(SBlockLayout& layout, int32_t code, int32_t c) {
  const int32_t w = layout.HorizontalBlockWide;
  const int32_t h = layout.VerticalBlockWide;
  const int32_t imageChannels = code == kSingleChannel ? 0 : code == kGrayAlpha ? 1 : 4;
  // Products in 64 bits: CheckGrid refuses a record whose block would not fit 32 bits.
  const int64_t plane = int64_t{c} * w * h;
  if (plane * (imageChannels + 1) > kLargestCoordinate || c <= 0) return 0;
  layout.ChannelOrder = code;
  layout.ChannelBytes = c;
  layout.ChannelImageCount = imageChannels;
  layout.PixelBytes = c * (imageChannels + 1);
  layout.OffsetImageBlockBytes = imageChannels == 0 ? 0 : static_cast<int32_t>(plane);
  if (imageChannels > 0) layout.OffsetImagePixelBytes = c * imageChannels;
  layout.OffsetImageRowBytes = c * imageChannels * w;
  layout.OffsetAlphaPixelBytes = c;
  layout.OffsetAlphaRowBytes = c * w;
  layout.OffsetImageBlock = imageChannels == 0 ? 0 : w * h;
  layout.bitPacked = 0;
  return 1;
}

void QVVOffscreen::Create(uint32_t width, uint32_t height, int32_t channelBytes, int32_t code) {
  switch (code) {
    case kSingleChannel:
      return SetupSingleChannel(width, height, channelBytes);
    case kGrayAlpha:
      return SetupGrayAlpha(width, height, channelBytes);
    case kFourChannel:
      return SetupFourChannel(width, height, channelBytes);
    case kCMYK:
      return SetupCMYK(width, height, channelBytes);
    default:
      return;
  }
}

void QVVOffscreen::SetupSingleChannel(uint32_t width, uint32_t height, int32_t channelBytes) {
  SBlockLayout layout = m_blockData;
  if (!CodeLayout(layout, kSingleChannel, channelBytes)) ThrowQVAllocException(kOutOfMemory);
  ApplyLayout(layout, width, height);
}

void QVVOffscreen::SetupGrayAlpha(uint32_t width, uint32_t height, int32_t channelBytes) {
  SBlockLayout layout = m_blockData;
  if (!CodeLayout(layout, kGrayAlpha, channelBytes)) ThrowQVAllocException(kOutOfMemory);
  ApplyLayout(layout, width, height);
}

void QVVOffscreen::SetupFourChannel(uint32_t width, uint32_t height, int32_t channelBytes) {
  SBlockLayout layout = m_blockData;
  if (!CodeLayout(layout, kFourChannel, channelBytes)) ThrowQVAllocException(kOutOfMemory);
  ApplyLayout(layout, width, height);
}

void QVVOffscreen::SetupCMYK(uint32_t width, uint32_t height, int32_t channelBytes) {
  SBlockLayout layout = m_blockData;
  if (!CodeLayout(layout, kCMYK, channelBytes)) ThrowQVAllocException(kOutOfMemory);
  ApplyLayout(layout, width, height);
}

void QVVOffscreen::CreateBitPacked(uint32_t width, uint32_t height, int32_t code) {
  if (code != kSingleChannel && code != kGrayAlpha) return;
  SBlockLayout layout = m_blockData;
  SetOneBitBlockLayout(layout, code);
  ApplyLayout(layout, width, height);
}

void QVVOffscreen::CopyLayoutFrom(uint32_t width, uint32_t height, const QVVOffscreen& other) {
  const SInitColor fill = other.m_initColor;
  ApplyLayout(other.m_blockData, width, height);
  m_initColor = fill;
}

void QVVOffscreen::CopyLayoutAndSize(const QVVOffscreen& other) {
  CopyLayoutFrom(other.m_width, other.m_height, other);
}

void QVVOffscreen::CopyFrom(const QVVOffscreen& other) {
  // Copying onto itself would drop the very blocks it is to share.
  if (&other == this) return;
  CopyLayoutAndSize(other);
  m_initColor = other.m_initColor;
  const auto count = std::min(m_blocks.size(), other.m_blocks.size());
  for (size_t i = 0; i < count; ++i) m_blocks[i].CopyFrom(other.m_blocks[i], true);
}

void QVVOffscreen::CheckGrid(const SBlockLayout& layout, int64_t width, int64_t height, int32_t& columns,
                             int32_t& rows) const {
  if (!IsBlockLayoutAddressable(layout) || width < 0 || height < 0) {
    ThrowQVAllocException(kOutOfMemory);
  }
  const int64_t across = (width + layout.HorizontalBlockWide - 1) >> layout.HorizontalBlockShift;
  const int64_t down = (height + layout.VerticalBlockWide - 1) >> layout.VerticalBlockShift;
  // Block rectangles are 32-bit: the grid, not only the image, must fit the coordinates.
  if ((across << layout.HorizontalBlockShift) > kLargestCoordinate ||
      (down << layout.VerticalBlockShift) > kLargestCoordinate || across * down > kMaxBlockCount) {
    ThrowQVAllocException(kOutOfMemory, across * down * static_cast<int64_t>(sizeof(QVVOffscreenBlock)));
  }
  columns = static_cast<int32_t>(across);
  rows = static_cast<int32_t>(down);
}

std::vector<QVVOffscreenBlock> QVVOffscreen::MakeBlocks(int64_t count) const {
  std::vector<QVVOffscreenBlock> blocks;
  try {
    blocks.reserve(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) blocks.emplace_back().Setup(m_blockData);
  } catch (const std::bad_alloc&) {
    ThrowQVAllocException(kOutOfMemory, count * static_cast<int64_t>(sizeof(QVVOffscreenBlock)));
  }
  return blocks;
}

void QVVOffscreen::ApplyLayout(const SBlockLayout& layout, uint32_t width, uint32_t height) {
  int32_t columns = 0;
  int32_t rows = 0;
  CheckGrid(layout, width, height, columns, rows);
  m_blockData = layout;
  m_width = width;
  m_height = height;
  m_horizontalBlockCount = columns;
  m_verticalBlockCount = rows;
  RebuildBlocks(false);
  ResetCaches();
}

void QVVOffscreen::RebuildBlocks(bool dropFirst) {
  std::vector<QVVOffscreenBlock> fresh = MakeBlocks(int64_t{m_horizontalBlockCount} * m_verticalBlockCount);
  if (dropFirst) {
    for (auto& block : m_blocks) block.DropMemoryReference();
  }
  m_blocks.swap(fresh);
}

void QVVOffscreen::Regrid(int32_t columns, int32_t rows, int32_t dx, int32_t dy) {
  // The new table is complete before the old one is touched, so a failed allocation
  // leaves the image as it was.
  std::vector<QVVOffscreenBlock> fresh = MakeBlocks(int64_t{columns} * rows);
  const int32_t oldColumns = m_horizontalBlockCount;
  const int32_t firstColumn = std::max(0, -dx);
  const int32_t firstRow = std::max(0, -dy);
  const int32_t endColumn = std::min(oldColumns, columns - dx);
  const int32_t endRow = std::min(m_verticalBlockCount, rows - dy);
  for (int32_t j = firstRow; j < endRow; ++j) {
    for (int32_t i = firstColumn; i < endColumn; ++i) {
      fresh[static_cast<size_t>(j + dy) * columns + i + dx].MoveFrom(
          m_blocks[static_cast<size_t>(j) * oldColumns + i]);
    }
  }
  m_blocks.swap(fresh);
  m_horizontalBlockCount = columns;
  m_verticalBlockCount = rows;
}

void QVVOffscreen::ResetCaches() {
  m_cachedRect = SRect{};
  m_cachedRectValid = 0;
  m_contentBounds = SRect{};
  m_contentBoundsValid = 0;
}

int32_t QVVOffscreen::Resize(uint32_t width, uint32_t height) {
  if (HasRegistrations()) return 0;
  int32_t columns = 0;
  int32_t rows = 0;
  CheckGrid(m_blockData, width, height, columns, rows);
  if (columns != m_horizontalBlockCount || rows != m_verticalBlockCount) Regrid(columns, rows, 0, 0);
  m_width = width;
  m_height = height;
  ResetCaches();
  return 1;
}

int32_t QVVOffscreen::ExpandToInclude(const SRect& rect, SRect& offset) {
  if (HasRegistrations()) return 0;
  const int64_t width = m_width;
  const int64_t height = m_height;
  if (rect.left >= 0 && rect.top >= 0 && rect.right <= width && rect.bottom <= height) {
    offset = GetBounds();
    return 1;
  }
  const int64_t w = m_blockData.HorizontalBlockWide;
  const int64_t h = m_blockData.VerticalBlockWide;
  const int64_t addLeft = rect.left < 0 ? (-int64_t{rect.left} + w - 1) / w : 0;
  const int64_t addTop = rect.top < 0 ? (-int64_t{rect.top} + h - 1) / h : 0;
  const int64_t newWidth = addLeft * w + std::max<int64_t>(width, rect.right);
  const int64_t newHeight = addTop * h + std::max<int64_t>(height, rect.bottom);
  int32_t columns = 0;
  int32_t rows = 0;
  CheckGrid(m_blockData, newWidth, newHeight, columns, rows);
  if (columns != m_horizontalBlockCount || rows != m_verticalBlockCount) {
    Regrid(columns, rows, static_cast<int32_t>(addLeft), static_cast<int32_t>(addTop));
  }
  m_width = static_cast<uint32_t>(newWidth);
  m_height = static_cast<uint32_t>(newHeight);
  ResetCaches();
  offset = SRect{static_cast<int32_t>(addLeft * w), static_cast<int32_t>(addTop * h),
                 static_cast<int32_t>(addLeft * w + width), static_cast<int32_t>(addTop * h + height)};
  const auto right = static_cast<int32_t>(newWidth);
  const auto bottom = static_cast<int32_t>(newHeight);
  if (offset.left > 0) MarkRectChanged(SRect{0, 0, offset.left, bottom});
  if (offset.top > 0) MarkRectChanged(SRect{0, 0, right, offset.top});
  if (offset.right < right) MarkRectChanged(SRect{offset.right, 0, right, bottom});
  if (offset.bottom < bottom) MarkRectChanged(SRect{0, offset.bottom, right, bottom});
  return 1;
}

int32_t QVVOffscreen::TrimToRect(const SRect& rect, int32_t& changed, SPoint& shift) {
  changed = 0;
  shift = SPoint{};
  if (HasRegistrations()) return 0;
  SRect kept = rect;
  kept.Intersect(GetBounds());  // all zeros when nothing is inside
  const int32_t dropColumns = kept.left >> m_blockData.HorizontalBlockShift;
  const int32_t dropRows = kept.top >> m_blockData.VerticalBlockShift;
  const SPoint origin{dropColumns * m_blockData.HorizontalBlockWide,
                      dropRows * m_blockData.VerticalBlockWide};
  const auto width = static_cast<uint32_t>(kept.right - origin.x);
  const auto height = static_cast<uint32_t>(kept.bottom - origin.y);
  if (width == m_width && height == m_height) return 1;
  int32_t columns = 0;
  int32_t rows = 0;
  CheckGrid(m_blockData, width, height, columns, rows);
  Regrid(columns, rows, -dropColumns, -dropRows);
  m_width = width;
  m_height = height;
  ResetCaches();
  changed = 1;
  shift = origin;
  return 1;
}

SRect QVVOffscreen::GetBounds() const {
  return SRect{0, 0, static_cast<int32_t>(m_width), static_cast<int32_t>(m_height)};
}

uint32_t QVVOffscreen::GetFillAlphaRaw() const {
  return m_initColor.DoInitialize != 0 ? m_initColor.AlphaValue : 0;
}

uint32_t QVVOffscreen::GetFillAlpha() const {
  if (m_initColor.DoInitialize == 0) return 0;
  return FromFullScale(m_initColor.AlphaValue, m_blockData.ChannelBytes);
}

bool QVVOffscreen::InImage(int32_t x, int32_t y) const {
  return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < m_width && static_cast<uint32_t>(y) < m_height;
}

int32_t QVVOffscreen::GetBlockIndex(int32_t x, int32_t y) const {
  if (!InImage(x, y)) return -1;
  return (y >> m_blockData.VerticalBlockShift) * m_horizontalBlockCount +
         (x >> m_blockData.HorizontalBlockShift);
}

SRect QVVOffscreen::GetBlockRect(int32_t index) const {
  if (m_horizontalBlockCount <= 0) return SRect{};
  const int32_t w = m_blockData.HorizontalBlockWide;
  const int32_t h = m_blockData.VerticalBlockWide;
  const int32_t left = w * (index % m_horizontalBlockCount);
  const int32_t top = h * (index / m_horizontalBlockCount);
  return SRect{left, top, left + w, top + h};
}

SRect QVVOffscreen::AlignToBlocks(const SRect& rect) const {
  const int32_t hs = m_blockData.HorizontalBlockShift;
  const int32_t vs = m_blockData.VerticalBlockShift;
  const auto down = [](int32_t v, int32_t shift) {
    return static_cast<int32_t>((int64_t{v} >> shift) << shift);
  };
  const auto up = [](int32_t v, int32_t shift) {
    const int64_t aligned = ((int64_t{v} + (int64_t{1} << shift) - 1) >> shift) << shift;
    return static_cast<int32_t>(std::min(aligned, kLargestCoordinate));
  };
  return SRect{down(rect.left, hs), down(rect.top, vs), up(rect.right, hs), up(rect.bottom, vs)};
}

void QVVOffscreen::FillBlock(uint8_t* bytes) const {
  const SBlockLayout& layout = m_blockData;
  const int32_t c = layout.ChannelBytes;
  const size_t n = layout.bitPacked != 0
                       ? static_cast<size_t>(layout.VerticalBlockWide) * layout.OffsetAlphaRowBytes
                       : static_cast<size_t>(layout.HorizontalBlockWide) * layout.VerticalBlockWide;
  if (layout.ChannelOrder & 1) {
    const uint32_t alpha = FromFullScale(m_initColor.AlphaValue, c);
    if (c == 1) {
      std::memset(bytes, static_cast<int>(alpha), n);
    } else {
      for (size_t i = 0; i < n; ++i) StoreSample(bytes + i * c, alpha, c);
    }
  }
  const auto& values = m_initColor.ImageValues;
  if ((layout.ChannelOrder & 0x70) == 0 || values.empty() ||
      values.size() != static_cast<size_t>(layout.ChannelImageCount)) {
    return;
  }
  uint8_t* image = bytes + layout.OffsetImageBlockBytes;
  if (layout.bitPacked != 0) {
    std::memset(image, static_cast<int>(values[0] >> 24), n);
    return;
  }
  if (c == 1 && values.size() == 1) {
    std::memset(image, static_cast<int>(values[0] >> 24), n);
    return;
  }
  // One pixel is built once, then repeated over the plane.
  const size_t step = static_cast<size_t>(layout.OffsetImagePixelBytes);
  for (size_t k = 0; k < values.size(); ++k) StoreSample(image + k * c, FromFullScale(values[k], c), c);
  for (size_t i = 1; i < n; ++i) std::memcpy(image + i * step, image, step);
}

uint8_t* QVVOffscreen::LockBlock(int32_t index, bool write, uint8_t* buffer) {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return nullptr;
  QVVOffscreenBlock& block = m_blocks[static_cast<size_t>(index)];
  if (write) {
    bool isNew = false;
    uint8_t* bytes = block.LockWrite(isNew);
    if (bytes != nullptr && isNew && m_initColor.DoInitialize != 0) FillBlock(bytes);
    return bytes;
  }
  const uint8_t* bytes = block.LockRead();
  if (bytes == nullptr && m_initColor.DoInitialize != 0 && buffer != nullptr) {
    FillBlock(buffer);
    return buffer;
  }
  // Read access hands out the same pointer type as write access; readers must not write.
  return const_cast<uint8_t*>(bytes);
}

void QVVOffscreen::UnlockBlock(int32_t index, bool write) {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return;
  QVVOffscreenBlock& block = m_blocks[static_cast<size_t>(index)];
  if (write) {
    block.UnlockWrite();
  } else {
    block.UnlockRead();
  }
}

QVVOffscreenBlock& QVVOffscreen::GetBlock(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) {
    throw std::out_of_range("invalid vector<T> subscript");
  }
  return m_blocks[static_cast<size_t>(index)];
}

bool QVVOffscreen::HasBlockMemory(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return false;
  return m_blocks[static_cast<size_t>(index)].HasMemory();
}

bool QVVOffscreen::HasBlockMemoryAt(int32_t x, int32_t y) const {
  return HasBlockMemory(GetBlockIndex(x, y));
}

bool QVVOffscreen::IsBlockMemoryResident(int32_t index) const {
  if (!HasBlockMemory(index)) return false;
  return m_blocks[static_cast<size_t>(index)].GetMemory()->HasData();
}

int32_t QVVOffscreen::ShareBlock(QVVOffscreen* target, int32_t index, QVVOffscreen* source,
                                 int32_t sourceIndex) {
  if (target == nullptr || source == nullptr) return 0;
  if (index < 0 || static_cast<size_t>(index) >= target->m_blocks.size()) return 0;
  if (sourceIndex < 0 || static_cast<size_t>(sourceIndex) >= source->m_blocks.size()) return 0;
  target->m_blocks[static_cast<size_t>(index)].CopyFrom(source->m_blocks[static_cast<size_t>(sourceIndex)],
                                                        false);
  return 1;
}

bool QVVOffscreen::IsModified() const {
  return std::any_of(m_blocks.begin(), m_blocks.end(),
                     [](const QVVOffscreenBlock& block) { return block.IsModified(); });
}

void QVVOffscreen::ClearModified() {
  for (auto& block : m_blocks) block.ClearModified();
}

void QVVOffscreen::ReleaseAllBlocks() {
  if (HasRegistrations()) return;
  QVAutoCriticalSection guard(&m_lock);
  m_blocks.clear();
}

void QVVOffscreen::ReleaseBlockBuffers() {
  if (HasRegistrations()) return;
  QVAutoCriticalSection guard(&m_lock);
  for (auto& block : m_blocks) block.ReleaseMemory();
}

void QVVOffscreen::DiscardBlock(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return;
  if (IsHeldByOther(GetBlockRect(index), false)) return;
  m_blocks[static_cast<size_t>(index)].ReleaseStorage();
}

bool QVVOffscreen::IsHeldByOther(const SRect& rect, bool writeOnly) const {
  QVAutoCriticalSection guard(&m_lock);
  const auto self = std::this_thread::get_id();
  return std::any_of(m_accessRecords.begin(), m_accessRecords.end(), [&](const SAccessRecord& record) {
    return record.thread != self && (!writeOnly || record.mode != 0) && Overlaps(record.rect, rect);
  });
}

int32_t QVVOffscreen::MarkBlockChanged(int32_t index) {
  if (IsHeldByOther(GetBlockRect(index), false)) return 0;
  if (index >= 0 && static_cast<size_t>(index) < m_blocks.size()) {
    m_blocks[static_cast<size_t>(index)].MarkChanged();
  }
  return 1;
}

int32_t QVVOffscreen::MarkRectChangedInBlock(const SRect& rect) {
  const int32_t index = GetBlockIndex(rect.left, rect.top);
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return 0;
  if (IsHeldByOther(GetBlockRect(index), true)) return 0;
  const int32_t dx = rect.left - (rect.left & (m_blockData.HorizontalBlockWide - 1));
  const int32_t dy = rect.top - (rect.top & (m_blockData.VerticalBlockWide - 1));
  SRect local = rect;
  local.Offset(-dx, -dy);
  m_blocks[static_cast<size_t>(index)].MarkRectChanged(local);
  return 1;
}

int32_t QVVOffscreen::MarkRectChanged(const SRect& rect) {
  int32_t result = 1;
  for (int32_t index = 0; static_cast<size_t>(index) < m_blocks.size(); ++index) {
    const SRect blockRect = GetBlockRect(index);
    SRect part = blockRect;
    if (part.Intersect(rect) == 0) continue;
    result = part == blockRect ? MarkBlockChanged(index) : MarkRectChangedInBlock(part);
  }
  return result;
}

int32_t QVVOffscreen::MarkAllChanged() {
  int32_t result = 1;
  for (int32_t index = 0; static_cast<size_t>(index) < m_blocks.size(); ++index) {
    if (IsHeldByOther(GetBlockRect(index), false)) {
      result = 0;
    } else {
      m_blocks[static_cast<size_t>(index)].MarkChanged();
    }
  }
  return result;
}

int32_t QVVOffscreen::MarkBlockUpToDate(int32_t index) {
  if (IsHeldByOther(GetBlockRect(index), true)) return 0;
  if (index >= 0 && static_cast<size_t>(index) < m_blocks.size()) {
    m_blocks[static_cast<size_t>(index)].MarkUpToDate();
  }
  return 1;
}

int32_t QVVOffscreen::MarkBlockUpToDateAt(int32_t x, int32_t y) {
  if (IsHeldByOther(SRect{x, y, x + 1, y + 1}, true)) return 0;
  const int32_t index = GetBlockIndex(x, y);
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return 1;
  m_blocks[static_cast<size_t>(index)].MarkUpToDate();
  return 1;
}

int32_t QVVOffscreen::MarkRectUpToDate(const SRect& rect) {
  const SRect aligned = AlignToBlocks(rect);
  int32_t result = 1;
  for (int32_t index = 0; static_cast<size_t>(index) < m_blocks.size(); ++index) {
    const SRect blockRect = GetBlockRect(index);
    SRect inside = blockRect;
    if (inside.Intersect(aligned) == 0 || !(inside == blockRect)) continue;
    if (MarkBlockUpToDate(index) == 0) result = 0;
  }
  return result;
}

bool QVVOffscreen::IsBlockUpToDate(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return false;
  return m_blocks[static_cast<size_t>(index)].IsUpToDate() != 0;
}

bool QVVOffscreen::IsUpToDateAt(int32_t x, int32_t y) const { return IsBlockUpToDate(GetBlockIndex(x, y)); }

int32_t QVVOffscreen::IsRectUpToDateInBlock(const SRect& rect) const {
  const int32_t index = GetBlockIndex(rect.left, rect.top);
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return 0;
  const QVVOffscreenBlock& block = m_blocks[static_cast<size_t>(index)];
  if (block.IsUpToDate() != 0) return 1;
  const SRect blockRect = GetBlockRect(index);
  SRect local = rect;
  local.Offset(-blockRect.left, -blockRect.top);
  return block.IsUpToDateIn(local) ? 1 : 0;
}

int32_t QVVOffscreen::IsRectUpToDate(const SRect& rect) const {
  if (rect.IsEmpty()) return 1;
  const SRect aligned = AlignToBlocks(rect);
  const int32_t w = m_blockData.HorizontalBlockWide;
  const int32_t h = m_blockData.VerticalBlockWide;
  for (int64_t top = aligned.top; top < aligned.bottom; top += h) {
    for (int64_t left = aligned.left; left < aligned.right; left += w) {
      SRect part{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(left + w),
                 static_cast<int32_t>(top + h)};
      part.Intersect(rect);
      if (IsRectUpToDateInBlock(part) == 0) return 0;
    }
  }
  return 1;
}

SRect QVVOffscreen::GetBlockChangedRect(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_blocks.size()) return SRect{};
  const QVVOffscreenBlock& block = m_blocks[static_cast<size_t>(index)];
  if (block.TestFlags(QVVOffscreenBlock::kUpToDate)) return SRect{};
  const SRect blockRect = GetBlockRect(index);
  if (!block.TestFlags(QVVOffscreenBlock::kPartlyPending)) return blockRect;
  SRect changed = block.GetUpdateRect();
  changed.Offset(blockRect.left, blockRect.top);
  return changed;
}

void QVVOffscreen::GetChangedBounds(SRect& out, const SRect* clip) const {
  out = SRect{};
  for (int32_t index = 0; static_cast<size_t>(index) < m_blocks.size(); ++index) {
    SRect changed = GetBlockChangedRect(index);
    if (clip != nullptr) changed.Intersect(*clip);
    out.Union(changed);
  }
}

int32_t QVVOffscreen::RegisterAccess(const QVVOffscreenAccessor* accessor, int32_t mode, const SRect& rect) {
  if (accessor == nullptr) return 0;
  const SRect aligned = AlignToBlocks(rect);
  QVAutoCriticalSection guard(&m_lock);
  if (mode != 0) {
    if (IsHeldByOther(aligned, true)) return 0;
    ResetCaches();
  }
  m_accessRecords.push_back(SAccessRecord{accessor, mode, aligned, std::this_thread::get_id()});
  return 1;
}

int32_t QVVOffscreen::RegisterAccessAll(const QVVOffscreenAccessor* accessor, int32_t mode) {
  QVAutoCriticalSection guard(&m_lock);
  return RegisterAccess(accessor, mode, GetBounds());
}

void QVVOffscreen::UnregisterAccess(const QVVOffscreenAccessor* accessor) {
  if (accessor == nullptr) return;
  QVAutoCriticalSection guard(&m_lock);
  std::erase_if(m_accessRecords, [&](const SAccessRecord& record) { return record.accessor == accessor; });
}

bool QVVOffscreen::HasRegistrations() const {
  QVAutoCriticalSection guard(&m_lock);
  return !m_accessRecords.empty();
}

bool QVVOffscreen::HasWriteRegistration() const {
  QVAutoCriticalSection guard(&m_lock);
  return std::any_of(m_accessRecords.begin(), m_accessRecords.end(),
                     [](const SAccessRecord& record) { return record.mode != 0; });
}

int32_t QVVOffscreen::GetAllocatedBounds(SRect& out) const {
  out = SRect{};
  for (int32_t index = 0; static_cast<size_t>(index) < m_blocks.size(); ++index) {
    if (m_blocks[static_cast<size_t>(index)].HasMemory()) out.Union(GetBlockRect(index));
  }
  return out.IsEmpty() ? 0 : 1;
}

int32_t QVVOffscreen::GetContentBounds(SRect& out, const SRect* clip) {
  SRect area;
  out = SRect{};
  if (GetAllocatedBounds(area) == 0) return 0;
  if (clip != nullptr && area.Intersect(*clip) == 0) return 0;
  area.right = std::min(area.right, static_cast<int32_t>(m_width));
  area.bottom = std::min(area.bottom, static_cast<int32_t>(m_height));
  return ScanAlpha(area, GetFillAlpha(), out);
}

int32_t QVVOffscreen::FindContentBounds(SRect& out) {
  // With a non-zero fill, never-written blocks hold that fill: they are content too.
  if (m_initColor.DoInitialize != 0 && GetFillAlpha() != 0) return ScanAlpha(GetBounds(), 0, out);
  return GetContentBounds(out, nullptr);
}

int32_t QVVOffscreen::GetContentBoundsCached(SRect& out) {
  if (HasWriteRegistration()) return FindContentBounds(out);
  if (m_contentBoundsValid != 0) {
    out = m_contentBounds;
    return out.IsEmpty() ? 0 : 1;
  }
  if (FindContentBounds(out) != 0) {
    m_contentBounds = out;
    m_contentBoundsValid = 1;
    return 1;
  }
  m_contentBounds = SRect{};
  m_contentBoundsValid = 0;
  return 0;
}

int32_t QVVOffscreen::ScanAlpha(const SRect& area, uint32_t value, SRect& out) {
  out = SRect{};
  if (area.IsEmpty()) return 0;
  // Only blocks with memory are read: a never-written block is the fill alpha throughout,
  // so it is either wholly content or not content at all.
  const bool unwrittenIsContent = GetFillAlpha() != value;
  for (int32_t index = 0; static_cast<size_t>(index) < m_blocks.size(); ++index) {
    const bool written = m_blocks[static_cast<size_t>(index)].HasMemory();
    if (!written && !unwrittenIsContent) continue;
    SRect part = GetBlockRect(index);
    if (part.Intersect(area) == 0) continue;
    ScanBlock(index, part, value, out);
  }
  return out.IsEmpty() ? 0 : 1;
}

void QVVOffscreen::ScanBlock(int32_t index, const SRect& part, uint32_t value, SRect& out) {
  QVVOffscreenBlock& block = m_blocks[static_cast<size_t>(index)];
  const uint8_t* bytes = block.LockRead();
  if (bytes == nullptr) {
    // A never-written block reads as the fill alpha everywhere.
    if (GetFillAlpha() != value) out.Union(part);
    return;
  }
  const SBlockLayout& layout = m_blockData;
  const int32_t originX = part.left & ~(layout.HorizontalBlockWide - 1);
  const int32_t originY = part.top & ~(layout.VerticalBlockWide - 1);
  const auto differs = [&](int32_t x, int32_t y) {
    const int32_t lx = x - originX;
    const uint8_t* row = bytes + static_cast<size_t>(y - originY) * layout.OffsetAlphaRowBytes;
    if (layout.bitPacked != 0) {
      const int32_t shift = 7 - (lx & 7);
      return ((row[lx >> 3] >> shift) & 1u) != ((value >> shift) & 1u);
    }
    return LoadSample(row + static_cast<size_t>(lx) * layout.OffsetAlphaPixelBytes, layout.ChannelBytes) !=
           value;
  };
  // Byte samples lie back to back in a row, so a row is searched a word at a time.
  const bool contiguous = layout.bitPacked == 0 && layout.OffsetAlphaPixelBytes == layout.ChannelBytes;
  for (int32_t y = part.top; y < part.bottom; ++y) {
    int32_t first = part.left;
    if (contiguous) {
      const uint8_t* row = bytes + static_cast<size_t>(y - originY) * layout.OffsetAlphaRowBytes;
      first = originX +
              FirstDiffering(row, part.left - originX, part.right - originX, value, layout.ChannelBytes);
    } else {
      while (first < part.right && !differs(first, y)) ++first;
    }
    if (first == part.right) continue;
    int32_t last = part.right - 1;
    while (!differs(last, y)) --last;
    out.Union(SRect{first, y, last + 1, y + 1});
  }
  block.UnlockRead();
}

}  // namespace Quivane
