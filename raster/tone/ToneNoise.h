#pragma once

#include <cstdint>

namespace Quivane {

struct SToneNoiseScales {
  float x = 0.0f;
  float y = 0.0f;
  float octaveStart = 1.0f;
};

// Noise feature size from the tone's noise size and stretch at a zoom and resolution.
SToneNoiseScales ComputeToneNoiseScales(int32_t noiseSize, int32_t stretch, double zoomPercent,
                                        double resolution, int32_t angle);
// Gradient noise summed over octaves from the octave start down to 1.
float PerlinNoise2D(float x, float y, float octaveStart);
// The noise mapped to 0 to 1.
float ToneNoiseValue(float x, float y, float octaveStart);

}  // namespace Quivane
