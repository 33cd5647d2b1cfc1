#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRectD.h"

namespace Quivane {

// Stateless functions on points and segments in the plane. Values within kPlaneEpsilon
// count as equal or as zero unless a comment says "exactly".
inline constexpr double kPlaneEpsilon = 1e-8;

// One crossing of two segments: the point and its parameter along each segment.
struct SSegmentIntersection {
  SPointD point;
  double t1 = 0.0;
  double t2 = 0.0;
};

double Distance2D(SPointD a, SPointD b);
double CrossProduct2D(SPointD p0, SPointD p1, SPointD q0, SPointD q1);
int64_t CrossProductInt(SPoint p0, SPoint p1, SPoint q0, SPoint q1);
// Distance to the infinite line through a and b; to a when they (nearly) coincide.
double DistanceToLine2D(SPointD a, SPointD b, SPointD p);
// Distance to the ray from a through b, which does not end at b.
double DistanceToRay2D(SPointD a, SPointD b, SPointD p);
double DistanceToSegment2D(SPointD a, SPointD b, SPointD p);
double DistanceToSegmentInt(SPoint a, SPoint b, SPoint c);
// 0 and (0, 0) when b equals a exactly; else 1 and the unit vector from a to b.
int32_t UnitDirection2D(SPointD a, SPointD b, SPointD& out);

// a and b must differ.
SPointD ProjectOnLine2D(SPointD a, SPointD b, SPointD p);
SPointD ProjectOnRay2D(SPointD a, SPointD b, SPointD p);
// The foot on segment a-b and its parameter, clamped to [0, 1].
double ProjectOnSegment2D(SPointD a, SPointD b, SPointD p, SPointD& out);
double InterpolateYAtX2D(SPointD a, SPointD b, double x);
// Where segment a-b meets the vertical line at x: 0 outside, 1 point, or 2 for a vertical
// segment on that line (its two ends).
int32_t SegmentAtX2D(SPointD a, SPointD b, double x, double out[2], double outT[2]);
int32_t SegmentAtY2D(SPointD a, SPointD b, double y, double out[2], double outT[2]);

// Degrees in [0, 360), counted from the x axis towards the y axis.
double GetVectorAngleDegrees(SPointD v);
double GetAngleDegrees(SPointD a, SPointD b);

bool SegmentsIntersect2D(SPointD a, SPointD b, SPointD c, SPointD d);
// Crossing of the infinite lines; coinciding lines give their overlap ends with
// allowOverlap, else a. Returns the number of points written (up to four).
int32_t IntersectLines2D(SPointD a, SPointD b, SPointD c, SPointD d, bool allowOverlap, SPointD out[4]);
int32_t CollinearOverlapPoints2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD out[4]);
int32_t LineIntersectionPoint2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD& out);
int32_t SegmentIntersectionPoint2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD& out);
int32_t SegmentIntersectionPoints2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD out[4]);
// Crossings of segment a-b with the edges of rect; a corner counts once.
int32_t SegmentRectCrossings2D(SPointD a, SPointD b, const SRectD& rect, SPointD out[2]);
// Appends one record per crossing point; 1 when any was found.
int32_t CollectSegmentIntersections2D(SPointD a, SPointD b, SPointD c, SPointD d,
                                      std::vector<SSegmentIntersection>& list);

}  // namespace Quivane
