#pragma once

// One 256 x 256 layer block over an opaque composite block, as the composition
// benchmarks use it: the source mixes empty, opaque and antialiased pixels.
#include <cstdint>
#include <random>
#include <vector>

#include "raster/QVBlockRender.h"

namespace RasterBench {

constexpr int32_t kSide = 256;

struct SBlockPlanes {
  std::vector<uint8_t> sourceColor, sourceAlpha, destinationColor, destinationAlpha;

  explicit SBlockPlanes(uint32_t seed)
      : sourceColor(kSide * kSide * 4),
        sourceAlpha(kSide * kSide),
        destinationColor(kSide * kSide * 4),
        destinationAlpha(kSide * kSide, 255) {
    std::mt19937 rng(seed);
    for (auto& byte : sourceColor) byte = static_cast<uint8_t>(rng());
    for (auto& byte : destinationColor) byte = static_cast<uint8_t>(rng());
    for (auto& alpha : sourceAlpha) {
      const uint32_t pick = rng() % 4;
      alpha = pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(rng());
    }
  }
};

// A compositor over the planes, four-byte colour pixels, aligned rows.
inline Quivane::QVBlockRender MakeBlockRender(SBlockPlanes& planes) {
  Quivane::QVBlockRender render;
  render.sourceColor = planes.sourceColor.data();
  render.sourceAlpha = planes.sourceAlpha.data();
  render.destinationColor = planes.destinationColor.data();
  render.destinationAlpha = planes.destinationAlpha.data();
  render.width = kSide;
  render.height = kSide;
  render.aligned = 1;
  render.sourceColorRowBytes = kSide * 4;
  render.sourceAlphaRowBytes = kSide;
  render.destinationColorRowBytes = kSide * 4;
  render.destinationAlphaRowBytes = kSide;
  render.sourceColorStep = 4;
  render.destinationColorStep = 4;
  return render;
}

}  // namespace RasterBench
