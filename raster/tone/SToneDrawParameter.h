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

  // Maps a destination pixel to the tone's coordinates, replacing the gradation origin and
  // rotation; null when the tone is laid out by those.
  using CoordinateMap = void (*)(int32_t x, int32_t y, double& toneX, double& toneY, void* userData);

  int32_t kindCode;
  SRect blockRect;
  const SToneTransform* transform;
  CoordinateMap coordinateMap;
  void* coordinateUserData;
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
