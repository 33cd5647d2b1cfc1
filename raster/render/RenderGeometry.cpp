#include "raster/render/RenderGeometry.h"

#include <cmath>

#include "foundation/PixelRounding.h"

namespace Quivane {
namespace {

constexpr double kTolerance = 1e-8;

bool IsUnit(double value) { return std::fabs(value) >= 1 - kTolerance && std::fabs(value) <= 1 + kTolerance; }
bool IsZero(double value) { return value >= -kTolerance && value <= kTolerance; }

}  // namespace

SRenderSize GetRoundedSize(const SRectD& bounds, bool enclosing) {
  if (enclosing) {
    const SRect rect = bounds.GetEnclosingRect();
    return SRenderSize{rect.GetWidth(), rect.GetHeight()};
  }
  return SRenderSize{RoundToInt(bounds.rightBottom.x - bounds.leftTop.x),
                     RoundToInt(bounds.rightBottom.y - bounds.leftTop.y)};
}

bool IsAxisAlignedMatrix(const SAffineMatrix& m) {
  return (IsUnit(m.a) && IsUnit(m.d) && IsZero(m.b) && IsZero(m.c)) ||
         (IsZero(m.a) && IsZero(m.d) && IsUnit(m.b) && IsUnit(m.c));
}

SCheckerBackground MakeCheckerBackground(const SRenderBackground& background) {
  SCheckerBackground result;
  const auto store = [](const QVRGBColor& color, uint8_t out[4]) {
    out[0] = color.GetBlue8();
    out[1] = color.GetGreen8();
    out[2] = color.GetRed8();
    out[3] = 0;
  };
  store(background.first, result.first);
  store(background.second, result.second);
  store(background.outside, result.outside);
  result.cellShift = background.cellShift;
  return result;
}

}  // namespace Quivane
