#include "foundation/services/PointRounding.h"

namespace Quivane {

namespace {

// The constants are kept as they are (rather than std::floor with an epsilon) because
// stored tool geometry was rounded this way, including the asymmetric negative branch.
int32_t RoundCoordinate(double v) {
  if (v >= 0.0) return static_cast<int32_t>(v + 1e-8);
  return static_cast<int32_t>(v - 0.99999999);
}

}  // namespace

SPoint ToIntPoint(const SPointD& point) { return SPoint{RoundCoordinate(point.x), RoundCoordinate(point.y)}; }

SIntQuad MakeIntQuad(int32_t a, int32_t b, int32_t c, int32_t d) { return SIntQuad{a, b, c, d}; }

}  // namespace Quivane
