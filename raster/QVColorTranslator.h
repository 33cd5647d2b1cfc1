#pragma once

#include <cstdint>

namespace Quivane {

// The one pixel operation of the display colour translation that the offscreen routines
// call: an 8-bit RGB colour turned in place into the colour the screen must show; 1 when
// done, 0 when it failed and left the colour as it was.
class QVColorTranslator {
 public:
  virtual ~QVColorTranslator() = default;

  virtual int32_t TranslateRGB(uint8_t& r, uint8_t& g, uint8_t& b) = 0;
};

}  // namespace Quivane
