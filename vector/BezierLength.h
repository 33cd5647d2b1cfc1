#pragma once

#include <cstdint>

#include "appcore/SPointD.h"

namespace Quivane {

// Lengths, points at a length, sampling and nearest points of one Bezier segment, all
// measured by chords of uniformly spaced parameters. The four-point forms take a cubic
// flag; a quadratic is passed as (P0, P1, P1, P2). Nothing here allocates.

// The most points a sampling call writes; callers provide this much room.
inline constexpr int32_t kBezierMaxSamples = 256;

double BezierRoughLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic);
double BezierChordLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, int32_t n);
// One chord per four units, at most 255; precise: one chord per half unit, without limit.
double QuadBezierLength(SPointD p0, SPointD p1, SPointD p2, bool precise);
double CubicBezierLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool precise);

// The parameter at distance d from the start and the point there; segmentLength is the
// caller's measure of the whole segment. Beyond the end: 1 and the end point.
double BezierPointAtLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, double d,
                           double segmentLength, SPointD& out);
double QuadBezierPointAtLength(SPointD p0, SPointD p1, SPointD p2, double d, double segmentLength,
                               SPointD& out);
double CubicBezierPointAtLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double d,
                                double segmentLength, SPointD& out);

// Writes n + 1 points from t0 to exactly t1, n = rough length over the range / step in
// 4..255; returns n + 1.
int32_t BezierSample(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, double step, double t0,
                     double t1, SPointD* out);
int32_t QuadBezierSample(SPointD p0, SPointD p1, SPointD p2, double step, double t0, double t1, SPointD* out);
int32_t CubicBezierSample(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double step, double t0, double t1,
                          SPointD* out);
int32_t QuadBezierStepCount(SPointD p0, SPointD p1, SPointD p2, double step);
int32_t CubicBezierStepCount(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double step);

// The parameter and point of the sampled segment nearest to q; exact ends for points
// behind the start or beyond the end.
double QuadBezierNearestPoint(SPointD p0, SPointD p1, SPointD p2, SPointD q, SPointD& out);
double CubicBezierNearestPoint(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD q, SPointD& out);

}  // namespace Quivane
