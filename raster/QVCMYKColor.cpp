#include "raster/QVCMYKColor.h"

#include "foundation/QVException.h"

namespace Quivane {

QVCMYKColor QVCMYKColor::From8(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
  QVCMYKColor color;
  color.Set8(c, m, y, k);
  return color;
}

QVCMYKColor QVCMYKColor::FromRaw(uint32_t c, uint32_t m, uint32_t y, uint32_t k) {
  QVCMYKColor color;
  color.SetRaw(c, m, y, k);
  return color;
}

void QVCMYKColor::Set8(uint8_t c, uint8_t m, uint8_t y, uint8_t k) {
  m_cyan.Set8(c);
  m_magenta.Set8(m);
  m_yellow.Set8(y);
  m_black.Set8(k);
}

void QVCMYKColor::Set16(uint16_t c, uint16_t m, uint16_t y, uint16_t k) {
  m_cyan.Set16(c);
  m_magenta.Set16(m);
  m_yellow.Set16(y);
  m_black.Set16(k);
}

void QVCMYKColor::SetRaw(uint32_t c, uint32_t m, uint32_t y, uint32_t k) {
  m_cyan.SetRaw(c);
  m_magenta.SetRaw(m);
  m_yellow.SetRaw(y);
  m_black.SetRaw(k);
}

void QVCMYKColor::SetBits(uint32_t c, uint32_t m, uint32_t y, uint32_t k, int depth) {
  // All four are checked before any is stored, so a bad component changes nothing.
  const QVChannel cyan = QVChannel::FromBits(c, depth);
  const QVChannel magenta = QVChannel::FromBits(m, depth);
  const QVChannel yellow = QVChannel::FromBits(y, depth);
  const QVChannel black = QVChannel::FromBits(k, depth);
  m_cyan = cyan;
  m_magenta = magenta;
  m_yellow = yellow;
  m_black = black;
}

const QVChannel& QVCMYKColor::GetChannel(int position) const {
  switch (position) {
    case 0:
      return m_cyan;
    case 1:
      return m_magenta;
    case 2:
      return m_yellow;
    case 3:
      return m_black;
    default:
      ThrowQVException(2);
  }
}

bool QVCMYKColor::operator==(const QVCMYKColor& other) const {
  return m_cyan.IsEqual(other.m_cyan) && m_magenta.IsEqual(other.m_magenta) &&
         m_yellow.IsEqual(other.m_yellow) && m_black.IsEqual(other.m_black);
}

}  // namespace Quivane
