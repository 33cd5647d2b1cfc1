#include "raster/tone/TonePixelWriter.h"

#include <algorithm>
#include <cstring>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

TonePixelWriter::TonePixelWriter(QVVOffscreenAccessor& destination)
    : m_destination(destination),
      m_type(destination.GetOffscreen() != nullptr ? destination.GetOffscreen()->GetPixelFormat() & 0xF0 : 0),
      m_channelBytes(destination.GetChannelBytes()),
      m_colorCount(destination.GetLayout().ChannelImageCount),
      m_blockMask(destination.GetLayout().HorizontalBlockWide - 1),
      m_blockRowMask(destination.GetLayout().VerticalBlockWide - 1),
      m_alphaRowBytes(destination.GetAlphaRowBytes()),
      m_alphaStep(destination.GetAlphaStep()),
      m_colorStep(destination.GetPixelStep()) {
  if (m_type == 0x20) m_colorCount = std::min(m_colorCount, 3);
}

bool TonePixelWriter::Seek(int32_t x, int32_t y) {
  m_x = x;
  m_y = y;
  if (m_destination.MoveTo(x, y) == 0) {
    m_alpha = nullptr;
    m_color = nullptr;
    return false;
  }
  m_alpha = m_destination.GetAlpha();
  m_color = m_destination.GetPixel();
  return true;
}

bool TonePixelWriter::HasColor() const { return m_type != 0 && m_colorCount > 0 && m_color != nullptr; }

void TonePixelWriter::Store(uint8_t* at, uint32_t value) const {
  if (m_channelBytes == 1) {
    *at = static_cast<uint8_t>(value >> 8);
  } else {
    const auto wide = static_cast<uint16_t>(value);
    std::memcpy(at, &wide, 2);
  }
}

void TonePixelWriter::WriteWide(uint32_t value, uint32_t alpha) {
  alpha = std::min<uint32_t>(alpha, 65535);
  value = std::min<uint32_t>(value, 65535);
  if (m_type == 0) {
    // The single channel holds the ink: (maximum - v) x alpha / maximum at the channel's width.
    if (m_channelBytes == 1) {
      *m_alpha = static_cast<uint8_t>((255 - (value >> 8)) * (alpha >> 8) / 255);
    } else {
      const auto ink = static_cast<uint16_t>((65535 - value) * uint64_t{alpha} / 65535);
      std::memcpy(m_alpha, &ink, 2);
    }
    return;
  }
  Store(m_alpha, alpha);
  if (m_color == nullptr) return;
  for (int32_t channel = 0; channel < m_colorCount; ++channel)
    Store(m_color + channel * m_channelBytes, value);
}

}  // namespace Quivane
