#pragma once

#include <array>
#include <cstdint>

#include "raster/tone/SToneColor.h"

namespace Quivane {

// The parameters of a screen tone: what gives the density, the screen (line frequency,
// angle, dot kind) and the target resolution. The drawing interprets the values this
// record only carries (mode, further values, pattern).
class QVTone {
 public:
  QVTone() { Reset(); }
  QVTone(const QVTone&) = default;
  QVTone& operator=(const QVTone&) = default;
  virtual ~QVTone() = default;

  bool operator==(const QVTone&) const = default;

  void Reset();

  int32_t sourceKind;  // 1 uniform density, 2 pattern, 3 density from the source image
  int32_t mode;
  int32_t screeningType;  // 1 to 7
  int32_t density;        // percent
  double lineFrequency;   // lines per inch
  int32_t angle;          // degrees
  int32_t absoluteAngle;  // 0: the rotation is added to the angle
  int32_t rotation;
  SToneColor color;
  int32_t opacity;       // 0 to 256
  int32_t applyOpacity;  // 1: the effective density is density * opacity / 256
  int32_t noiseSize;
  int32_t noiseDW;
  std::array<int32_t, 5> furtherValues;
  std::array<uint8_t, 240> patternBlock;
  int32_t patternKind;
  double patternValueA;
  double patternValueB;
  int32_t patternFlagA;
  int32_t patternFlagB;
  int64_t patternId;
  std::array<uint8_t, 256> densityCurve;
  int32_t scaleWithView;  // 0: the screen is drawn at 100 % whatever the render scale
  double resolution;      // dots per inch
};

}  // namespace Quivane
