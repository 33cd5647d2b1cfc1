#pragma once

#include <cstdint>

namespace Quivane {

// The one pixel operation of the display colour translation that the offscreen routines
// call: an 8-bit RGB colour turned in place into the colour the screen must show.
class QVColorTranslator {
 public:
  virtual ~QVColorTranslator() = default;

  virtual void TranslateRGB(uint8_t& r, uint8_t& g, uint8_t& b) = 0;
};

}  // namespace Quivane
