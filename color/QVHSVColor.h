#pragma once

#include <cstdint>

#include "raster/QVChannel.h"

namespace Quivane {

// A colour of the hue-saturation-value model, kept like QVRGBColor as three channels. The
// hue's 16-bit range 0..65535 stands for 0..360 degrees.
class QVHSVColor {
 public:
  QVHSVColor() = default;
  // Raw 32-bit channel values.
  QVHSVColor(uint32_t hue, uint32_t saturation, uint32_t value) { SetRaw(hue, saturation, value); }
  // Values of `depth` bits, as QVChannel::SetBits.
  QVHSVColor(uint32_t hue, uint32_t saturation, uint32_t value, int depth);

  void Set16(uint16_t hue, uint16_t saturation, uint16_t value);
  void SetRaw(uint32_t hue, uint32_t saturation, uint32_t value);

  uint32_t GetHue() const { return m_hue.GetRaw(); }
  uint32_t GetSaturation() const { return m_saturation.GetRaw(); }
  uint32_t GetValue() const { return m_value.GetRaw(); }
  uint16_t GetHue16() const { return m_hue.Get16(); }
  uint16_t GetSaturation16() const { return m_saturation.Get16(); }
  uint16_t GetValue16() const { return m_value.Get16(); }
  uint32_t GetValueBits(int depth) const { return m_value.GetBits(depth); }

  // Compares the raw values of the three channels.
  bool IsEqual(const QVHSVColor& other) const;

 private:
  QVChannel m_hue;
  QVChannel m_saturation;
  QVChannel m_value;
};

}  // namespace Quivane
