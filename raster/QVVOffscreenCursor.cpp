#include "raster/QVVOffscreenCursor.h"

#include <algorithm>
#include <cstring>

#include "foundation/QVAllocator.h"
#include "raster/ByteBlend.h"
#include "raster/OffscreenSample.h"
#include "raster/OneBitBlock.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

namespace {

// How many of blue, green, red a pixel write may store: a gray pixel has one sample, a
// one-channel image none (its colour address is the alpha plane's start).
int32_t WritableColorSamples(const SBlockLayout& layout) {
  switch (layout.ChannelOrder & 0x70) {
    case 0x10:
      return 1;
    case 0x20:
    case 0x40:
      return 3;
    default:
      return 0;
  }
}

// `count` bytes from `at` take `pattern` over and over: one copy, then copies of what is
// already written, doubling each time, so that a row costs a handful of memcpy calls.
void RepeatPattern(uint8_t* at, size_t count, const uint8_t* pattern, size_t patternBytes) {
  size_t done = std::min(patternBytes, count);
  std::memcpy(at, pattern, done);
  while (done < count) {
    const size_t chunk = std::min(done, count - done);
    std::memcpy(at + done, at, chunk);
    done += chunk;
  }
}

// One plane of an area: `rows` rows `rowBytes` apart, each `pixels` copies of a pixel of
// `pixelBytes` bytes (the plane's pixel step). The first row is built, the others copied
// from it; a pixel whose bytes are all alike is a plain memset.
void FillPlane(uint8_t* first, ptrdiff_t rowBytes, int32_t rows, int32_t pixels, const uint8_t* pixel,
               int32_t pixelBytes) {
  if (rows <= 0 || pixels <= 0) return;
  const size_t rowLength = static_cast<size_t>(pixels) * static_cast<size_t>(pixelBytes);
  const bool uniform = std::all_of(pixel, pixel + pixelBytes, [&](uint8_t b) { return b == pixel[0]; });
  if (uniform && rowBytes == static_cast<ptrdiff_t>(rowLength)) {
    std::memset(first, pixel[0], rowLength * static_cast<size_t>(rows));
    return;
  }
  if (uniform) {
    std::memset(first, pixel[0], rowLength);
  } else {
    RepeatPattern(first, rowLength, pixel, static_cast<size_t>(pixelBytes));
  }
  for (int32_t row = 1; row < rows; ++row) std::memcpy(first + row * rowBytes, first, rowLength);
}

uint32_t Mix(uint32_t fill, uint32_t value, uint32_t old, uint32_t max) {
  const uint64_t sum = uint64_t{fill} * value + uint64_t{max - fill} * old;
  return static_cast<uint32_t>(sum / max);
}

}  // namespace

void QVVOffscreenCursor::SBufferFree::operator()(uint8_t* bytes) const { QVAllocator::Free(bytes); }

QVVOffscreenCursor::QVVOffscreenCursor(const QVVOffscreen* offscreen) { SetLayouts(offscreen); }

QVVOffscreenCursor::~QVVOffscreenCursor() = default;

void QVVOffscreenCursor::SetLayouts(const QVVOffscreen* offscreen) {
  if (offscreen != nullptr) {
    m_storedLayout = offscreen->GetBlockData();
  } else {
    SetDefaultBlockLayout(m_storedLayout);
  }
  m_layout = m_storedLayout;
  m_converting = m_storedLayout.bitPacked != 0 ? 1 : 0;
  if (m_converting != 0) SetWorkingBlockLayout(m_layout, m_storedLayout.ChannelOrder);
}

void QVVOffscreenCursor::AdoptLayout(const QVVOffscreen* offscreen) {
  if (offscreen == nullptr || m_locked || offscreen->GetBlockData() == m_storedLayout) return;
  SetLayouts(offscreen);
  // Buffers sized for the old layout would be too small for the new one.
  m_scratch.reset();
  for (SCacheEntry& entry : m_cache) entry = SCacheEntry{};
}

void QVVOffscreenCursor::ForgetWorkingCopies() {
  for (SCacheEntry& entry : m_cache) entry.blockIndex = -1;
}

void QVVOffscreenCursor::ClearPointers() {
  m_alpha = nullptr;
  m_color = nullptr;
}

void QVVOffscreenCursor::SetPointers(int32_t localX, int32_t localY) {
  const ptrdiff_t x = localX;
  const ptrdiff_t y = localY;
  m_alpha = m_blockData + y * m_layout.OffsetAlphaRowBytes + x * m_layout.OffsetAlphaPixelBytes;
  m_color = m_blockData + m_layout.OffsetImageBlockBytes + x * m_layout.OffsetImagePixelBytes +
            y * m_layout.OffsetImageRowBytes;
}

void QVVOffscreenCursor::UpdatePointers() {
  if (m_blockData == nullptr || m_blockIndex < 0) {
    ClearPointers();
    return;
  }
  SetPointers(m_x & (m_layout.HorizontalBlockWide - 1), m_y & (m_layout.VerticalBlockWide - 1));
}

int32_t QVVOffscreenCursor::MoveTo(QVVOffscreen* offscreen, int32_t x, int32_t y, bool write) {
  const bool inside = offscreen != nullptr && x >= 0 && y >= 0 &&
                      static_cast<uint32_t>(x) < offscreen->GetWidth() &&
                      static_cast<uint32_t>(y) < offscreen->GetHeight();
  if (!inside) {
    ReleaseBlock(offscreen, write);
    m_x = x;
    m_y = y;
    return 0;
  }
  const int32_t index = (x >> m_layout.HorizontalBlockShift) +
                        (y >> m_layout.VerticalBlockShift) * offscreen->GetHorizontalBlockCount();
  if (index != m_blockIndex) {
    ReleaseBlock(offscreen, write);
    AcquireBlock(offscreen, index, write);
  }
  m_x = x;
  m_y = y;
  UpdatePointers();
  return m_blockData != nullptr ? 1 : 0;
}

void QVVOffscreenCursor::NextPixel(QVVOffscreen* offscreen, bool write) {
  const int32_t next = m_x + 1;
  if ((next & (m_layout.HorizontalBlockWide - 1)) != 0) {
    m_x = next;
    if (m_alpha != nullptr) m_alpha += m_layout.OffsetAlphaPixelBytes;
    if (m_color != nullptr) m_color += m_layout.OffsetImagePixelBytes;
    return;
  }
  if (offscreen != nullptr && next >= 0 && static_cast<uint32_t>(next) < offscreen->GetWidth()) {
    NextBlock(offscreen, write);
    return;
  }
  m_x = next;
  ReleaseBlock(offscreen, write);
}

void QVVOffscreenCursor::NextBlock(QVVOffscreen* offscreen, bool write) {
  const int32_t held = m_blockIndex;
  ReleaseBlock(offscreen, write);
  const int32_t shift = m_layout.HorizontalBlockShift;
  // Column 0 of the next block, so that position and addresses always agree.
  const int32_t nextX = ((m_x >> shift) + 1) << shift;
  m_x = nextX;
  const bool inRow =
      offscreen != nullptr && held >= 0 && static_cast<uint32_t>(nextX) < offscreen->GetWidth();
  if (!inRow) return;
  AcquireBlock(offscreen, held + 1, write);
  UpdatePointers();
}

void QVVOffscreenCursor::AcquireBlock(QVVOffscreen* offscreen, int32_t index, bool write) {
  m_blockIndex = index;
  uint8_t* scratch = nullptr;
  if (!write && offscreen->DoesInitialize() != 0) {
    if (!m_scratch) {
      const auto bytes = static_cast<int32_t>(GetBlockBytes(m_storedLayout));
      m_scratch.reset(static_cast<uint8_t*>(QVAllocator::VirtualAllocate(QVAllocator::GetShared(), bytes)));
    }
    scratch = m_scratch.get();
  }
  uint8_t* data = offscreen->LockBlock(index, write, scratch);
  m_locked = data != nullptr && data != scratch;
  m_lockedForWrite = write;
  if (data == nullptr || m_converting == 0) {
    m_blockData = data;
    return;
  }
  m_storedData = data;
  bool unpack = false;
  SCacheEntry& entry = TakeCacheEntry(index, unpack);
  if (unpack) {
    UnpackOneBitBlock(entry.buffer.get(), m_layout.OffsetImageBlockBytes, data, m_storedLayout.ChannelOrder,
                      m_storedLayout.OffsetImageBlockBytes, m_layout.HorizontalBlockWide,
                      m_layout.VerticalBlockWide);
  }
  m_blockData = entry.buffer.get();
}

QVVOffscreenCursor::SCacheEntry& QVVOffscreenCursor::TakeCacheEntry(int32_t index, bool& unpack) {
  for (SCacheEntry& entry : m_cache) {
    if (entry.blockIndex == index) {
      unpack = false;
      return entry;
    }
  }
  auto free =
      std::find_if(m_cache.begin(), m_cache.end(), [](const SCacheEntry& e) { return e.blockIndex < 0; });
  SCacheEntry& entry = free != m_cache.end() ? *free : m_cache[0];
  // Dropped before allocating, so a failed allocation leaves no entry claiming the block.
  entry.blockIndex = -1;
  if (!entry.buffer) {
    const auto bytes = static_cast<int32_t>(GetBlockBytes(m_layout));
    entry.buffer.reset(static_cast<uint8_t*>(QVAllocator::VirtualAllocate(QVAllocator::GetShared(), bytes)));
  }
  entry.blockIndex = index;
  unpack = true;
  return entry;
}

void QVVOffscreenCursor::ReleaseBlock(QVVOffscreen* offscreen, bool write) {
  if (m_blockIndex >= 0 && m_blockData != nullptr && write) WriteBack(true);
  if (m_locked && offscreen != nullptr) offscreen->UnlockBlock(m_blockIndex, m_lockedForWrite);
  m_locked = false;
  // No block is held any more: the next move into the same block locks it again.
  m_blockIndex = -1;
  m_blockData = nullptr;
  m_storedData = nullptr;
  ClearPointers();
}

void QVVOffscreenCursor::WriteBack(bool freeEntries) {
  // Packing into a block locked only for reading would write into memory that may be
  // shared with another image.
  if (m_converting == 0 || m_storedData == nullptr || m_blockData == nullptr || !m_lockedForWrite) return;
  PackOneBitBlock(m_storedData, m_storedLayout.OffsetImageBlockBytes, m_blockData,
                  m_storedLayout.ChannelOrder, m_layout.OffsetImageBlockBytes, m_layout.HorizontalBlockWide,
                  m_layout.VerticalBlockWide);
  if (!freeEntries) return;
  for (SCacheEntry& entry : m_cache) {
    if (entry.blockIndex == m_blockIndex) entry.blockIndex = -1;
  }
}

void QVVOffscreenCursor::SetPixelValues(uint32_t alpha, uint32_t blue, uint32_t green, uint32_t red) {
  if (m_alpha == nullptr) return;
  const int32_t c = m_layout.ChannelBytes;
  const uint32_t values[3] = {blue, green, red};
  const int32_t samples = WritableColorSamples(m_layout);
  for (int32_t k = 0; k < samples; ++k) StoreSample(m_color + k * c, values[k], c);
  if (c == 1 && samples == 3) m_color[3] = static_cast<uint8_t>(alpha);
  StoreSample(m_alpha, alpha, c);
}

void QVVOffscreenCursor::SetColor(const QVRGBColor& color) {
  const int32_t c = m_layout.ChannelBytes;
  SetPixelValues(SampleMaximum(c), FromFullScale(color.GetBlue(), c), FromFullScale(color.GetGreen(), c),
                 FromFullScale(color.GetRed(), c));
}

void QVVOffscreenCursor::BlendColor(uint32_t fill, uint32_t blue, uint32_t green, uint32_t red) {
  if (m_alpha == nullptr || fill == 0) return;
  const int32_t c = m_layout.ChannelBytes;
  const uint32_t max = SampleMaximum(c);
  fill = std::min(fill, max);
  const uint32_t values[3] = {blue & max, green & max, red & max};
  const int32_t samples = WritableColorSamples(m_layout);
  for (int32_t k = 0; k < samples; ++k) {
    uint8_t* at = m_color + k * c;
    StoreSample(at, fill == max ? values[k] : Mix(fill, values[k], LoadSample(at, c), max), c);
  }
  StoreSample(m_alpha, max, c);
}

void QVVOffscreenCursor::BlendValue(uint32_t fill, uint32_t value) {
  if (m_alpha == nullptr || fill == 0) return;
  const int32_t c = m_layout.ChannelBytes;
  const uint32_t max = SampleMaximum(c);
  fill = std::min(fill, max);
  if (WritableColorSamples(m_layout) > 0) {
    StoreSample(m_color, fill == max ? (value & max) : Mix(fill, value & max, LoadSample(m_color, c), max),
                c);
  }
  StoreSample(m_alpha, max, c);
}

void QVVOffscreenCursor::BlendColorWithChannel(const QVRGBColor& color, const QVChannel& channel) {
  const int32_t c = m_layout.ChannelBytes;
  BlendColor(FromFullScale(channel.GetRaw(), c), FromFullScale(color.GetBlue(), c),
             FromFullScale(color.GetGreen(), c), FromFullScale(color.GetRed(), c));
}

void QVVOffscreenCursor::BlendOver(uint32_t alpha, uint32_t blue, uint32_t green, uint32_t red) {
  if (m_layout.ChannelBytes != 1 || alpha >= 255) {
    BlendColor(alpha, blue, green, red);
    return;
  }
  if (m_alpha == nullptr) return;
  const uint32_t values[3] = {blue & 0xFF, green & 0xFF, red & 0xFF};
  BlendBytesOver(m_color, m_alpha, WritableColorSamples(m_layout), alpha, values);
}

SRect QVVOffscreenCursor::HeldBlockRect() const {
  const int32_t hs = m_layout.HorizontalBlockShift;
  const int32_t vs = m_layout.VerticalBlockShift;
  const int32_t left = (m_x >> hs) << hs;
  const int32_t top = (m_y >> vs) << vs;
  return SRect{left, top, left + m_layout.HorizontalBlockWide, top + m_layout.VerticalBlockWide};
}

void QVVOffscreenCursor::FillBlock(const QVRGBColor& color, const QVChannel* channel) {
  if (m_blockData == nullptr) return;
  FillArea(SRect{0, 0, m_layout.HorizontalBlockWide, m_layout.VerticalBlockWide}, color, channel);
}

void QVVOffscreenCursor::FillRect(const SRect& rect, const QVRGBColor& color, const QVChannel* channel) {
  if (m_blockData == nullptr) return;
  const SRect block = HeldBlockRect();
  SRect local = rect;
  if (local.Intersect(block) == 0) return;
  local.Offset(-block.left, -block.top);
  FillArea(local, color, channel);
}

uint32_t QVVOffscreenCursor::GrayOf(const QVRGBColor& color) const {
  const int32_t c = m_layout.ChannelBytes;
  const double max = SampleMaximum(c);
  const double luminance =
      (0.298912 * FromFullScale(color.GetRed(), c) + 0.586611 * FromFullScale(color.GetGreen(), c) +
       0.114478 * FromFullScale(color.GetBlue(), c)) /
      max;
  return static_cast<uint32_t>(max * std::clamp(luminance, 0.0, 1.0) + 0.50000001);
}

void QVVOffscreenCursor::FillArea(const SRect& local, const QVRGBColor& color, const QVChannel* channel) {
  const int32_t format = m_layout.ChannelOrder;
  if (channel == nullptr || (format & 1) == 0) {
    FillAreaPlain(local, color);
    return;
  }
  if ((format & 0x70) == 0x40) return;
  const int32_t c = m_layout.ChannelBytes;
  const uint32_t fill = FromFullScale(channel->GetRaw(), c);
  if ((format & 0x70) == 0) {
    // A mask takes the opacity as its alpha: one value repeated over the plane.
    uint8_t alphaPixel[4];
    StoreSample(alphaPixel, fill, c);
    FillPlane(AreaStart(local, 0, m_layout.OffsetAlphaPixelBytes, m_layout.OffsetAlphaRowBytes),
              m_layout.OffsetAlphaRowBytes, local.GetHeight(), local.GetWidth(), alphaPixel, c);
    return;
  }
  const uint32_t gray = GrayOf(color);
  const uint32_t blue = FromFullScale(color.GetBlue(), c);
  const uint32_t green = FromFullScale(color.GetGreen(), c);
  const uint32_t red = FromFullScale(color.GetRed(), c);
  // The pixel blends work on the current addresses: walk them over the area, then put
  // the cursor's own back.
  uint8_t* const savedAlpha = m_alpha;
  uint8_t* const savedColor = m_color;
  for (int32_t y = local.top; y < local.bottom; ++y) {
    for (int32_t x = local.left; x < local.right; ++x) {
      SetPointers(x, y);
      if ((format & 0x70) == 0x10) {
        BlendValue(fill, gray);
      } else {
        BlendColor(fill, blue, green, red);
      }
    }
  }
  m_alpha = savedAlpha;
  m_color = savedColor;
}

uint8_t* QVVOffscreenCursor::AreaStart(const SRect& local, int32_t planeOffset, int32_t pixelBytes,
                                       int32_t rowBytes) const {
  return m_blockData + planeOffset + static_cast<ptrdiff_t>(local.top) * rowBytes +
         static_cast<ptrdiff_t>(local.left) * pixelBytes;
}

void QVVOffscreenCursor::FillAreaPlain(const SRect& local, const QVRGBColor& color) {
  const SBlockLayout& l = m_layout;
  const int32_t c = l.ChannelBytes;
  const uint32_t max = SampleMaximum(c);
  const int32_t kind = l.ChannelOrder & 0x70;
  if (local.IsEmpty()) return;
  if (l.ChannelOrder & 1) {
    uint8_t alphaPixel[4];
    StoreSample(alphaPixel, max, c);
    FillPlane(AreaStart(local, 0, l.OffsetAlphaPixelBytes, l.OffsetAlphaRowBytes), l.OffsetAlphaRowBytes,
              local.GetHeight(), local.GetWidth(), alphaPixel, c);
  }
  if (kind == 0) return;
  // A gray pixel is one sample; colour and CMYK pixels are four, the last one full scale.
  uint8_t colorPixel[16];
  const uint32_t values[4] = {kind == 0x10 ? GrayOf(color) : FromFullScale(color.GetBlue(), c),
                              FromFullScale(color.GetGreen(), c), FromFullScale(color.GetRed(), c), max};
  const int32_t samples = kind == 0x10 ? 1 : 4;
  for (int32_t k = 0; k < samples; ++k) StoreSample(colorPixel + k * c, values[k], c);
  FillPlane(AreaStart(local, l.OffsetImageBlockBytes, l.OffsetImagePixelBytes, l.OffsetImageRowBytes),
            l.OffsetImageRowBytes, local.GetHeight(), local.GetWidth(), colorPixel, samples * c);
}

}  // namespace Quivane
