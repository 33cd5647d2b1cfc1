#include "raster/render/RenderGeometry.h"

#include <cmath>

namespace Quivane {
namespace {

constexpr double kTolerance = 1e-8;

int32_t RoundHalfAway(double value) {
  return static_cast<int32_t>(value + (value < 0 ? -0.50000001 : 0.50000001));
}

bool IsUnit(double value) { return std::fabs(value) >= 1 - kTolerance && std::fabs(value) <= 1 + kTolerance; }
bool IsZero(double value) { return value >= -kTolerance && value <= kTolerance; }

}  // namespace

SRenderSize GetRoundedSize(const SRectD& bounds, bool enclosing) {
  if (enclosing) {
    const SRect rect = bounds.GetEnclosingRect();
    return SRenderSize{rect.GetWidth(), rect.GetHeight()};
  }
  return SRenderSize{RoundHalfAway(bounds.rightBottom.x - bounds.leftTop.x),
                     RoundHalfAway(bounds.rightBottom.y - bounds.leftTop.y)};
}

bool IsAxisAlignedMatrix(const SAffineMatrix& m) {
  return (IsUnit(m.a) && IsUnit(m.d) && IsZero(m.b) && IsZero(m.c)) ||
         (IsZero(m.a) && IsZero(m.d) && IsUnit(m.b) && IsUnit(m.c));
}

}  // namespace Quivane
