#include "appcore/geometry/ProjectiveTransform.h"

#include <algorithm>
#include <cmath>

#include "appcore/geometry/LinearSystem.h"

namespace Quivane {

namespace {

// Every turn of the quadrilateral goes the same way, none straight.
bool IsConvex(const SPointD (&p)[4]) {
  int sign = 0;
  for (int i = 0; i < 4; ++i) {
    const SPointD& a = p[i];
    const SPointD& b = p[(i + 1) % 4];
    const SPointD& c = p[(i + 2) % 4];
    const double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    const int turn = cross > 0 ? 1 : cross < 0 ? -1 : 0;
    if (turn == 0 || (sign != 0 && turn != sign)) return false;
    sign = turn;
  }
  return true;
}

double RoundTo(double value, double steps) { return std::floor(value * steps + 0.5) / steps; }

}  // namespace

int32_t MapPointProjective(const SProjectiveTransform& t, double x, double y, double& outX, double& outY) {
  const double w = t.g * x + t.h * y + 1;
  if (std::fabs(w) <= 1e-8) return 0;
  outX = (t.a * x + t.b * y + t.c) / w;
  outY = (t.d * x + t.e * y + t.f) / w;
  return 1;
}

SPointD SProjectiveTransform::Map(SPointD p) const {
  const double w = g * p.x + h * p.y + 1;
  return SPointD{(a * p.x + b * p.y + c) / w, (d * p.x + e * p.y + f) / w};
}

int32_t SolveProjectiveTransform(const STransformCorners& corners, SProjectiveTransform& transform) {
  if (!IsConvex(corners.destination)) return 0;
  // Two rows of the augmented 8 x 9 system per corner.
  double rows[8][9];
  for (int i = 0; i < 4; ++i) {
    const double x = corners.destination[i].x;
    const double y = corners.destination[i].y;
    const double u = corners.source[i].x;
    const double v = corners.source[i].y;
    const double first[9] = {x, y, 1, 0, 0, 0, -x * u, -y * u, u};
    const double second[9] = {0, 0, 0, x, y, 1, -x * v, -y * v, v};
    std::copy(first, first + 9, rows[2 * i]);
    std::copy(second, second + 9, rows[2 * i + 1]);
  }
  double k[8];
  if (SolveLinearSystem(&rows[0][0], 8, k) == 0) return 0;
  constexpr double kFine = 1e10;
  constexpr double kOffset = 1e6;
  transform = SProjectiveTransform{RoundTo(k[0], kFine), RoundTo(k[1], kFine), RoundTo(k[2], kOffset),
                                   RoundTo(k[3], kFine), RoundTo(k[4], kFine), RoundTo(k[5], kOffset),
                                   RoundTo(k[6], kFine), RoundTo(k[7], kFine)};
  return 1;
}

}  // namespace Quivane
