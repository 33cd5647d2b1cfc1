#pragma once

#include <concepts>
#include <cstdint>

#include "appcore/SRect.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

// Anything that fills single pixels the way a graphic context does.
template <class Context>
concept PixelFiller = requires(Context& context, int32_t x, int32_t y, const QVRGBColor& color,
                               const QVChannel& alpha) {
  context.FillPixel(x, y, color, alpha);
};

// The transparency pattern shown under a colour with partial alpha: 5 x 5 squares of
// white and dark gray (127) counted from the rectangle's top-left corner, which is white.
// One fill per pixel, all at `alpha`: it serves the small rectangles of colour boxes.
// Nothing for a rectangle without width or height.
template <PixelFiller Context>
void PaintCheckerboard(Context& context, const SRect& rect, const QVChannel& alpha) {
  const int32_t width = rect.right - rect.left;
  const int32_t height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  QVRGBColor light;
  light.SetBits(255, 255, 255, 8);
  QVRGBColor dark;
  dark.SetBits(127, 127, 127, 8);
  for (int32_t i = 0; i < height; ++i) {
    for (int32_t j = 0; j < width; ++j) {
      const bool isLight = (j / 5) % 2 == (i / 5) % 2;
      context.FillPixel(rect.left + j, rect.top + i, isLight ? light : dark, alpha);
    }
  }
}

}  // namespace Quivane
