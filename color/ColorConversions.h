#pragma once

#include <cstdint>
#include <memory>

#include "color/QVHSVColor.h"
#include "raster/QVCMYKColor.h"
#include "raster/QVHLSColor.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVColorManagement;

// Conversions between the colour forms. Inputs are read at 16 bits and results written at
// 16 bits (LabToRGB at 8), so a converted colour keeps 16 significant bits per channel.
// Their arithmetic, truncations included, is what colour controls and stored colours rely
// on to give the same values everywhere.
QVHSVColor RGBToHSV(const QVRGBColor& rgb);
// A hue of 360 degrees (65535) counts as 359, so it lands near the end of the last sector
// rather than on pure red.
QVRGBColor HSVToRGB(const QVHSVColor& hsv);
QVHLSColor RGBToHLS(const QVRGBColor& rgb);
// Integer arithmetic throughout.
QVRGBColor HLSToRGB(const QVHLSColor& hls);
// Through RGB; the result keeps the source's raw hue, so greys keep the hue the user chose.
QVHLSColor HSVToHLS(const QVHSVColor& hsv);
QVHSVColor HLSToHSV(const QVHLSColor& hls);
// Through the colour management's conversion; all zeros (black) without one, or when it
// has no translation for the direction.
QVCMYKColor RGBToCMYK(const QVRGBColor& rgb, std::shared_ptr<QVColorManagement> colorManagement);
QVRGBColor CMYKToRGB(const QVCMYKColor& cmyk, std::shared_ptr<QVColorManagement> colorManagement);
// CIE L*a*b* (lightness 0..10000 for 0..100, a and b -12800..12700 for -100..100) under
// D65 to 8-bit sRGB-like values, without the linear segment near black.
QVRGBColor LabToRGB(uint16_t lightness, int16_t a, int16_t b);

}  // namespace Quivane
