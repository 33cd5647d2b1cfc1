#pragma once

#include <cstdint>

namespace Quivane {

// What the offscreen colour conversions need of a colour-management transform: its input
// and output colour spaces (2 RGB, 6 CMYK) and the per-pixel conversions of 8-bit values.
// The colour-management library implements it; the raster routines only pass pixels.
class QVColorTransform {
 public:
  virtual ~QVColorTransform() = default;

  virtual int32_t GetInputColorSpace() const = 0;
  virtual int32_t GetOutputColorSpace() const = 0;
  // RGB to CMYK; the finishing step is applied separately to the four results.
  virtual void ConvertRGBToCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k, uint8_t r, uint8_t g,
                                 uint8_t b) = 0;
  virtual void FinishCMYK8(uint8_t& c, uint8_t& m, uint8_t& y, uint8_t& k) = 0;
  // RGB to RGB, in place.
  virtual void ConvertRGB8(uint8_t& r, uint8_t& g, uint8_t& b) = 0;
  virtual void ConvertCMYKToRGB8(uint8_t& r, uint8_t& g, uint8_t& b, uint8_t c, uint8_t m, uint8_t y,
                                 uint8_t k) = 0;
  // Any other pair of spaces: the four image bytes of a pixel of the input space, read as
  // channels of that space, converted and written back as bytes of the output space.
  virtual void ConvertPixel8(uint8_t* out, const uint8_t* in) = 0;
};

}  // namespace Quivane
