#include "color/ColorConversions.h"

#include <algorithm>
#include <cmath>

#include "color/QVColorManagement.h"

namespace Quivane {

namespace {

constexpr double kHueUnitsPerDegree = 182.04166666666666;
constexpr double kDegreesPerHueUnit = 0.005493247882810712;

uint16_t Truncate16(double x) { return static_cast<uint16_t>(x); }

// The hue of 0..360 degrees from the sector position of the RGB-to-HSV and -HLS formulas.
uint16_t HueUnits(double sector) {
  double degrees = sector * 60;
  if (degrees < 0) degrees += 360;
  return Truncate16(degrees * kHueUnitsPerDegree);
}

struct SUnitRGB {
  double r, g, b, max, min;
};

SUnitRGB UnitRGB(const QVRGBColor& rgb) {
  SUnitRGB u{rgb.GetRed16() / 65535.0, rgb.GetGreen16() / 65535.0, rgb.GetBlue16() / 65535.0, 0, 0};
  u.max = std::max({u.r, u.g, u.b});
  u.min = std::min({u.r, u.g, u.b});
  return u;
}

// One channel of HLSToRGB at the hue position x; m2 >= m1 always holds.
uint64_t HLSChannel(uint64_t m1, uint64_t m2, int64_t x) {
  if (x < 10922) return m1 + ((m2 - m1) * x + 5461) / 10922;
  if (x < 32767) return m2;
  if (x < 43690) return m1 + ((m2 - m1) * (43690 - x) + 5461) / 10922;
  return m1;
}

double LabInverse(double t) {
  constexpr double kEdge = 6.0 / 29.0;
  return t > kEdge ? t * t * t : 3 * kEdge * kEdge * (t - 4.0 / 29.0);
}

uint8_t Gamma8(double linear) {
  if (linear <= 0) return 0;
  const double v = (std::pow(linear, 1 / 2.4) * 1.055 - 0.055) * 255;
  return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

double LabAxis(int16_t v) { return v < 0 ? v * 100 / 12800.0 : v * 100 / 12700.0; }

}  // namespace

QVHSVColor RGBToHSV(const QVRGBColor& rgb) {
  const SUnitRGB u = UnitRGB(rgb);
  QVHSVColor hsv;
  if (u.max == 0) return hsv;
  const double s = (u.max - u.min) * 65535 / u.max;
  uint16_t hue = 0;
  if (s != 0) {
    const double d = u.max - u.min;
    double h = 0;
    // Where several channels share the maximum, the later test wins: blue, then green.
    if (u.r == u.max) h = (u.g - u.b) / d;
    if (u.g == u.max) h = (u.b - u.r) / d + 2;
    if (u.b == u.max) h = (u.r - u.g) / d + 4;
    hue = HueUnits(h);
  }
  hsv.Set16(hue, Truncate16(s), Truncate16(u.max * 65535));
  return hsv;
}

QVRGBColor HSVToRGB(const QVHSVColor& hsv) {
  double hue = hsv.GetHue16() * kDegreesPerHueUnit;
  const double s = std::clamp(hsv.GetSaturation16() / 65535.0, 0.0, 1.0);
  const double v = std::clamp(hsv.GetValue16() / 65535.0, 0.0, 1.0);
  if (hue >= 360) hue = 359;
  hue = std::fmod(hue, 360);
  if (hue < 0) hue += 360;
  hue /= 60;
  const int sector = static_cast<int>(hue);
  const double f = hue - sector;
  const double p = (1 - s) * v;
  const double q = (1 - f * s) * v;
  const double t = (1 - (1 - f) * s) * v;
  double r = 0, g = 0, b = 0;
  switch (sector) {
    case 0:
      r = v, g = t, b = p;
      break;
    case 1:
      r = q, g = v, b = p;
      break;
    case 2:
      r = p, g = v, b = t;
      break;
    case 3:
      r = p, g = q, b = v;
      break;
    case 4:
      r = t, g = p, b = v;
      break;
    case 5:
      r = v, g = p, b = q;
      break;
    default:
      break;
  }
  return QVRGBColor::From16(Truncate16(r * 65535), Truncate16(g * 65535), Truncate16(b * 65535));
}

QVHLSColor RGBToHLS(const QVRGBColor& rgb) {
  const SUnitRGB u = UnitRGB(rgb);
  const double l = (u.max + u.min) * 0.5;
  const double d = u.max - u.min;
  QVHLSColor hls;
  if (d == 0) {
    hls.Set16(0, Truncate16(l * 65535), 0);
    return hls;
  }
  const double s = l <= 0.5 ? d / (u.max + u.min) : d / (2 - u.max - u.min);
  const double rc = (u.max - u.r) / d;
  const double gc = (u.max - u.g) / d;
  const double bc = (u.max - u.b) / d;
  // Red is tested first here, unlike in RGBToHSV.
  double h = 0;
  if (u.r == u.max)
    h = bc - gc;
  else if (u.g == u.max)
    h = 2 + rc - bc;
  else
    h = 4 + gc - rc;
  hls.Set16(HueUnits(h), Truncate16(l * 65535), Truncate16(s * 65535));
  return hls;
}

QVRGBColor HLSToRGB(const QVHLSColor& hls) {
  const uint64_t h = hls.GetHue16();
  const uint64_t l = hls.GetLightness16();
  const uint64_t s = hls.GetSaturation16();
  const uint64_t m2 = l <= 32767 ? ((s + 65535) * l + 32767) / 65535 : s + l - (s * l + 32767) / 65535;
  const uint64_t m1 = 2 * l - m2;
  int64_t redHue = static_cast<int64_t>(h) + 21845;
  if (redHue > 65535) redHue -= 65535;
  int64_t blueHue = static_cast<int64_t>(h) - 21845;
  if (blueHue < 0) blueHue += 65535;
  const auto channel = [&](int64_t x) {
    return static_cast<uint16_t>(std::min<uint64_t>(HLSChannel(m1, m2, x), 65535));
  };
  return QVRGBColor::From16(channel(redHue), channel(static_cast<int64_t>(h)), channel(blueHue));
}

QVHLSColor HSVToHLS(const QVHSVColor& hsv) {
  const QVHLSColor hls = RGBToHLS(HSVToRGB(hsv));
  return QVHLSColor(hsv.GetHue(), hls.GetLightness(), hls.GetSaturation());
}

QVHSVColor HLSToHSV(const QVHLSColor& hls) {
  const QVHSVColor hsv = RGBToHSV(HLSToRGB(hls));
  return QVHSVColor(hls.GetHue(), hsv.GetSaturation(), hsv.GetValue());
}

QVCMYKColor RGBToCMYK(const QVRGBColor& rgb, std::shared_ptr<QVColorManagement> colorManagement) {
  QVCMYKColor cmyk;
  if (colorManagement) colorManagement->RGBToCMYK(cmyk, rgb);
  return cmyk;
}

QVRGBColor CMYKToRGB(const QVCMYKColor& cmyk, std::shared_ptr<QVColorManagement> colorManagement) {
  QVRGBColor rgb;
  if (colorManagement) colorManagement->CMYKToRGB(rgb, cmyk);
  return rgb;
}

QVRGBColor LabToRGB(uint16_t lightness, int16_t a, int16_t b) {
  const double fy = (lightness * 100 / 10000.0 + 16) / 116;
  const double fx = LabAxis(a) / 500 + fy;
  const double fz = fy - LabAxis(b) / 200;
  const double x = LabInverse(fx) * 0.9504;
  const double y = LabInverse(fy);
  const double z = LabInverse(fz) * 1.0888;
  return QVRGBColor::From8(Gamma8(3.241 * x - 1.5374 * y - 0.4986 * z),
                           Gamma8(-0.9692 * x + 1.876 * y + 0.0416 * z),
                           Gamma8(0.0556 * x - 0.204 * y + 1.057 * z));
}

}  // namespace Quivane
