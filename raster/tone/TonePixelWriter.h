#pragma once

#include <cstdint>

namespace Quivane {

class QVVOffscreenAccessor;

// Writes tone pixels along a row of a destination opened for writing, stepping the pixel
// addresses itself and re-seeking only at block edges. Values and alphas are given at 16 bits
// (0 black to 65535 white); 8-bit destinations take their top byte.
class TonePixelWriter {
 public:
  explicit TonePixelWriter(QVVOffscreenAccessor& destination);

  // Places the writer on (x, y); false when the pixel lies outside the access.
  bool Seek(int32_t x, int32_t y);
  void Next() {
    ++m_x;
    if ((m_x & m_blockMask) == 0) {
      Seek(m_x, m_y);
      return;
    }
    if (m_alpha != nullptr) m_alpha += m_alphaStep;
    if (m_color != nullptr) m_color += m_colorStep;
  }
  // Value v and alpha at the current pixel.
  void Write(uint32_t value, uint32_t alpha) {
    if (m_alpha == nullptr) return;
    if (m_type == 0 && m_channelBytes == 1 && value <= 65535 && alpha <= 65535) {
      *m_alpha = static_cast<uint8_t>((255 - (value >> 8)) * (alpha >> 8) / 255);
      return;
    }
    WriteWide(value, alpha);
  }
  // Opaque paper or full ink.
  void WriteOpaque(bool black) { Write(black ? 0 : 65535, 65535); }
  void WriteInk() { Write(0, 65535); }

  // True when the destination has colour samples at the current pixel.
  bool HasColor() const;
  // One-byte single-channel destinations take ink as a plain byte per pixel.
  bool IsByteInk() const { return m_type == 0 && m_channelBytes == 1; }
  uint8_t* GetAlpha() const { return m_alpha; }
  int32_t GetAlphaStep() const { return m_alphaStep; }
  int32_t GetAlphaRowBytes() const { return m_alphaRowBytes; }
  // The first column past the block of column x, and the first row past the block of row y.
  int32_t BlockEnd(int32_t x) const { return (x | m_blockMask) + 1; }
  int32_t BlockBottom(int32_t y) const { return (y | m_blockRowMask) + 1; }

 private:
  void Store(uint8_t* at, uint32_t value) const;
  void WriteWide(uint32_t value, uint32_t alpha);

  QVVOffscreenAccessor& m_destination;
  int32_t m_type;
  int32_t m_channelBytes;
  int32_t m_colorCount;
  int32_t m_blockMask;
  int32_t m_blockRowMask;
  int32_t m_alphaRowBytes;
  int32_t m_x = 0;
  int32_t m_y = 0;
  uint8_t* m_alpha = nullptr;
  uint8_t* m_color = nullptr;
  int32_t m_alphaStep;
  int32_t m_colorStep;
};

}  // namespace Quivane
