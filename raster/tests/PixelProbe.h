#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "raster/QVVOffscreen.h"

namespace Quivane {

// Reads pixels of byte-sample offscreens straight from block memory, independently of
// the accessor the routines under test write through.
class PixelProbe {
 public:
  explicit PixelProbe(QVVOffscreen& image) : m_image(image), m_layout(image.GetBlockData()) {}

  // The alpha sample at the channel width; the fill alpha for a block without memory.
  uint32_t Alpha(int32_t x, int32_t y) const {
    return Read(x, y, (y & 255) * m_layout.OffsetAlphaRowBytes + (x & 255) * m_layout.OffsetAlphaPixelBytes);
  }
  // Image-plane sample `k` of the pixel; only for blocks with memory.
  uint32_t Image(int32_t x, int32_t y, int32_t k) const {
    return Read(x, y,
                m_layout.OffsetImageBlockBytes + (y & 255) * m_layout.OffsetImageRowBytes +
                    (x & 255) * m_layout.OffsetImagePixelBytes + k * m_layout.ChannelBytes);
  }
  // Rows of the area with '#' where the alpha is not 0, '.' elsewhere.
  std::vector<std::string> Mask(const SRect& area) const {
    std::vector<std::string> rows;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      std::string row;
      for (int32_t x = area.left; x < area.right; ++x) row += Alpha(x, y) != 0 ? '#' : '.';
      rows.push_back(row);
    }
    return rows;
  }
  int32_t BlocksWithMemory() const {
    int32_t count = 0;
    for (int32_t i = 0; i < m_image.GetBlockCount(); ++i) count += m_image.HasBlockMemory(i) ? 1 : 0;
    return count;
  }

 private:
  uint32_t Read(int32_t x, int32_t y, int32_t offset) const {
    const int32_t index = m_image.GetBlockIndex(x, y);
    const uint8_t* bytes = m_image.LockBlock(index, false, nullptr);
    if (bytes == nullptr) return m_image.GetFillAlpha();
    uint32_t value = 0;
    if (m_layout.ChannelBytes == 1) {
      value = bytes[offset];
    } else if (m_layout.ChannelBytes == 2) {
      uint16_t narrow;
      std::memcpy(&narrow, bytes + offset, 2);
      value = narrow;
    } else {
      std::memcpy(&value, bytes + offset, 4);
    }
    m_image.UnlockBlock(index, false);
    return value;
  }

  QVVOffscreen& m_image;
  SBlockLayout m_layout;
};

}  // namespace Quivane
