#pragma once

#include <cstdint>

namespace Quivane {

// Ordered-dither threshold (0-255) of the 16 x 16 Bayer matrix at pixel (x, y); the
// matrix repeats every 16 pixels in both directions, also for negative coordinates.
uint8_t GetDitherThreshold(int32_t x, int32_t y);

}  // namespace Quivane
