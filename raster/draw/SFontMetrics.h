#pragma once

namespace Quivane {

// Vertical measures of a font in pixels, as the native font reports them.
struct SFontMetrics {
  double ascent = 0.0;
  double descent = 0.0;
  double underlinePosition = 0.0;
  double underlineThickness = 0.0;
  double strikeOutPosition = 0.0;
  double strikeOutThickness = 0.0;
};

}  // namespace Quivane
