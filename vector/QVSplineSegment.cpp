#include "vector/QVSplineSegment.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "appcore/geometry/PolygonGeometry.h"
#include "appcore/geometry/PolynomialRoots.h"
#include "vector/QVSplinePieceList.h"

namespace Quivane {

namespace {

constexpr double kEpsilon = 1e-8;
constexpr double kAlmostOne = 0.99999999;

double Dot(SPointD u, SPointD v) { return u.x * v.x + u.y * v.y; }
SPointD Minus(SPointD a, SPointD b) { return SPointD{a.x - b.x, a.y - b.y}; }

SPointD Weighted(const SSplineWindow& w, const double (&k)[6]) {
  SPointD sum;
  for (int i = 0; i < 6; ++i) {
    sum.x += k[i] * w.p[i].x;
    sum.y += k[i] * w.p[i].y;
  }
  return SPointD{sum.x / 99, sum.y / 99};
}

int32_t ClampSteps(double count) {
  if (!(count >= 4.0)) return 4;
  if (count >= 255.0) return 255;
  return static_cast<int32_t>(count);
}

// The chord count of the lengths before any limit: one chord per half unit when precise,
// else per four units.
double LengthSteps(double rough, bool precise) { return std::trunc(rough / (precise ? 0.5 : 4.0)); }

void Coordinates(const SSplineWindow& w, bool x, double (&c)[6]) {
  for (int i = 0; i < 6; ++i) c[i] = x ? w.p[i].x : w.p[i].y;
}

int32_t Solve(const SSplineWindow& w, bool alongX, double value, double others[4], double t[4]) {
  double c[6];
  Coordinates(w, alongX, c);
  const double pieces[2][3] = {
      {(-14 * c[0] + 96 * c[1] - 164 * c[2] + 96 * c[3] - 16 * c[4] + 2 * c[5]) / 99,
       (10 * c[0] - 68 * c[1] + 68 * c[3] - 12 * c[4] + 2 * c[5]) / 99, c[2] - value},
      {(2 * c[0] - 16 * c[1] + 96 * c[2] - 164 * c[3] + 96 * c[4] - 14 * c[5]) / 99,
       (-6 * c[0] + 44 * c[1] - 260 * c[2] + 328 * c[3] - 124 * c[4] + 18 * c[5]) / 99,
       (4 * c[0] - 28 * c[1] + 164 * c[2] - 65 * c[3] + 28 * c[4] - 4 * c[5]) / 99 - value}};
  int32_t count = 0;
  for (int piece = 0; piece < 2; ++piece) {
    double roots[2];
    const int32_t found = SolveQuadratic(pieces[piece][0], pieces[piece][1], pieces[piece][2], roots);
    // The end belongs to the next segment, which reports it as its start; a root that rounding
    // left a hair below 1 is that end too.
    const double low = piece == 0 ? 0.0 : 0.5;
    const double high = piece == 0 ? 0.5 : kAlmostOne;
    for (int32_t i = 0; i < found; ++i) {
      const double r = roots[i];
      if (!(r >= low && r < high)) continue;
      bool known = false;
      for (int32_t k = 0; k < count; ++k) known = known || std::fabs(t[k] - r) <= kEpsilon;
      if (known) continue;
      const SPointD at = QVSplineSegment::PointAt(w, r);
      t[count] = r;
      others[count] = alongX ? at.y : at.x;
      ++count;
    }
  }
  return count;
}

}  // namespace

SPointD QVSplineSegment::PointAt(const SSplineWindow& w, double t) {
  const double t2 = t * t;
  if (t < 0.5) {
    return Weighted(w, {10 * t - 14 * t2, 96 * t2 - 68 * t, 99 - 164 * t2, 96 * t2 + 68 * t,
                        -16 * t2 - 12 * t, 2 * t2 + 2 * t});
  }
  return Weighted(w, {2 * t2 - 6 * t + 4, 44 * t - 16 * t2 - 28, 96 * t2 - 260 * t + 164,
                      328 * t - 164 * t2 - 65, 96 * t2 - 124 * t + 28, 18 * t - 14 * t2 - 4});
}

SPointD QVSplineSegment::UnitTangentAt(const SSplineWindow& w, double t) {
  const SPointD d =
      t < 0.5
          ? Weighted(w, {10 - 28 * t, 192 * t - 68, -328 * t, 192 * t + 68, -32 * t - 12, 4 * t + 2})
          : Weighted(w, {4 * t - 6, 44 - 32 * t, 192 * t - 260, 328 - 328 * t, 192 * t - 124, 18 - 28 * t});
  const double length2 = Dot(d, d);
  if (length2 > kEpsilon) {
    const double length = std::sqrt(length2);
    return SPointD{d.x / length, d.y / length};
  }
  SPointD unit;
  UnitDirection2D(w.p[2], w.p[3], unit);
  return unit;
}

void QVSplineSegment::ClampNeighbour(SPointD a, SPointD b, SPointD& c) {
  const double d2 = Dot(Minus(c, a), Minus(c, a));
  const double l2 = 6.25 * Dot(Minus(a, b), Minus(a, b));
  if (d2 < 100 || d2 < l2) return;
  const double r = l2 <= 100 ? 10 : 2.5 * std::sqrt(Dot(Minus(a, b), Minus(a, b)));
  const double d = std::sqrt(d2);
  c = SPointD{a.x + (c.x - a.x) * r / d, a.y + (c.y - a.y) * r / d};
}

int32_t QVSplineSegment::ExtremeParameters(const double c[6], double out[2]) {
  int32_t count = 0;
  bool firstAccepted = false;
  double u = 0;
  const double g = 96 * c[1] - 14 * c[0] - 164 * c[2] + 96 * c[3] - 16 * c[4] + 2 * c[5];
  if (std::fabs(g) > kEpsilon) {
    u = (34 * c[1] - 5 * c[0] - 34 * c[3] + 6 * c[4] - c[5]) / g;
    if (u > kEpsilon && u < 0.50000001) {
      out[count++] = u;
      firstAccepted = true;
    }
  }
  const double h = 2 * c[0] - 16 * c[1] + 96 * c[2] - 164 * c[3] + 96 * c[4] - 14 * c[5];
  if (std::fabs(h) > kEpsilon) {
    const double v = (3 * c[0] - 22 * c[1] + 130 * c[2] - 164 * c[3] + 62 * c[4] - 9 * c[5]) / h;
    if (v > 0.49999999 && v < 0.99999999 && (!firstAccepted || v > u + kEpsilon)) out[count++] = v;
  }
  return count;
}

SRectD QVSplineSegment::BoundingBox(const SSplineWindow& w) {
  SRectD box = SRectD::FromPoints(w.p[2], w.p[3]);
  for (const bool x : {true, false}) {
    double c[6];
    Coordinates(w, x, c);
    double extremes[2];
    const int32_t count = ExtremeParameters(c, extremes);
    for (int32_t i = 0; i < count; ++i) box.Include(PointAt(w, extremes[i]));
  }
  return box;
}

double QVSplineSegment::RoughLength(const SSplineWindow& w) {
  double length = 0;
  SPointD previous = w.p[2];
  for (const double t : {0.25, 0.5, 0.75}) {
    const SPointD next = PointAt(w, t);
    length += Distance2D(previous, next);
    previous = next;
  }
  return length + Distance2D(previous, w.p[3]);
}

double QVSplineSegment::PolylineLength(const SSplineWindow& w, int32_t n) {
  // No end short of the last sample: every step is taken, at exactly the same parameters.
  return PolylineLengthTo(w, n, std::numeric_limits<double>::infinity());
}

double QVSplineSegment::PolylineLengthTo(const SSplineWindow& w, int32_t n, double tEnd) {
  if (n <= 0) return 0;
  const double step = 1.0 / n;
  double length = 0;
  double t = 0;
  SPointD previous = w.p[2];
  for (int32_t i = 1; i <= n; ++i) {
    t += step;
    const double sample = std::min(t, tEnd);
    const SPointD next = PointAt(w, sample);
    length += Distance2D(previous, next);
    previous = next;
    if (sample >= tEnd) break;
  }
  return length;
}

double QVSplineSegment::Length(const SSplineWindow& w, bool precise) {
  const double rough = RoughLength(w);
  const double n = LengthSteps(rough, precise);
  if (!(n > 4) || n > INT32_MAX) return rough;  // also a length that is not finite
  return PolylineLength(w, static_cast<int32_t>(precise ? n : std::min(n, 255.0)));
}

double QVSplineSegment::LengthTo(const SSplineWindow& w, double t, bool precise) {
  const double rough = RoughLength(w);
  double n = LengthSteps(rough, precise);
  if (!(n > 4)) {
    n = 4;
  } else if (!precise || n > INT32_MAX) {
    n = std::min(n, 255.0);
  }
  return PolylineLengthTo(w, static_cast<int32_t>(n), t);
}

double QVSplineSegment::ParameterAtLength(const SSplineWindow& w, double target, double segmentLength,
                                          SPointD& out) {
  const int32_t n = ClampSteps(std::trunc(segmentLength * 0.25));
  const double step = 1.0 / n;
  double sum = 0;
  double t = 0;
  SPointD previous = w.p[2];
  for (int32_t k = 1; k <= n; ++k) {
    t += step;
    const SPointD next = PointAt(w, t);
    const double chord = Distance2D(previous, next);
    sum += chord;
    if (sum >= target) {
      // A chord of no length has no inside to interpolate in: its start stands for it.
      const double parameter = chord > 0 ? (k - (sum - target) / chord) / n : (k - 1) * step;
      out = PointAt(w, parameter);
      return parameter;
    }
    previous = next;
  }
  out = w.p[3];
  return 1.0;
}

int32_t QVSplineSegment::SampleCount(const SSplineWindow& w, double step) {
  return ClampSteps(std::trunc(RoughLength(w) / step));
}

int32_t QVSplineSegment::SamplePoints(const SSplineWindow& w, double step, double t0, double t1,
                                      SPointD* out) {
  const double range = t1 - t0;
  const int32_t n = ClampSteps(std::trunc(RoughLength(w) * std::fabs(range) / step));
  const double increment = range / n;
  double t = t0;
  for (int32_t i = 0; i < n; ++i) {
    out[i] = PointAt(w, t);
    t += increment;
  }
  out[n] = PointAt(w, t1);
  return n + 1;
}

double QVSplineSegment::NearestPoint(const SSplineWindow& w, SPointD q, SPointD& out) {
  const SPointD& p2 = w.p[2];
  const SPointD& p3 = w.p[3];
  if (Dot(Minus(p3, p2), Minus(q, p2)) <= 0 && Dot(UnitTangentAt(w, 0), Minus(q, p2)) <= 0) {
    out = p2;
    return 0.0;
  }
  if (Dot(Minus(q, p3), Minus(p3, p2)) >= 0 && Dot(UnitTangentAt(w, 1), Minus(q, p3)) >= 0) {
    out = p3;
    return 1.0;
  }
  SPointD samples[kMaxSamples];
  const int32_t count = SamplePoints(w, 4.0, 0.0, 1.0, samples);
  return NearestPointOnPolyline(samples, count, q, out);
}

int32_t QVSplineSegment::SolveX(const SSplineWindow& w, double value, double others[4], double t[4]) {
  return Solve(w, true, value, others, t);
}

int32_t QVSplineSegment::SolveY(const SSplineWindow& w, double value, double others[4], double t[4]) {
  return Solve(w, false, value, others, t);
}

bool QVSplineSegment::IntersectLine(const SSplineWindow& w, SPointD l0, SPointD l1,
                                    std::vector<SCurveCrossing>& crossings) {
  return QVSplinePieceList(w).IntersectLine(l0, l1, crossings);
}

bool QVSplineSegment::IntersectSpline(const SSplineWindow& a, const SSplineWindow& b,
                                      std::vector<SCurveCrossing>& crossings) {
  QVSplinePieceList other(b);
  return QVSplinePieceList(a).IntersectSpline(other, crossings);
}

bool QVSplineSegment::IntersectBezier(const SSplineWindow& w, SPointD p0, SPointD p1, SPointD p2, SPointD p3,
                                      std::vector<SCurveCrossing>& crossings) {
  return QVSplinePieceList(w).IntersectBezier(p0, p1, p2, p3, crossings);
}

}  // namespace Quivane
