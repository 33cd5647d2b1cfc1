#include "appcore/geometry/PolynomialRoots.h"

#include <cmath>

namespace Quivane {

namespace {

constexpr double kEpsilon = 1e-8;

// Taken as a power of a non-negative value, as every caller passes one.
double CubeRoot(double v) { return std::pow(v, 1.0 / 3.0); }

// One real root of the cubic by Cardano's formula in the depressed form.
double FirstCubicRoot(double a, double b, double c, double d) {
  const double q = (2 * b * b * b / (27 * a * a * a) + d / a - b * c / (3 * a * a)) / 2;
  const double shift = b / (3 * a);
  if (std::fabs(q) <= kEpsilon) return -shift;
  const double p = (c / a - b * b / (3 * a * a)) / 3;
  const double h = p * p * p + q * q;
  const double absQ = std::fabs(q);
  double l;
  // H is a difference of terms of the size of P^3 and q^2; measured against them, a double
  // root is told from close roots even when the coefficients are small.
  const double hScale = std::fabs(p * p * p) + q * q;
  if (h > kEpsilon * hScale) {
    const double s = std::sqrt(h);
    if (p > kEpsilon) {
      l = CubeRoot(s - absQ) - CubeRoot(s + absQ);
    } else if (p < -kEpsilon) {
      l = -CubeRoot(s + absQ) - CubeRoot(absQ - s);
    } else {
      l = -CubeRoot(2 * absQ);
    }
  } else if (h < -kEpsilon * hScale) {
    l = -2 * std::sqrt(-p) * std::cos(std::atan(std::sqrt(-h) / absQ) / 3);
  } else {
    l = -2 * CubeRoot(absQ);
  }
  return (q < 0 ? -l : l) - shift;
}

// Newton steps on a root of the cubic, each kept only while it brings the value closer to 0:
// the closed forms lose digits to cancellation when roots lie close together.
double Polish(double a, double b, double c, double d, double r) {
  for (int i = 0; i < 3; ++i) {
    const double value = ((a * r + b) * r + c) * r + d;
    const double slope = (3 * a * r + 2 * b) * r + c;
    if (value == 0.0 || slope == 0.0) break;
    const double next = r - value / slope;
    if (!(std::fabs(((a * next + b) * next + c) * next + d) < std::fabs(value))) break;
    r = next;
  }
  return r;
}

}  // namespace

int32_t SolveQuadratic(double a, double b, double c, double out[2]) {
  if (std::fabs(a) <= kEpsilon) {
    if (std::fabs(b) <= kEpsilon) return 0;
    out[0] = -c / b;
    return 1;
  }
  const double discriminant = b * b - 4 * a * c;
  if (discriminant < -kEpsilon) return 0;
  if (discriminant > kEpsilon) {
    const double root = std::sqrt(discriminant);
    out[0] = (root + b) * (-0.5 / a);
    out[1] = (b - root) * (-0.5 / a);
    return 2;
  }
  out[0] = out[1] = -b / (2 * a);
  return 2;
}

int32_t SolveCubic(double a, double b, double c, double d, double out[3]) {
  if (std::fabs(a) <= kEpsilon) return SolveQuadratic(b, c, d, out);
  const double r = Polish(a, b, c, d, FirstCubicRoot(a, b, c, d));
  out[0] = r;
  const double b1 = a * r + b;
  const int32_t count = 1 + SolveQuadratic(a, b1, b1 * r + c, out + 1);
  for (int32_t i = 1; i < count; ++i) out[i] = Polish(a, b, c, d, out[i]);
  return count;
}

}  // namespace Quivane
