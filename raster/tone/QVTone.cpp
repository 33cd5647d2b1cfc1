#include "raster/tone/QVTone.h"

namespace Quivane {

void QVTone::Reset() {
  sourceKind = 1;
  mode = 1;
  screeningType = 1;
  density = 30;
  lineFrequency = 60.0;
  angle = 45;
  absoluteAngle = 1;
  rotation = 0;
  color = SToneColor{};
  opacity = 256;
  applyOpacity = 0;
  noiseSize = 100;
  noiseDW = 0;
  furtherValues = {1, 0, 255, 255, 0};
  // The pattern block is meaningful only with source kind 2, which fills it.
  patternBlock.fill(0);
  patternKind = 2;
  patternValueA = 5.0;
  patternValueB = 100.0;
  patternFlagA = 1;
  patternFlagB = 0;
  patternId = 0;
  for (int i = 0; i < 256; ++i) densityCurve[i] = static_cast<uint8_t>(i);
  scaleWithView = 1;
  resolution = 600.0;
}

}  // namespace Quivane
