#include "foundation/services/EyeRaySolver.h"

#include <cmath>

namespace Quivane {

namespace {

constexpr double kEpsilon = 1e-7;

bool IsNearZero(double v) { return v > -kEpsilon && v < kEpsilon; }

// The depth test is made in single precision on purpose: directions built from float
// model data must count as parallel when their depth vanishes at that precision.
bool IsDepthNearZero(double z) { return IsNearZero(static_cast<double>(static_cast<float>(z))); }

double Dot(const SPointD& a, const SPointD& b) { return a.x * b.x + a.y * b.y; }
double Length(const SPointD& a) { return std::sqrt(Dot(a, a)); }
SPointD Minus(const SPointD& a, const SPointD& b) { return SPointD{a.x - b.x, a.y - b.y}; }

SPointD VanishingPoint(const SPoint3D& eye, const SPoint3D& d) {
  return SPointD{eye.x - eye.z * d.x / d.z, eye.y + eye.z * d.y / d.z};
}

// Solves for the distance k along the eye ray through `start` once the foot `h` is known,
// using whichever canvas axis separates the two rays more.
bool SolveDepth(const SPoint3D& eye, const SPointD& start, const SPointD& h, const SPoint3D& d, double s,
                SPoint3D& x) {
  const double a = (h.x - eye.x) / eye.z;
  const double b = (start.x - eye.x) / eye.z;
  const double c = -(h.y - eye.y) / eye.z;
  const double f = -(start.y - eye.y) / eye.z;
  double k = 0.0;
  if (std::fabs(a - b) >= std::fabs(c - f)) {
    if (IsNearZero(std::fabs(a - b))) return false;
    k = (d.x * s + d.z * s * a) / (a - b);
  } else {
    if (IsNearZero(std::fabs(c - f))) return false;
    k = (d.y * s + d.z * s * c) / (c - f);
  }
  x = SPoint3D{k * b, k * f, -k};
  return true;
}

// The foot of `second` on the ray from the vanishing point through `start`; false when
// `start` sits on the vanishing point or `second` lies behind it.
bool FootBeyondVanishingPoint(const SPointD& g, const SPointD& start, const SPointD& second, SPointD& h,
                              double& r, double& t) {
  const SPointD e = Minus(start, g);
  r = Length(e);
  if (IsNearZero(r)) return false;
  const SPointD u{e.x / r, e.y / r};
  t = Dot(u, Minus(second, g));
  if (t < kEpsilon) return false;
  h = SPointD{g.x + t * u.x, g.y + t * u.y};
  return true;
}

bool FootAlongCanvas(const SPoint3D& d, const SPointD& start, const SPointD& second, SPointD& h) {
  const double n = std::sqrt(d.x * d.x + d.y * d.y);
  if (IsNearZero(n)) return false;
  const SPointD v{d.x / n, -d.y / n};
  const SPointD pq = Minus(second, start);
  const double g = Dot(v, pq);
  if (IsNearZero(g)) return false;
  const double len = Length(pq);
  if (IsNearZero(len)) return false;
  if (Dot(v, SPointD{pq.x / len, pq.y / len}) < 0.0) return false;
  h = SPointD{start.x + g * v.x, start.y + g * v.y};
  return true;
}

}  // namespace

int SolveEyeRayAlongDirection(const SPoint3D& eye, const SPointD& start, const SPointD& second,
                              const SPoint3D& direction, double length, SPoint3D& x) {
  if (IsDepthNearZero(direction.z)) return 0;
  const SPointD g = VanishingPoint(eye, direction);
  SPointD h;
  double r = 0.0;
  double t = 0.0;
  if (!FootBeyondVanishingPoint(g, start, second, h, r, t)) return 0;
  return SolveDepth(eye, start, h, direction, length, x) ? 1 : 0;
}

int SolveEyeRayAlongAxes(const SPoint3D& eye, const SPointD& start, const SPointD& second, const SPoint3D& u,
                         const SPoint3D& v, const SPoint3D& w, double w0, double w1, double w2, SPoint3D& x) {
  const SPoint3D d{w0 * u.x + w1 * v.x + w2 * w.x, w0 * u.y + w1 * v.y + w2 * w.y,
                   w0 * u.z + w1 * v.z + w2 * w.z};
  SPointD h;
  if (IsDepthNearZero(d.z)) {
    if (!FootAlongCanvas(d, start, second, h)) return 0;
  } else {
    const SPointD g = VanishingPoint(eye, d);
    double r = 0.0;
    double t = 0.0;
    if (!FootBeyondVanishingPoint(g, start, second, h, r, t)) return 0;
    // Receding directions shrink toward the vanishing point, approaching ones grow away.
    const double k = Length(Minus(second, g));
    if (d.z >= 0.0 ? !(r < k) : !(k < r)) return 0;
  }
  return SolveDepth(eye, start, h, d, 1.0, x) ? 1 : 0;
}

}  // namespace Quivane
