#pragma once

#include <cstdint>

#include "raster/QVChannel.h"

namespace Quivane {

// A four-channel colour (cyan, magenta, yellow, black), the CMYK sibling of QVRGBColor;
// all channels 0 by default. A plain value: copies take the four raw channel values.
class QVCMYKColor {
 public:
  QVCMYKColor() = default;
  // Components of `depth` bits, as SetBits.
  QVCMYKColor(uint32_t c, uint32_t m, uint32_t y, uint32_t k, int depth) { SetBits(c, m, y, k, depth); }

  // Named makers for the fixed depths (four integers alone would be ambiguous).
  static QVCMYKColor From8(uint8_t c, uint8_t m, uint8_t y, uint8_t k);
  static QVCMYKColor FromRaw(uint32_t c, uint32_t m, uint32_t y, uint32_t k);

  void Set8(uint8_t c, uint8_t m, uint8_t y, uint8_t k);
  void Set16(uint16_t c, uint16_t m, uint16_t y, uint16_t k);
  void SetRaw(uint32_t c, uint32_t m, uint32_t y, uint32_t k);
  // Depths 8, 16 and 32 act as the fixed setters; other depths repeat each value across
  // its channel. QVException 2 for a depth outside 1..32 or a component above its depth,
  // with nothing stored.
  void SetBits(uint32_t c, uint32_t m, uint32_t y, uint32_t k, int depth);

  uint32_t GetCyan() const { return m_cyan.GetRaw(); }
  uint32_t GetMagenta() const { return m_magenta.GetRaw(); }
  uint32_t GetYellow() const { return m_yellow.GetRaw(); }
  uint32_t GetBlack() const { return m_black.GetRaw(); }
  uint8_t GetCyan8() const { return m_cyan.Get8(); }
  uint8_t GetMagenta8() const { return m_magenta.Get8(); }
  uint8_t GetYellow8() const { return m_yellow.Get8(); }
  uint8_t GetBlack8() const { return m_black.Get8(); }
  uint16_t GetCyan16() const { return m_cyan.Get16(); }
  uint16_t GetMagenta16() const { return m_magenta.Get16(); }
  uint16_t GetYellow16() const { return m_yellow.Get16(); }
  uint16_t GetBlack16() const { return m_black.Get16(); }
  uint32_t GetCyanBits(int depth) const { return m_cyan.GetBits(depth); }
  uint32_t GetMagentaBits(int depth) const { return m_magenta.GetBits(depth); }
  uint32_t GetYellowBits(int depth) const { return m_yellow.GetBits(depth); }
  uint32_t GetBlackBits(int depth) const { return m_black.GetBits(depth); }

  // Channels by position (0 cyan .. 3 black), for code that treats three- and four-channel
  // colours alike; QVException 2 for another position.
  const QVChannel& GetChannel(int position) const;

  bool operator==(const QVCMYKColor& other) const;

 private:
  QVChannel m_cyan;
  QVChannel m_magenta;
  QVChannel m_yellow;
  QVChannel m_black;
};

}  // namespace Quivane
