#include "document/render/SColorTypeRecord.h"

#include <algorithm>
#include <cmath>

#include "raster/QVRGBColor.h"

namespace Quivane {

void SColorTypeRecord::ApplyToColor(QVRGBColor& color) const {
  if (Index != 1 && Index != 2) return;
  const double luminance = std::clamp(
      (0.298912 * color.GetRed8() + 0.586611 * color.GetGreen8() + 0.114478 * color.GetBlue8()) / 255.0, 0.0,
      1.0);
  const auto v = static_cast<uint8_t>(std::trunc(luminance * 255));
  if (Index == 1) {
    color = QVRGBColor::From8(v, v, v);
    return;
  }
  const uint8_t tone = v >= (ThresholdImage >> 24) ? 255 : 0;
  color = QVRGBColor::From8(tone, tone, tone);
}

void SColorTypeRecord::ApplyToColors(QVRGBColor& first, QVRGBColor& second, int32_t firstFlag,
                                     int32_t secondFlag) const {
  if (firstFlag != 0) ApplyToColor(first);
  if (secondFlag != 0) ApplyToColor(second);
}

}  // namespace Quivane
