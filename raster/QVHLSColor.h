#pragma once

#include <cstdint>

#include "raster/QVChannel.h"

namespace Quivane {

// A colour of the hue-lightness-saturation model, kept like QVRGBColor as three channels
// (hue, lightness, saturation in that order). The conversions to and from RGB belong to the
// colour-selection code that uses it.
class QVHLSColor {
 public:
  QVHLSColor() = default;
  // Raw 32-bit channel values.
  QVHLSColor(uint32_t hue, uint32_t lightness, uint32_t saturation) { SetRaw(hue, lightness, saturation); }
  // Values of `depth` bits, as SetBits.
  QVHLSColor(uint32_t hue, uint32_t lightness, uint32_t saturation, int depth) {
    SetBits(hue, lightness, saturation, depth);
  }

  void Set16(uint16_t hue, uint16_t lightness, uint16_t saturation);
  void SetRaw(uint32_t hue, uint32_t lightness, uint32_t saturation);
  // QVException 2 for a depth outside 1..32 or a value with bits above the depth; then
  // nothing is changed.
  void SetBits(uint32_t hue, uint32_t lightness, uint32_t saturation, int depth);

  uint32_t GetHue() const { return m_hue.GetRaw(); }
  uint32_t GetLightness() const { return m_lightness.GetRaw(); }
  uint32_t GetSaturation() const { return m_saturation.GetRaw(); }
  uint16_t GetSaturation16() const { return m_saturation.Get16(); }
  uint32_t GetHueBits(int depth) const { return m_hue.GetBits(depth); }
  uint32_t GetLightnessBits(int depth) const { return m_lightness.GetBits(depth); }
  uint32_t GetSaturationBits(int depth) const { return m_saturation.GetBits(depth); }
  uint16_t GetHue16() const { return m_hue.Get16(); }
  uint16_t GetLightness16() const { return m_lightness.Get16(); }

  // Compares the raw values of the three channels.
  bool IsEqual(const QVHLSColor& other) const {
    return m_hue.IsEqual(other.m_hue) && m_lightness.IsEqual(other.m_lightness) &&
           m_saturation.IsEqual(other.m_saturation);
  }

 private:
  QVChannel m_hue;
  QVChannel m_lightness;
  QVChannel m_saturation;
};

}  // namespace Quivane
