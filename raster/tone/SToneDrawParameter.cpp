#include "raster/tone/SToneDrawParameter.h"

namespace Quivane {

void SToneDrawParameter::Reset() {
  kindCode = 1;
  blockRect = SRect{};
  transform = nullptr;
  coordinateMap = nullptr;
  coordinateUserData = nullptr;
  originX = 0.0;
  originY = 0.0;
  referencePoints = {0.0, 0.0, 0.0, 0.0};
  scalePercent = 100.0;
  extraValue = 0;
  outputMode = 1;
  edgeMode = 0;
  dither = 0;
  hasExtraList = 0;
  extraHeader = {1, 0, 0};
  extraEntries.clear();
}

}  // namespace Quivane
