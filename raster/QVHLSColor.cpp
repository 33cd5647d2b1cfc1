#include "raster/QVHLSColor.h"

namespace Quivane {

void QVHLSColor::Set16(uint16_t hue, uint16_t lightness, uint16_t saturation) {
  m_hue.Set16(hue);
  m_lightness.Set16(lightness);
  m_saturation.Set16(saturation);
}

void QVHLSColor::SetRaw(uint32_t hue, uint32_t lightness, uint32_t saturation) {
  m_hue.SetRaw(hue);
  m_lightness.SetRaw(lightness);
  m_saturation.SetRaw(saturation);
}

void QVHLSColor::SetBits(uint32_t hue, uint32_t lightness, uint32_t saturation, int depth) {
  // All three are checked before any is stored, so a bad value changes nothing.
  const QVChannel h = QVChannel::FromBits(hue, depth);
  const QVChannel l = QVChannel::FromBits(lightness, depth);
  const QVChannel s = QVChannel::FromBits(saturation, depth);
  m_hue = h;
  m_lightness = l;
  m_saturation = s;
}

}  // namespace Quivane
