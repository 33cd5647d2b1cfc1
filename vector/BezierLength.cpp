#include "vector/BezierLength.h"

#include <cmath>

#include "appcore/geometry/PlaneGeometry.h"
#include "appcore/geometry/PolygonGeometry.h"
#include "vector/BezierSegment.h"

namespace Quivane {

namespace {

// Truncates a step count into 4..255; a count that is not a number takes the least.
int32_t ClampSteps(double count) {
  if (!(count >= 4.0)) return 4;
  if (count >= 255.0) return 255;
  return static_cast<int32_t>(count);
}

double Dot(SPointD u, SPointD v) { return u.x * v.x + u.y * v.y; }
SPointD Minus(SPointD a, SPointD b) { return SPointD{a.x - b.x, a.y - b.y}; }

double Length(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, bool precise) {
  const double rough = BezierRoughLength(p0, p1, p2, p3, cubic);
  const double k = std::trunc(rough / (precise ? 0.5 : 4.0));
  if (!(k > 4)) return rough;  // also a length that is not finite
  if (!precise) return BezierChordLength(p0, p1, p2, p3, cubic, static_cast<int32_t>(std::fmin(k, 255)));
  if (k > INT32_MAX) return rough;
  return BezierChordLength(p0, p1, p2, p3, cubic, static_cast<int32_t>(k));
}

double NearestBySampling(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, SPointD q,
                         SPointD& out) {
  SPointD samples[kBezierMaxSamples];
  const int32_t count = BezierSample(p0, p1, p2, p3, cubic, 4.0, 0.0, 1.0, samples);
  return NearestPointOnPolyline(samples, count, q, out);
}

}  // namespace

double BezierRoughLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic) {
  double length = 0.0;
  SPointD previous = p0;
  for (const double t : {0.25, 0.5, 0.75, 1.0}) {
    const SPointD next = BezierPoint(p0, p1, p2, p3, cubic, t);
    length += Distance2D(previous, next);
    previous = next;
  }
  return length;
}

double BezierChordLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, int32_t n) {
  double length = 0.0;
  SPointD previous = p0;
  for (int32_t i = 1; i <= n; ++i) {
    const SPointD next = BezierPoint(p0, p1, p2, p3, cubic, static_cast<double>(i) / n);
    length += Distance2D(previous, next);
    previous = next;
  }
  return length;
}

double QuadBezierLength(SPointD p0, SPointD p1, SPointD p2, bool precise) {
  return Length(p0, p1, p1, p2, false, precise);
}

double CubicBezierLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool precise) {
  return Length(p0, p1, p2, p3, true, precise);
}

double BezierPointAtLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, double d,
                           double segmentLength, SPointD& out) {
  const int32_t n = ClampSteps(std::trunc(segmentLength * 0.25));
  const double step = 1.0 / n;
  double sum = 0.0;
  double t = 0.0;
  SPointD previous = p0;
  for (int32_t i = 1; i <= n; ++i) {
    t += step;
    const SPointD next = BezierPoint(p0, p1, p2, p3, cubic, t);
    const double chord = Distance2D(previous, next);
    sum += chord;
    if (sum >= d) {
      // A chord of no length has no inside to interpolate in: its start stands for it.
      const double parameter = chord > 0.0 ? (i - (sum - d) / chord) * step : (i - 1) * step;
      out = BezierPoint(p0, p1, p2, p3, cubic, parameter);
      return parameter;
    }
    previous = next;
  }
  out = p3;
  return 1.0;
}

double QuadBezierPointAtLength(SPointD p0, SPointD p1, SPointD p2, double d, double segmentLength,
                               SPointD& out) {
  return BezierPointAtLength(p0, p1, p1, p2, false, d, segmentLength, out);
}

double CubicBezierPointAtLength(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double d,
                                double segmentLength, SPointD& out) {
  return BezierPointAtLength(p0, p1, p2, p3, true, d, segmentLength, out);
}

int32_t BezierSample(SPointD p0, SPointD p1, SPointD p2, SPointD p3, bool cubic, double step, double t0,
                     double t1, SPointD* out) {
  const double range = t1 - t0;
  const int32_t n =
      ClampSteps(std::trunc(BezierRoughLength(p0, p1, p2, p3, cubic) * std::fabs(range) / step));
  const double increment = range / n;
  double t = t0;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = BezierPoint(p0, p1, p2, p3, cubic, t);
    t += increment;
  }
  out[n] = BezierPoint(p0, p1, p2, p3, cubic, t1);
  return n + 1;
}

int32_t QuadBezierSample(SPointD p0, SPointD p1, SPointD p2, double step, double t0, double t1,
                         SPointD* out) {
  return BezierSample(p0, p1, p1, p2, false, step, t0, t1, out);
}

int32_t CubicBezierSample(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double step, double t0, double t1,
                          SPointD* out) {
  return BezierSample(p0, p1, p2, p3, true, step, t0, t1, out);
}

int32_t QuadBezierStepCount(SPointD p0, SPointD p1, SPointD p2, double step) {
  return ClampSteps(std::trunc(BezierRoughLength(p0, p1, p1, p2, false) / step));
}

int32_t CubicBezierStepCount(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double step) {
  return ClampSteps(std::trunc(BezierRoughLength(p0, p1, p2, p3, true) / step));
}

double QuadBezierNearestPoint(SPointD p0, SPointD p1, SPointD p2, SPointD q, SPointD& out) {
  const SPointD fromStart = Minus(q, p0);
  if (Dot(Minus(p1, p0), fromStart) <= 0 && Dot(Minus(p2, p0), fromStart) <= 0) {
    out = p0;
    return 0.0;
  }
  const SPointD fromEnd = Minus(q, p2);
  if (Dot(Minus(p1, p2), fromEnd) <= 0 && Dot(fromEnd, Minus(p2, p0)) >= 0) {
    out = p2;
    return 1.0;
  }
  return NearestBySampling(p0, p1, p1, p2, false, q, out);
}

double CubicBezierNearestPoint(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD q, SPointD& out) {
  const SPointD fromStart = Minus(q, p0);
  if (Dot(Minus(p1, p0), fromStart) <= 0 && Dot(Minus(p2, p0), fromStart) <= 0 &&
      Dot(Minus(p3, p0), fromStart) <= 0) {
    out = p0;
    return 0.0;
  }
  const SPointD fromEnd = Minus(q, p3);
  if (Dot(Minus(p1, p3), fromEnd) <= 0 && Dot(Minus(p2, p3), fromEnd) <= 0 &&
      Dot(fromEnd, Minus(p3, p0)) >= 0) {
    out = p3;
    return 1.0;
  }
  return NearestBySampling(p0, p1, p2, p3, true, q, out);
}

}  // namespace Quivane
