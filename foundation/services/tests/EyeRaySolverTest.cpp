#include <gtest/gtest.h>

#include <cmath>

#include "foundation/services/EyeRaySolver.h"

using namespace Quivane;

namespace {

const SPoint3D kEye{500.0, 400.0, 800.0};

// Where a point behind the canvas is seen, from the camera model alone.
SPointD Project(const SPoint3D& p) {
  return SPointD{kEye.x + kEye.z * p.x / -p.z, kEye.y - kEye.z * p.y / -p.z};
}

SPointD Vanish(const SPoint3D& d) {
  return SPointD{kEye.x - kEye.z * d.x / d.z, kEye.y + kEye.z * d.y / d.z};
}

SPoint3D Along(const SPoint3D& x, const SPoint3D& d, double s) {
  return SPoint3D{x.x + s * d.x, x.y + s * d.y, x.z + s * d.z};
}

void ExpectNear(const SPointD& a, const SPointD& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6);
  EXPECT_NEAR(a.y, b.y, 1e-6);
}

// A second point beside the line from the vanishing point through `start`, `beyond`
// times the distance from the vanishing point, pushed sideways by `side`; its foot on
// that line is returned too.
SPointD Beside(const SPointD& g, const SPointD& start, double beyond, double side, SPointD& foot) {
  const SPointD e{start.x - g.x, start.y - g.y};
  foot = SPointD{g.x + beyond * e.x, g.y + beyond * e.y};
  const double n = std::hypot(e.x, e.y);
  return SPointD{foot.x - side * e.y / n, foot.y + side * e.x / n};
}

}  // namespace

TEST(EyeRaySolver, SegmentStartsOnTheStartRayAndEndsAboveTheFoot) {
  const SPoint3D d{0.3, -0.2, -0.9};
  const SPointD start{650.0, 520.0};
  SPointD foot;
  const SPointD second = Beside(Vanish(d), start, 0.6, 25.0, foot);
  SPoint3D x{};
  ASSERT_EQ(SolveEyeRayAlongDirection(kEye, start, second, d, 100.0, x), 1);
  EXPECT_LT(x.z, 0.0);
  ExpectNear(Project(x), start);
  ExpectNear(Project(Along(x, d, 100.0)), foot);
}

TEST(EyeRaySolver, AxesCombineTheirWeightsIntoOneDirection) {
  const SPoint3D u{1.0, 0.0, 0.0}, v{0.0, 1.0, 0.0}, w{0.0, 0.0, 1.0};
  const SPoint3D d{0.4, 0.1, -0.5};
  const SPointD start{450.0, 300.0};
  SPointD foot;
  const SPointD second = Beside(Vanish(d), start, 0.7, -10.0, foot);
  SPoint3D x{};
  ASSERT_EQ(SolveEyeRayAlongAxes(kEye, start, second, u, v, w, 0.4, 0.1, -0.5, x), 1);
  ExpectNear(Project(x), start);
  ExpectNear(Project(Along(x, d, 1.0)), foot);
}

TEST(EyeRaySolver, AxesFollowTheCanvasForAParallelDirection) {
  const SPoint3D u{1.0, 0.0, 0.0}, v{0.0, 1.0, 0.0}, w{0.0, 0.0, 1.0};
  const SPointD start{450.0, 300.0};
  const SPointD second{520.0, 290.0};
  SPoint3D x{};
  // The depth 1e-9 vanishes in single precision: parallel for the axes form...
  ASSERT_EQ(SolveEyeRayAlongAxes(kEye, start, second, u, v, w, 1.0, 0.0, 1e-9, x), 1);
  ExpectNear(Project(x), start);
  const SPointD end = Project(Along(x, SPoint3D{1.0, 0.0, 1e-9}, 1.0));
  EXPECT_NEAR(end.x, 520.0, 1e-4);
  EXPECT_NEAR(end.y, 300.0, 1e-4);
  // ...and a failure for the single-direction form.
  SPoint3D untouched{7.0, 8.0, 9.0};
  EXPECT_EQ(SolveEyeRayAlongDirection(kEye, start, second, SPoint3D{1.0, 0.0, 1e-9}, 100.0, untouched), 0);
  EXPECT_EQ(untouched, (SPoint3D{7.0, 8.0, 9.0}));
}

TEST(EyeRaySolver, RefusesImpossibleConfigurations) {
  const SPoint3D u{1.0, 0.0, 0.0}, v{0.0, 1.0, 0.0}, w{0.0, 0.0, 1.0};
  const SPoint3D toward{0.4, 0.1, -0.5};
  const SPoint3D away{0.4, 0.1, 0.5};
  const SPointD start{450.0, 300.0};
  SPointD foot;
  SPoint3D x{};
  // The second point behind the vanishing point.
  const SPointD behind = Beside(Vanish(toward), start, -0.5, 5.0, foot);
  EXPECT_EQ(SolveEyeRayAlongDirection(kEye, start, behind, toward, 100.0, x), 0);
  EXPECT_EQ(SolveEyeRayAlongAxes(kEye, start, behind, u, v, w, 0.4, 0.1, -0.5, x), 0);
  // The start exactly at the vanishing point.
  EXPECT_EQ(SolveEyeRayAlongDirection(kEye, Vanish(toward), start, toward, 100.0, x), 0);
  // A receding direction (d.z < 0) needs the second point nearer the vanishing point;
  // an approaching one (d.z >= 0) needs it farther.
  const SPointD farther = Beside(Vanish(toward), start, 1.5, 0.0, foot);
  EXPECT_EQ(SolveEyeRayAlongAxes(kEye, start, farther, u, v, w, 0.4, 0.1, -0.5, x), 0);
  const SPointD nearer = Beside(Vanish(away), start, 0.5, 0.0, foot);
  EXPECT_EQ(SolveEyeRayAlongAxes(kEye, start, nearer, u, v, w, 0.4, 0.1, 0.5, x), 0);
  EXPECT_EQ(SolveEyeRayAlongAxes(kEye, start, Beside(Vanish(away), start, 1.5, 0.0, foot), u, v, w, 0.4, 0.1,
                                 0.5, x),
            1);
}
