#include "appcore/SRect.h"

#include <algorithm>
#include <utility>

#include "foundation/PixelRounding.h"

namespace Quivane {

SRect SRect::FromPoints(SPoint a, SPoint b) {
  return SRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
}

SRect SRect::GetPointsBounds(const SPoint* points, int n) {
  if (n <= 0) return SRect{};
  SRect r = FromPoints(points[0], points[0]);
  for (int i = 1; i < n; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x + 1);
    r.bottom = std::max(r.bottom, points[i].y + 1);
  }
  return r;
}

void SRect::Normalize() {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
}

SPoint SRect::GetCenter() const {
  // The sums are taken in 64 bits so edges near the limits cannot overflow; the
  // arithmetic shift rounds toward minus infinity as pixel centres need.
  const int64_t cx = (static_cast<int64_t>(left) + right) >> 1;
  const int64_t cy = (static_cast<int64_t>(top) + bottom) >> 1;
  return SPoint{static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
}

void SRect::Inflate(int32_t dx, int32_t dy) {
  left -= dx;
  top -= dy;
  right += dx;
  bottom += dy;
}

void SRect::Deflate(int32_t dx, int32_t dy) { Inflate(-dx, -dy); }

void SRect::Scale(int32_t k) {
  left *= k;
  top *= k;
  right *= k;
  bottom *= k;
}

void SRect::Union(const SRect& r) {
  if (r.IsEmpty()) return;
  if (IsEmpty()) {
    *this = r;
    return;
  }
  left = std::min(left, r.left);
  top = std::min(top, r.top);
  right = std::max(right, r.right);
  bottom = std::max(bottom, r.bottom);
}

void SRect::Include(SPoint p) {
  if (IsEmpty()) {
    *this = SRect{p.x, p.y, p.x + 1, p.y + 1};
    return;
  }
  if (p.x < left) {
    left = p.x;
  } else if (p.x >= right) {
    right = p.x + 1;
  }
  if (p.y < top) {
    top = p.y;
  } else if (p.y >= bottom) {
    bottom = p.y + 1;
  }
}

int SRect::IntersectOffset(const SRect& r, int32_t dx, int32_t dy) {
  SRect moved = r;
  moved.Offset(-dx, -dy);
  return Intersect(moved);
}

SPoint SRect::GetCorner(int i) const {
  switch (i) {
    case 0:
      return SPoint{left, top};
    case 1:
      return SPoint{right, top};
    case 2:
      return SPoint{right, bottom};
    case 3:
      return SPoint{left, bottom};
    default:
      return SPoint{};
  }
}

void SRect::SetCorner(SPoint p, int i) {
  switch (i) {
    case 0:
      left = p.x;
      top = p.y;
      break;
    case 1:
      right = p.x;
      top = p.y;
      break;
    case 2:
      right = p.x;
      bottom = p.y;
      break;
    case 3:
      left = p.x;
      bottom = p.y;
      break;
    default:
      break;
  }
}

void SRect::FitAspect(const SRect& shape, const SRect& bounds) {
  if (bounds.left == bounds.right || bounds.top == bounds.bottom) {
    *this = SRect{};
    return;
  }
  const int32_t shapeW = shape.GetWidth();
  const int32_t shapeH = shape.GetHeight();
  const int32_t bw = bounds.GetWidth();
  const int32_t bh = bounds.GetHeight();
  if (shapeW == bw && shapeH == bh) {
    *this = bounds;
    return;
  }
  const double W = shapeW;
  const double H = shapeH;
  const double tallBounds = bw < bh ? static_cast<double>(bh) / bw : 1.0;
  const double wideBounds = bw < bh ? 1.0 : static_cast<double>(bw) / bh;
  const bool widthLimited = (W < H && H / W < tallBounds) || (W >= H && W / H >= wideBounds);
  int32_t w = widthLimited ? bw : static_cast<int32_t>(RoundHalfAway(bh * W / H));
  int32_t h = widthLimited ? static_cast<int32_t>(RoundHalfAway(bw * H / W)) : bh;
  w = std::max(w, 1);
  h = std::max(h, 1);
  left = bounds.left + ((bw - w) >> 1);
  top = bounds.top + ((bh - h) >> 1);
  right = left + w;
  bottom = top + h;
}

}  // namespace Quivane
