// Counts every allocation of the process, so it runs in its own test program: evaluating,
// measuring, sampling and nearest-point searches of Bezier and spline segments must not
// allocate.
#include <gtest/gtest.h>

#include <cmath>

#include "foundation/tests/AllocationCounting.h"
#include "vector/BezierLength.h"
#include "vector/BezierSegment.h"
#include "vector/QVSplineSegment.h"

namespace Quivane {
namespace {

TEST(CurveAllocationTest, EvaluationSamplingAndNearestPointsAllocateNothing) {
  const SPointD p0{0, 0}, p1{40, 90}, p2{120, -30}, p3{200, 50};
  SSplineWindow w;
  for (int i = 0; i < 6; ++i) w.p[i] = {i * 30.0, (i % 2) * 40.0};
  SPointD samples[kBezierMaxSamples];
  SPointD out;
  double sum = 0;
  const int64_t before = g_allocations.load();
  for (int i = 0; i <= 100; ++i) {
    const double t = i / 100.0;
    sum += CubicBezierPoint(p0, p1, p2, p3, t).x + QuadBezierPoint(p0, p1, p3, t).y;
    sum += CubicBezierTangent(p0, p1, p2, p3, t).x + QVSplineSegment::PointAt(w, t).x;
  }
  sum += CubicBezierLength(p0, p1, p2, p3, true) + QuadBezierLength(p0, p1, p3, false);
  sum += CubicBezierPointAtLength(p0, p1, p2, p3, 100, 300, out);
  sum += CubicBezierSample(p0, p1, p2, p3, 0.5, 0, 1, samples);
  sum += CubicBezierNearestPoint(p0, p1, p2, p3, {100, 20}, out);
  sum += QuadBezierNearestPoint(p0, p1, p3, {100, 20}, out);
  sum += QVSplineSegment::Length(w, true) + QVSplineSegment::LengthTo(w, 0.7, false);
  sum += QVSplineSegment::SamplePoints(w, 0.5, 0, 1, samples);
  sum += QVSplineSegment::NearestPoint(w, {70, 10}, out);
  sum += QVSplineSegment::ParameterAtLength(w, 40, QVSplineSegment::Length(w, false), out);
  sum += QVSplineSegment::BoundingBox(w).rightBottom.x;
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_TRUE(std::isfinite(sum));
}

}  // namespace
}  // namespace Quivane
