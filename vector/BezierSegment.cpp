#include "vector/BezierSegment.h"

#include <cmath>

#include "appcore/geometry/PolynomialRoots.h"

namespace Quivane {

namespace {

SPointD Lerp(SPointD a, SPointD b, double t) {
  return SPointD{a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t};
}
SPointD Add(SPointD a, SPointD b) { return SPointD{a.x + b.x, a.y + b.y}; }
SPointD Scale(SPointD a, double k) { return SPointD{a.x * k, a.y * k}; }

bool Coincide(SPointD a, SPointD b) {
  return std::fabs(a.x - b.x) <= kBezierEpsilon && std::fabs(a.y - b.y) <= kBezierEpsilon;
}

// (B - A) / |B - A|, or (0, 0) when the two are exactly equal.
SPointD UnitVector(SPointD a, SPointD b) {
  const SPointD v{b.x - a.x, b.y - a.y};
  const double length2 = v.x * v.x + v.y * v.y;
  if (length2 == 0.0) return SPointD{};
  return Scale(v, 1.0 / std::sqrt(length2));
}

SPointD Normalised(SPointD v) { return Scale(v, 1.0 / std::sqrt(v.x * v.x + v.y * v.y)); }

double X(SPointD p) { return p.x; }
double Y(SPointD p) { return p.y; }

// Keeps the roots in [0, 1) in the solver's order with the other coordinate at each.
template <typename Evaluate>
int32_t KeepCrossings(const double* roots, int32_t count, Evaluate other, double* t, double* values) {
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (roots[i] >= 0.0 && roots[i] < 1.0) {
      t[kept] = roots[i];
      values[kept] = other(roots[i]);
      ++kept;
    }
  }
  return kept;
}

template <double (*Along)(SPointD), double (*Other)(SPointD)>
int32_t QuadCross(SPointD p0, SPointD p1, SPointD p2, double c, double* t, double* values) {
  double roots[2];
  const int32_t count = SolveQuadratic(Along(p0) - 2 * Along(p1) + Along(p2), 2 * Along(p1) - 2 * Along(p0),
                                       Along(p0) - c, roots);
  return KeepCrossings(
      roots, count, [&](double r) { return Other(QuadBezierPoint(p0, p1, p2, r)); }, t, values);
}

template <double (*Along)(SPointD), double (*Other)(SPointD)>
int32_t CubicCross(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double c, double* t, double* values) {
  const double a0 = Along(p0);
  const double a1 = Along(p1);
  const double a2 = Along(p2);
  const double a3 = Along(p3);
  double roots[3];
  const int32_t count =
      SolveCubic(-a0 + 3 * a1 - 3 * a2 + a3, 3 * a0 - 6 * a1 + 3 * a2, 3 * a1 - 3 * a0, a0 - c, roots);
  return KeepCrossings(
      roots, count, [&](double r) { return Other(CubicBezierPoint(p0, p1, p2, p3, r)); }, t, values);
}

}  // namespace

SPointD QuadBezierTangent(SPointD p0, SPointD p1, SPointD p2, double t) {
  if (Coincide(p1, p0) || Coincide(p1, p2)) return UnitVector(p0, p2);
  const SPointD d = Add(Add(Scale(p1, 1 - 2 * t), Scale(p0, t - 1)), Scale(p2, t));
  if (d.x * d.x + d.y * d.y < kBezierEpsilon) return UnitVector(p0, p1);
  return Normalised(d);
}

SPointD CubicBezierTangent(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t) {
  if (t < kBezierEpsilon && Coincide(p1, p0)) return QuadBezierTangent(p0, p2, p3, 0);
  if (t > kBezierAlmostOne && Coincide(p2, p3)) return QuadBezierTangent(p0, p1, p3, 1);
  const double u = 1 - t;
  const SPointD d = Add(Add(Scale(p0, -u * u), Scale(p1, u * (1 - 3 * t))),
                        Add(Scale(p2, t * (2 - 3 * t)), Scale(p3, t * t)));
  if (d.x * d.x + d.y * d.y < kBezierEpsilon) return UnitVector(p0, p3);
  return Normalised(d);
}

SQuadBezierSplit QuadBezierSplit(SPointD p0, SPointD p1, SPointD p2, double t) {
  const SPointD left = Lerp(p0, p1, t);
  const SPointD right = Lerp(p1, p2, t);
  return SQuadBezierSplit{left, Lerp(left, right, t), right};
}

SCubicBezierSplit CubicBezierSplit(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double t) {
  const SPointD a = Lerp(p0, p1, t);
  const SPointD m = Lerp(p1, p2, t);
  const SPointD d = Lerp(p2, p3, t);
  const SPointD b = Lerp(a, m, t);
  const SPointD c = Lerp(m, d, t);
  return SCubicBezierSplit{a, b, Lerp(b, c, t), c, d};
}

SPointD QuadBezierTrimHandle(SPointD p0, SPointD p1, SPointD p2, double s, double u) {
  const SPointD q = Lerp(p0, p1, u);
  const SPointD e = QuadBezierPoint(p0, p1, p2, u);
  return Add(q, Scale(SPointD{e.x - q.x, e.y - q.y}, s * u));
}

SBezierHandles CubicBezierTrimHandles(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double s, double u) {
  const SPointD a = Lerp(p0, p1, u);
  const SPointD h = Lerp(p1, p2, u);
  const SPointD o = Lerp(a, h, u);
  const SPointD e = CubicBezierPoint(p0, p1, p2, p3, u);
  const double r = s * u;
  const SPointD g = Lerp(o, e, r);
  return SBezierHandles{Lerp(Lerp(a, o, r), g, r), g};
}

SBezierHandles QuadToCubicHandles(SPointD p0, SPointD p1, SPointD p2) {
  return SBezierHandles{SPointD{(p0.x + 2 * p1.x) / 3, (p0.y + 2 * p1.y) / 3},
                        SPointD{(2 * p1.x + p2.x) / 3, (2 * p1.y + p2.y) / 3}};
}

int32_t QuadBezierCrossX(SPointD p0, SPointD p1, SPointD p2, double c, double* t, double* values) {
  return QuadCross<X, Y>(p0, p1, p2, c, t, values);
}

int32_t QuadBezierCrossY(SPointD p0, SPointD p1, SPointD p2, double c, double* t, double* values) {
  return QuadCross<Y, X>(p0, p1, p2, c, t, values);
}

int32_t CubicBezierCrossX(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double c, double* t,
                          double* values) {
  return CubicCross<X, Y>(p0, p1, p2, p3, c, t, values);
}

int32_t CubicBezierCrossY(SPointD p0, SPointD p1, SPointD p2, SPointD p3, double c, double* t,
                          double* values) {
  return CubicCross<Y, X>(p0, p1, p2, p3, c, t, values);
}

int32_t CubicBezierExtrema(double a, double b, double c, double d, double out[2]) {
  double roots[2];
  const int32_t count = SolveQuadratic(-a + 3 * b - 3 * c + d, 2 * a - 4 * b + 2 * c, b - a, roots);
  int32_t kept = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (roots[i] > kBezierEpsilon && roots[i] < kBezierAlmostOne) out[kept++] = roots[i];
  }
  return kept;
}

double CubicBezierParameterOfPoint(SPointD p0, SPointD p1, SPointD p2, SPointD p3, SPointD q) {
  double t[3];
  double values[3];
  const int32_t count = std::fabs(p3.x - p0.x) > std::fabs(p3.y - p0.y)
                            ? CubicBezierCrossX(p0, p1, p2, p3, q.x, t, values)
                            : CubicBezierCrossY(p0, p1, p2, p3, q.y, t, values);
  if (count > 0) return t[0];
  const double toEnd = (q.x - p3.x) * (q.x - p3.x) + (q.y - p3.y) * (q.y - p3.y);
  const double toStart = (q.x - p0.x) * (q.x - p0.x) + (q.y - p0.y) * (q.y - p0.y);
  return toEnd > toStart ? 0.0 : 1.0;
}

}  // namespace Quivane
