#include "raster/QVRGBColor.h"

namespace Quivane {
namespace {

uint8_t MixByte(uint32_t a, uint32_t b, uint32_t weight) {
  return static_cast<uint8_t>((weight * a + (255 - weight) * b) / 255);
}

// Luma weights of 0.299, 0.587 and 0.114 in 16-bit fixed point.
uint32_t Luminance8(const QVRGBColor& c) {
  return (c.GetRed8() * 19595u + c.GetGreen8() * 38470u + c.GetBlue8() * 7471u) >> 16;
}

}  // namespace

QVRGBColor QVRGBColor::From8(uint8_t r, uint8_t g, uint8_t b) {
  QVRGBColor color;
  color.Set8(r, g, b);
  return color;
}

QVRGBColor QVRGBColor::From16(uint16_t r, uint16_t g, uint16_t b) {
  QVRGBColor color;
  color.Set16(r, g, b);
  return color;
}

QVRGBColor QVRGBColor::FromRaw(uint32_t r, uint32_t g, uint32_t b) {
  QVRGBColor color;
  color.SetRaw(r, g, b);
  return color;
}

void QVRGBColor::Set8(uint8_t r, uint8_t g, uint8_t b) {
  m_red.Set8(r);
  m_green.Set8(g);
  m_blue.Set8(b);
}

void QVRGBColor::Set16(uint16_t r, uint16_t g, uint16_t b) {
  m_red.Set16(r);
  m_green.Set16(g);
  m_blue.Set16(b);
}

void QVRGBColor::SetRaw(uint32_t r, uint32_t g, uint32_t b) {
  m_red.SetRaw(r);
  m_green.SetRaw(g);
  m_blue.SetRaw(b);
}

void QVRGBColor::SetBits(uint32_t r, uint32_t g, uint32_t b, int depth) {
  // All three are checked before any is stored, so a bad component changes nothing.
  const QVChannel red = QVChannel::FromBits(r, depth);
  const QVChannel green = QVChannel::FromBits(g, depth);
  const QVChannel blue = QVChannel::FromBits(b, depth);
  m_red = red;
  m_green = green;
  m_blue = blue;
}

bool QVRGBColor::IsEqual(const QVRGBColor& other) const {
  return m_red.IsEqual(other.m_red) && m_green.IsEqual(other.m_green) && m_blue.IsEqual(other.m_blue);
}

QVRGBColor QVRGBColor::Mix(const QVRGBColor& a, const QVRGBColor& b, uint8_t weight) {
  return From8(MixByte(a.GetRed8(), b.GetRed8(), weight), MixByte(a.GetGreen8(), b.GetGreen8(), weight),
               MixByte(a.GetBlue8(), b.GetBlue8(), weight));
}

QVRGBColor QVRGBColor::MixByChannel(const QVRGBColor& c, const QVRGBColor& other, const QVChannel& channel) {
  return Mix(c, other, channel.Get8());
}

QVBevelShades QVRGBColor::Shade(const QVRGBColor& base) {
  QVRGBColor light = From8(255, 255, 255);
  QVRGBColor dark;
  uint8_t rightShadowWeight = 224;
  uint8_t bottomShadowWeight = 192;
  const uint32_t luminance = Luminance8(base);
  // White highlights vanish on a very light base and black shadows on a very dark one,
  // so those take a grey instead; on a dark base the stronger shadow moves to the bottom.
  if (luminance > 224) {
    light = From8(160, 160, 160);
  } else if (luminance < 32) {
    dark = From8(96, 96, 96);
    rightShadowWeight = 192;
    bottomShadowWeight = 224;
  }
  return {Mix(base, light, 192), Mix(base, light, 224), Mix(base, dark, rightShadowWeight),
          Mix(base, dark, bottomShadowWeight)};
}

QVRGBColor QVRGBColor::Lighten(const QVRGBColor& c) { return Mix(c, From8(255, 255, 255), 192); }

QVRGBColor QVRGBColor::LightenSlightly(const QVRGBColor& c) { return Mix(c, From8(255, 255, 255), 224); }

}  // namespace Quivane
