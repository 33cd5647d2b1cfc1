#pragma once

#include <array>
#include <cstdint>

#include "raster/QVChannel.h"

namespace Quivane {

class QVRGBColor;

// The four bevel shades of a base colour: [0] top highlight, [1] left highlight,
// [2] right shadow, [3] bottom shadow (the order raised frames paint their edges in).
using QVBevelShades = std::array<QVRGBColor, 4>;

// An RGB colour of three channels; black by default. Opacity is never part of it.
// The colour arithmetic works on the 8-bit values of the channels with truncating integer
// division and stores its results through the 8-bit setter, so results have 8-bit
// precision whatever the depth of the inputs.
class QVRGBColor {
 public:
  QVRGBColor() = default;
  // Components of `depth` bits, as SetBits.
  QVRGBColor(uint32_t r, uint32_t g, uint32_t b, int depth) { SetBits(r, g, b, depth); }

  // Named makers for the three fixed depths (see QVChannel for why not constructors).
  static QVRGBColor From8(uint8_t r, uint8_t g, uint8_t b);
  static QVRGBColor From16(uint16_t r, uint16_t g, uint16_t b);
  static QVRGBColor FromRaw(uint32_t r, uint32_t g, uint32_t b);

  void Set8(uint8_t r, uint8_t g, uint8_t b);
  void Set16(uint16_t r, uint16_t g, uint16_t b);
  void SetRaw(uint32_t r, uint32_t g, uint32_t b);
  // QVException 2 for a depth outside 1..32 or a component with bits above the depth.
  void SetBits(uint32_t r, uint32_t g, uint32_t b, int depth);

  uint32_t GetRed() const { return m_red.GetRaw(); }
  uint32_t GetGreen() const { return m_green.GetRaw(); }
  uint32_t GetBlue() const { return m_blue.GetRaw(); }
  uint8_t GetRed8() const { return m_red.Get8(); }
  uint8_t GetGreen8() const { return m_green.Get8(); }
  uint8_t GetBlue8() const { return m_blue.Get8(); }
  uint16_t GetRed16() const { return m_red.Get16(); }
  uint16_t GetGreen16() const { return m_green.Get16(); }
  uint16_t GetBlue16() const { return m_blue.Get16(); }
  uint32_t GetRedBits(int depth) const { return m_red.GetBits(depth); }
  uint32_t GetGreenBits(int depth) const { return m_green.GetBits(depth); }
  uint32_t GetBlueBits(int depth) const { return m_blue.GetBits(depth); }

  // Compares the raw values: the same 8-bit colour set at depth 8 and as raw values differs.
  bool IsEqual(const QVRGBColor& other) const;

  // Per channel (w × a + (255 − w) × b) / 255: the weight belongs to `a`.
  static QVRGBColor Mix(const QVRGBColor& a, const QVRGBColor& b, uint8_t weight);
  static QVRGBColor MixHalf(const QVRGBColor& a, const QVRGBColor& b) { return Mix(a, b, 128); }
  static QVRGBColor MixFixed96(const QVRGBColor& a, const QVRGBColor& b) { return Mix(a, b, 96); }
  // `c` mixed with `other`, `c` taking the channel's 8-bit value as its weight.
  static QVRGBColor MixByChannel(const QVRGBColor& c, const QVRGBColor& other, const QVChannel& channel);
  static QVBevelShades Shade(const QVRGBColor& base);
  // A quarter of the way to white: per channel (192 × c + 63 × 255) / 255.
  static QVRGBColor Lighten(const QVRGBColor& c);
  // An eighth of the way to white: per channel (224 × c + 31 × 255) / 255.
  static QVRGBColor LightenSlightly(const QVRGBColor& c);

 private:
  QVChannel m_red;
  QVChannel m_green;
  QVChannel m_blue;
};

}  // namespace Quivane
