#pragma once

#include <cstdint>

#include "raster/QVBlockRender.h"

namespace Quivane {

class QVRGBColor;

// The colour type the renderer hands the block compositor, and the same conversion applied
// to a single layer colour: gray as its luminance, monochrome as white or black by the
// threshold of the first channel.
struct SColorTypeRecord : SRenderColorType {
  void ApplyToColor(QVRGBColor& color) const;
  void ApplyToColors(QVRGBColor& first, QVRGBColor& second, int32_t firstFlag, int32_t secondFlag) const;
};

}  // namespace Quivane
