#include "raster/tone/ToneNoise.h"

#include <algorithm>
#include <cmath>

#include "raster/tone/ToneTableData.h"

namespace Quivane {

namespace {

float CornerValue(int32_t ix, int32_t iy, float dx, float dy) {
  const int32_t index = kNoisePermutation[kNoisePermutation[ix & 255] + (iy & 255)];
  return kNoiseGradients[index][0] * dx + kNoiseGradients[index][1] * dy;
}

}  // namespace

SToneNoiseScales ComputeToneNoiseScales(int32_t noiseSize, int32_t stretch, double zoomPercent,
                                        double resolution, int32_t angle) {
  float f = (100.0f / static_cast<float>(noiseSize)) * 40.0f / 255.0f;
  if (std::abs(resolution) >= 1e-7) f = f * 600.0f / static_cast<float>(resolution);
  f = f / static_cast<float>(zoomPercent / 100.0);
  const int32_t b = angle % 180 >= 90 ? -stretch : stretch;
  SToneNoiseScales scales;
  scales.x = b >= 1 ? f / ((static_cast<float>(b) + 10.0f) / 10.0f) : f;
  scales.y = b <= -1 ? f * 10.0f / (10.0f - static_cast<float>(b)) : f;
  // A non-finite scale (zoom 0) falls to the coarsest noise.
  scales.x = std::isfinite(scales.x) ? std::clamp(scales.x, 0.002f, 0.998f) : 0.002f;
  scales.y = std::isfinite(scales.y) ? std::clamp(scales.y, 0.002f, 0.998f) : 0.002f;
  scales.octaveStart = scales.x > 0.99f && scales.y > 0.99f ? 1.5f : 1.0f;
  return scales;
}

float PerlinNoise2D(float x, float y, float octaveStart) {
  float total = 0.0f;
  for (float scale = octaveStart; scale >= 1.0f; scale /= 2.0f) {
    const float px = x * scale + 65536.0f;
    const float py = y * scale + 65536.0f;
    if (!std::isfinite(px) || !std::isfinite(py)) break;
    const float fx0 = std::floor(px);
    const float fy0 = std::floor(py);
    const auto ix = static_cast<int32_t>(static_cast<int64_t>(fx0) & 0xFFFF);
    const auto iy = static_cast<int32_t>(static_cast<int64_t>(fy0) & 0xFFFF);
    const float fx = px - fx0;
    const float fy = py - fy0;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float top = CornerValue(ix, iy, fx, fy) +
                      sx * (CornerValue(ix + 1, iy, fx - 1.0f, fy) - CornerValue(ix, iy, fx, fy));
    const float bottom =
        CornerValue(ix, iy + 1, fx, fy - 1.0f) +
        sx * (CornerValue(ix + 1, iy + 1, fx - 1.0f, fy - 1.0f) - CornerValue(ix, iy + 1, fx, fy - 1.0f));
    total += (top + sy * (bottom - top)) / scale;
  }
  return total;
}

float ToneNoiseValue(float x, float y, float octaveStart) {
  return std::min(1.0f, std::max(0.0f, PerlinNoise2D(x, y, octaveStart) * 1.5f + 0.5f));
}

}  // namespace Quivane
