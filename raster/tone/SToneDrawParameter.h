#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "appcore/SRect.h"
#include "raster/tone/SToneColor.h"

namespace Quivane {

struct SToneTransform;

// What the tone drawing needs besides the tone: the block being drawn, where the screen
// is anchored and at which scale, and the caller's output choices.
struct SToneDrawParameter {
  SToneDrawParameter() { Reset(); }

  // Everything but the colour.
  void Reset();

  int32_t kindCode;
  SRect blockRect;
  const SToneTransform* transform;
  double originX;
  double originY;
  std::array<double, 4> referencePoints;
  double scalePercent;
  int32_t extraValue;
  SToneColor color;
  int32_t outputMode;
  int32_t edgeMode;
  int32_t dither;  // 1: uniform densities drawn as an ordered dither, not a flat gray
  int32_t hasExtraList;
  std::array<int32_t, 3> extraHeader;
  std::vector<std::array<int32_t, 4>> extraEntries;
};

}  // namespace Quivane
