#include "color/QVHSVColor.h"

namespace Quivane {

QVHSVColor::QVHSVColor(uint32_t hue, uint32_t saturation, uint32_t value, int depth)
    : m_hue(QVChannel::FromBits(hue, depth)),
      m_saturation(QVChannel::FromBits(saturation, depth)),
      m_value(QVChannel::FromBits(value, depth)) {}

void QVHSVColor::Set16(uint16_t hue, uint16_t saturation, uint16_t value) {
  m_hue.Set16(hue);
  m_saturation.Set16(saturation);
  m_value.Set16(value);
}

void QVHSVColor::SetRaw(uint32_t hue, uint32_t saturation, uint32_t value) {
  m_hue.SetRaw(hue);
  m_saturation.SetRaw(saturation);
  m_value.SetRaw(value);
}

bool QVHSVColor::IsEqual(const QVHSVColor& other) const {
  return m_hue.IsEqual(other.m_hue) && m_saturation.IsEqual(other.m_saturation) &&
         m_value.IsEqual(other.m_value);
}

}  // namespace Quivane
