#include "appcore/SRectD.h"

#include <algorithm>
#include <cmath>

namespace Quivane {

SRectD SRectD::FromPoints(SPointD a, SPointD b) {
  return SRectD{SPointD{std::min(a.x, b.x), std::min(a.y, b.y)},
                SPointD{std::max(a.x, b.x) + kEdge, std::max(a.y, b.y) + kEdge}};
}

SRectD SRectD::GetPointsBounds(const SPointD* points, int n) {
  if (n <= 0) return SRectD{};
  SPointD lo = points[0];
  SPointD hi = points[0];
  for (int i = 1; i < n; ++i) {
    lo.x = std::min(lo.x, points[i].x);
    lo.y = std::min(lo.y, points[i].y);
    hi.x = std::max(hi.x, points[i].x);
    hi.y = std::max(hi.y, points[i].y);
  }
  return SRectD{lo, SPointD{hi.x + kEdge, hi.y + kEdge}};
}

bool SRectD::IsEqual(const SRectD& r) const {
  return std::fabs(leftTop.x - r.leftTop.x) <= kEdge && std::fabs(leftTop.y - r.leftTop.y) <= kEdge &&
         std::fabs(rightBottom.x - r.rightBottom.x) <= kEdge &&
         std::fabs(rightBottom.y - r.rightBottom.y) <= kEdge;
}

SPointD SRectD::Midpoint() const {
  return SPointD{(leftTop.x + rightBottom.x) * 0.5, (leftTop.y + rightBottom.y) * 0.5};
}

void SRectD::Offset(double dx, double dy) {
  leftTop.x += dx;
  rightBottom.x += dx;
  leftTop.y += dy;
  rightBottom.y += dy;
}

void SRectD::Inflate(double dx, double dy) {
  leftTop.x -= dx;
  leftTop.y -= dy;
  rightBottom.x += dx;
  rightBottom.y += dy;
}

void SRectD::Scale(double k) {
  leftTop.x *= k;
  leftTop.y *= k;
  rightBottom.x *= k;
  rightBottom.y *= k;
}

void SRectD::Union(const SRectD& r) {
  if (r.IsEmpty()) return;
  if (IsEmpty()) {
    *this = r;
    return;
  }
  leftTop.x = std::min(leftTop.x, r.leftTop.x);
  leftTop.y = std::min(leftTop.y, r.leftTop.y);
  rightBottom.x = std::max(rightBottom.x, r.rightBottom.x);
  rightBottom.y = std::max(rightBottom.y, r.rightBottom.y);
}

void SRectD::Include(SPointD p) {
  if (IsEmpty()) {
    *this = SRectD{p, SPointD{p.x + kEdge, p.y + kEdge}};
    return;
  }
  if (p.x < leftTop.x) {
    leftTop.x = p.x;
  } else if (p.x >= rightBottom.x) {
    rightBottom.x = p.x + kEdge;
  }
  if (p.y < leftTop.y) {
    leftTop.y = p.y;
  } else if (p.y >= rightBottom.y) {
    rightBottom.y = p.y + kEdge;
  }
}

SPointD SRectD::GetCorner(int i) const {
  switch (i) {
    case 0:
      return leftTop;
    case 1:
      return SPointD{rightBottom.x, leftTop.y};
    case 2:
      return rightBottom;
    case 3:
      return SPointD{leftTop.x, rightBottom.y};
    default:
      return SPointD{};
  }
}

SRect SRectD::GetEnclosingRect() const {
  if (IsEmpty()) return SRect{};
  return SRect{static_cast<int32_t>(std::floor(leftTop.x)), static_cast<int32_t>(std::floor(leftTop.y)),
               static_cast<int32_t>(std::ceil(rightBottom.x)),
               static_cast<int32_t>(std::ceil(rightBottom.y))};
}

}  // namespace Quivane
