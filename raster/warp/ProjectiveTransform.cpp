#include "raster/warp/ProjectiveTransform.h"

#include <array>
#include <cmath>
#include <utility>

namespace Quivane {

namespace {

using Row = std::array<double, 9>;  // eight unknowns and the right-hand side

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

// Gaussian elimination with partial pivoting; false when singular.
bool Solve(std::array<Row, 8>& rows, std::array<double, 8>& result) {
  for (int column = 0; column < 8; ++column) {
    int pivot = column;
    for (int r = column + 1; r < 8; ++r) {
      if (std::fabs(rows[r][column]) > std::fabs(rows[pivot][column])) pivot = r;
    }
    if (std::fabs(rows[pivot][column]) < 1e-12) return false;
    std::swap(rows[column], rows[pivot]);
    for (int r = 0; r < 8; ++r) {
      if (r == column) continue;
      const double factor = rows[r][column] / rows[column][column];
      for (int k = column; k < 9; ++k) rows[r][k] -= factor * rows[column][k];
    }
  }
  for (int i = 0; i < 8; ++i) result[i] = rows[i][8] / rows[i][i];
  return true;
}

double RoundTo(double value, double steps) { return std::floor(value * steps + 0.5) / steps; }

}  // namespace

SPointD SProjectiveTransform::Map(SPointD p) const {
  const double w = g * p.x + h * p.y + 1;
  return SPointD{(a * p.x + b * p.y + c) / w, (d * p.x + e * p.y + f) / w};
}

int32_t SolveProjectiveTransform(const STransformCorners& corners, SProjectiveTransform& transform) {
  if (!IsConvex(corners.destination)) return 0;
  std::array<Row, 8> rows{};
  for (int i = 0; i < 4; ++i) {
    const double x = corners.destination[i].x;
    const double y = corners.destination[i].y;
    const double u = corners.source[i].x;
    const double v = corners.source[i].y;
    rows[2 * i] = Row{x, y, 1, 0, 0, 0, -x * u, -y * u, u};
    rows[2 * i + 1] = Row{0, 0, 0, x, y, 1, -x * v, -y * v, v};
  }
  std::array<double, 8> k{};
  if (!Solve(rows, k)) return 0;
  constexpr double kFine = 1e10;
  constexpr double kOffset = 1e6;
  transform = SProjectiveTransform{RoundTo(k[0], kFine), RoundTo(k[1], kFine), RoundTo(k[2], kOffset),
                                   RoundTo(k[3], kFine), RoundTo(k[4], kFine), RoundTo(k[5], kOffset),
                                   RoundTo(k[6], kFine), RoundTo(k[7], kFine)};
  return 1;
}

}  // namespace Quivane
