#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPointD.h"
#include "appcore/SRectD.h"
#include "appcore/geometry/PlaneGeometry.h"

namespace Quivane {

// The six points that shape one spline segment: it runs from p[2] (t = 0) to p[3] (t = 1);
// p[0], p[1] come before it and p[4], p[5] after it.
struct SSplineWindow {
  SPointD p[6];
};

// A crossing of a spline segment with another curve: the point, the parameter on the spline
// segment and the parameter on the other curve.
using SCurveCrossing = SSegmentIntersection;

// The mathematics of one spline segment: two quadratic pieces meeting at t = 0.5, weighted
// sums of the six window points. Stateless; nothing but the intersections allocates.
class QVSplineSegment {
 public:
  // The most points SamplePoints writes; callers provide this much room.
  static constexpr int32_t kMaxSamples = 256;

  static SPointD PointAt(const SSplineWindow& w, double t);
  // (0, 0) when the segment has no direction at all.
  static SPointD UnitTangentAt(const SSplineWindow& w, double t);
  // Keeps neighbour c of anchor a within 10 units, or within 2.5 times the distance to the
  // anchor's other neighbour b when that is farther.
  static void ClampNeighbour(SPointD a, SPointD b, SPointD& c);
  // Parameters (ascending, 0 to 2 of them) where one coordinate, given by its six window
  // values, has a zero derivative.
  static int32_t ExtremeParameters(const double c[6], double out[2]);
  static SRectD BoundingBox(const SSplineWindow& w);

  static double RoughLength(const SSplineWindow& w);
  static double PolylineLength(const SSplineWindow& w, int32_t n);
  static double PolylineLengthTo(const SSplineWindow& w, int32_t n, double tEnd);
  static double Length(const SSplineWindow& w, bool precise);
  static double LengthTo(const SSplineWindow& w, double t, bool precise);
  // segmentLength is the caller's length of the whole segment. Beyond the end: 1 and p[3].
  static double ParameterAtLength(const SSplineWindow& w, double target, double segmentLength, SPointD& out);

  static int32_t SampleCount(const SSplineWindow& w, double step);
  static int32_t SamplePoints(const SSplineWindow& w, double step, double t0, double t1, SPointD* out);
  static double NearestPoint(const SSplineWindow& w, SPointD q, SPointD& out);
  // Parameters in [0, 1) where x (SolveX) or y (SolveY) equals value, and the other
  // coordinate at each; up to four.
  static int32_t SolveX(const SSplineWindow& w, double value, double others[4], double t[4]);
  static int32_t SolveY(const SSplineWindow& w, double value, double others[4], double t[4]);

  // Crossings appended to the caller's list, not merged; true when any was appended.
  static bool IntersectLine(const SSplineWindow& w, SPointD l0, SPointD l1,
                            std::vector<SCurveCrossing>& crossings);
  static bool IntersectSpline(const SSplineWindow& a, const SSplineWindow& b,
                              std::vector<SCurveCrossing>& crossings);
  static bool IntersectBezier(const SSplineWindow& w, SPointD p0, SPointD p1, SPointD p2, SPointD p3,
                              std::vector<SCurveCrossing>& crossings);
};

}  // namespace Quivane
