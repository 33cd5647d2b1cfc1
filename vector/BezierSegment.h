#pragma once

#include <cstdint>

#include "appcore/SPointD.h"

namespace Quivane {

// Stateless formulas of one quadratic (P0, P1, P2) or cubic (P0..P3) Bezier segment over
// t in [0, 1]. Functions taking four points and a cubic flag read a quadratic as
// (P0, P1, P1, P2): the first, second and fourth point.

inline constexpr double kBezierEpsilon = 1e-8;
inline constexpr double kBezierAlmostOne = 0.99999999;

// The halves of a split quadratic are (P0, left, split) and (split, right, P2).
struct SQuadBezierSplit {
  SPointD left;
  SPointD split;
  SPointD right;
};

// The halves of a split cubic are (P0, a, b, split) and (split, c, d, P3).
struct SCubicBezierSplit {
  SPointD a;
  SPointD b;
  SPointD split;
  SPointD c;
  SPointD d;
};

struct SBezierHandles {
  SPointD first;
  SPointD second;
};

// Evaluation runs in the inner loops of sampling, measuring and drawing: inline, so that
// callers' loops keep the control points in registers.
inline SPointD QuadBezierPoint(SPointD p0, SPointD p1, SPointD p2, double t) {
  const double u = 1 - t;
  const double w0 = u * u;
  const double w1 = 2 * u * t;
  const double w2 = t * t;
  return SPointD{w0 * p0.x + w1 * p1.x + w2 * p2.x, w0 * p0.y + w1 * p1.y + w2 * p2.y};
}

inline SPointD CubicBezierPoint(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t) {
  const double u = 1 - t;
  const double uu = u * u;
  const double tt = t * t;
  const double w0 = uu * u;
  const double w1 = 3 * uu * t;
  const double w2 = 3 * u * tt;
  const double w3 = tt * t;
  return SPointD{w0 * p0.x + w1 * p1.x + w2 * p2.x + w3 * p3.x,
                 w0 * p0.y + w1 * p1.y + w2 * p2.y + w3 * p3.y};
}

inline SPointD BezierPoint(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, double t) {
  return cubic ? CubicBezierPoint(p0, p1, p2, p3, t) : QuadBezierPoint(p0, p1, p3, t);
}
// Unit tangents; (0, 0) where the segment has no direction at all.
SPointD QuadBezierTangent(SPointD p0, SPointD p1, SPointD p2, double t);
SPointD CubicBezierTangent(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t);

SQuadBezierSplit QuadBezierSplit(SPointD p0, SPointD p1, SPointD p2, double t);
SCubicBezierSplit CubicBezierSplit(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t);
// Handles of a segment cut at u and scaled by s, as the joining of line ends uses them.
SPointD QuadBezierTrimHandle(SPointD p0, SPointD p1, SPointD p2, double s, double u);
SBezierHandles CubicBezierTrimHandles(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double s, double u);
// The handles of the cubic that runs exactly along the quadratic.
SBezierHandles QuadToCubicHandles(SPointD p0, SPointD p1, SPointD p2);

// Crossings with the line x = c (CrossX) or y = c (CrossY): parameters in [0, 1) in the
// solver's order, and the other coordinate at each. Returns the count; the arrays hold at
// least 2 (quadratic) or 3 (cubic) entries.
int32_t QuadBezierCrossX(SPointD p0, SPointD p1, SPointD p2, double c, double* t, double* values);
int32_t QuadBezierCrossY(SPointD p0, SPointD p1, SPointD p2, double c, double* t, double* values);
int32_t CubicBezierCrossX(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double c, double* t,
                          double* values);
int32_t CubicBezierCrossY(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double c, double* t,
                          double* values);

// Parameters strictly inside (1e-8, 0.99999999) where one coordinate of a cubic, given by
// its four control values, has a zero derivative.
int32_t CubicBezierExtrema(double a, double b, double c, double d, double out[2]);
// The parameter of a point near the segment, found by crossing it with the axis line
// through q; the nearer end when that line misses the segment.
double CubicBezierParameterOfPoint(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD q);

}  // namespace Quivane
