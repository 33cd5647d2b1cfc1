#include "appcore/geometry/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Quivane {

namespace {

bool Near(double u, double v) { return std::fabs(u - v) <= kPlaneEpsilon; }
bool SamePoint(SPointD a, SPointD b) { return Near(a.x, b.x) && Near(a.y, b.y); }
double Dot(SPointD u, SPointD v) { return u.x * v.x + u.y * v.y; }
SPointD Minus(SPointD a, SPointD b) { return SPointD{a.x - b.x, a.y - b.y}; }
double LengthSquared(SPointD v) { return Dot(v, v); }
SPointD Lerp(SPointD a, SPointD b, double t) {
  return SPointD{a.x * (1 - t) + b.x * t, a.y * (1 - t) + b.y * t};
}

// Which side of line a-b the point p lies on, unnormalised.
double Side(SPointD a, SPointD b, SPointD p) { return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y); }

bool SameStrictSide(double v, double w) { return (v > 0 && w > 0) || (v < 0 && w < 0); }

// Half-open inside test against a box built by SRectD::FromPoints.
bool InBox(const SRectD& box, SPointD p) {
  return box.leftTop.x <= p.x && p.x < box.rightBottom.x && box.leftTop.y <= p.y && p.y < box.rightBottom.y;
}

// Parameter of p along a-b, measured on the longer axis.
double ParameterAlong(SPointD a, SPointD b, SPointD p) {
  if (std::fabs(b.x - a.x) > std::fabs(b.y - a.y)) return (p.x - a.x) / (b.x - a.x);
  return (p.y - a.y) / (b.y - a.y);
}

}  // namespace

double Distance2D(SPointD a, SPointD b) {
  const double sum = LengthSquared(Minus(b, a));
  return sum == 0.0 ? 0.0 : std::sqrt(sum);
}

double CrossProduct2D(SPointD p0, SPointD p1, SPointD q0, SPointD q1) {
  return (q1.y - q0.y) * (p1.x - p0.x) - (p1.y - p0.y) * (q1.x - q0.x);
}

int64_t CrossProductInt(SPoint p0, SPoint p1, SPoint q0, SPoint q1) {
  const int32_t qy = q1.y - q0.y;
  const int32_t px = p1.x - p0.x;
  const int32_t py = p1.y - p0.y;
  const int32_t qx = q1.x - q0.x;
  return int64_t{qy} * px - int64_t{py} * qx;
}

double DistanceToLine2D(SPointD a, SPointD b, SPointD p) {
  const double length2 = LengthSquared(Minus(b, a));
  if (length2 <= kPlaneEpsilon) return Distance2D(p, a);
  return std::fabs(Side(a, b, p)) / std::sqrt(length2);
}

double DistanceToRay2D(SPointD a, SPointD b, SPointD p) {
  if (Dot(Minus(p, a), Minus(b, a)) > 0 && LengthSquared(Minus(b, a)) > kPlaneEpsilon) {
    return DistanceToLine2D(a, b, p);
  }
  return Distance2D(p, a);
}

double DistanceToSegment2D(SPointD a, SPointD b, SPointD p) {
  const double d = Dot(Minus(p, a), Minus(b, a));
  if (d <= 0) return Distance2D(p, a);
  if (d >= LengthSquared(Minus(b, a))) return Distance2D(p, b);
  return DistanceToLine2D(a, b, p);
}

double DistanceToSegmentInt(SPoint a, SPoint b, SPoint c) {
  const int64_t abx = int64_t{b.x} - a.x;
  const int64_t aby = int64_t{b.y} - a.y;
  const int64_t acx = int64_t{c.x} - a.x;
  const int64_t acy = int64_t{c.y} - a.y;
  const int64_t d = acx * abx + acy * aby;
  const int64_t length2 = abx * abx + aby * aby;
  if (d <= 0) return std::sqrt(static_cast<double>(acx * acx + acy * acy));
  if (d >= length2) {
    const int64_t bcx = int64_t{c.x} - b.x;
    const int64_t bcy = int64_t{c.y} - b.y;
    return std::sqrt(static_cast<double>(bcx * bcx + bcy * bcy));
  }
  const int64_t cross = acy * abx - acx * aby;
  return static_cast<double>(cross < 0 ? -cross : cross) / std::sqrt(static_cast<double>(length2));
}

int32_t UnitDirection2D(SPointD a, SPointD b, SPointD& out) {
  const SPointD v = Minus(b, a);
  if (v.x == 0.0 && v.y == 0.0) {
    out = SPointD{};
    return 0;
  }
  const double length = std::sqrt(LengthSquared(v));
  out = SPointD{v.x / length, v.y / length};
  return 1;
}

SPointD ProjectOnLine2D(SPointD a, SPointD b, SPointD p) {
  const double e = Dot(Minus(p, a), Minus(b, a)) / LengthSquared(Minus(b, a));
  return Lerp(a, b, e);
}

SPointD ProjectOnRay2D(SPointD a, SPointD b, SPointD p) {
  if (Dot(Minus(p, a), Minus(b, a)) <= 0) return a;
  return ProjectOnLine2D(a, b, p);
}

double ProjectOnSegment2D(SPointD a, SPointD b, SPointD p, SPointD& out) {
  const double d = Dot(Minus(p, a), Minus(b, a));
  const double length2 = LengthSquared(Minus(b, a));
  if (d <= 0) {
    out = a;
    return 0.0;
  }
  if (d >= length2) {
    out = b;
    return 1.0;
  }
  const double t = d / length2;
  out = Lerp(a, b, t);
  return t;
}

double InterpolateYAtX2D(SPointD a, SPointD b, double x) {
  if (Near(a.x, b.x)) return a.y;
  return (b.y - a.y) / (b.x - a.x) * (x - a.x) + a.y;
}

int32_t SegmentAtX2D(SPointD a, SPointD b, double x, double out[2], double outT[2]) {
  if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) return 0;
  if (Near(a.x, b.x)) {
    out[0] = a.y;
    out[1] = b.y;
    outT[0] = 0.0;
    outT[1] = 1.0;
    return 2;
  }
  const double t = (x - a.x) / (b.x - a.x);
  outT[0] = t;
  out[0] = a.y + (b.y - a.y) * t;
  return 1;
}

int32_t SegmentAtY2D(SPointD a, SPointD b, double y, double out[2], double outT[2]) {
  return SegmentAtX2D(SPointD{a.y, a.x}, SPointD{b.y, b.x}, y, out, outT);
}

double GetVectorAngleDegrees(SPointD v) {
  constexpr double kDegrees = 180.0 / std::numbers::pi;
  if (v.x > 0) {
    const double angle = std::atan(v.y / v.x) * kDegrees;
    return angle < 0 ? angle + 360.0 : angle;
  }
  if (v.x < 0) return std::atan(v.y / v.x) * kDegrees + 180.0;
  return v.y >= 0 ? 90.0 : 270.0;
}

double GetAngleDegrees(SPointD a, SPointD b) { return GetVectorAngleDegrees(Minus(b, a)); }

bool SegmentsIntersect2D(SPointD a, SPointD b, SPointD c, SPointD d) {
  const SRectD b1 = SRectD::FromPoints(a, b);
  const SRectD b2 = SRectD::FromPoints(c, d);
  if (!(b1.leftTop.x < b2.rightBottom.x && b1.rightBottom.x > b2.leftTop.x &&
        b1.leftTop.y < b2.rightBottom.y && b1.rightBottom.y > b2.leftTop.y)) {
    return false;
  }
  if (Near(b.x - a.x, 0.0)) {
    if ((c.x - a.x) * (d.x - a.x) > 0) return false;
  } else if (SameStrictSide(Side(a, b, c), Side(a, b, d))) {
    return false;
  }
  if (Near(d.x - c.x, 0.0)) return (a.x - c.x) * (b.x - c.x) <= 0;
  return !SameStrictSide(Side(c, d, a), Side(c, d, b));
}

int32_t IntersectLines2D(SPointD a, SPointD b, SPointD c, SPointD d, bool allowOverlap, SPointD out[4]) {
  const double dx1 = b.x - a.x;
  const double dx2 = d.x - c.x;
  const bool vertical1 = Near(dx1, 0.0);
  const bool vertical2 = Near(dx2, 0.0);
  bool coincide = false;
  if (vertical1 && vertical2) {
    if (!Near(a.x, c.x)) return 0;
    coincide = true;
  } else if (vertical1) {
    out[0] = SPointD{a.x, (a.x - c.x) * ((d.y - c.y) / dx2) + c.y};
    return 1;
  } else if (vertical2) {
    out[0] = SPointD{c.x, (c.x - a.x) * ((b.y - a.y) / dx1) + a.y};
    return 1;
  } else {
    const double s1 = (b.y - a.y) / dx1;
    const double s2 = (d.y - c.y) / dx2;
    const double i1 = a.y - a.x * s1;
    const double i2 = c.y - c.x * s2;
    if (!Near(s1, s2)) {
      const double x = (i1 - i2) / (s2 - s1);
      out[0] = SPointD{x, x * s1 + i1};
      return 1;
    }
    if (!Near(i1, i2)) return 0;
    coincide = true;
  }
  if (coincide && allowOverlap) return CollinearOverlapPoints2D(a, b, c, d, out);
  out[0] = a;
  return 1;
}

int32_t CollinearOverlapPoints2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD out[4]) {
  const SRectD b1 = SRectD::FromPoints(a, b);
  const SRectD b2 = SRectD::FromPoints(c, d);
  int32_t count = 0;
  if (InBox(b2, a)) out[count++] = a;
  if (InBox(b2, b)) out[count++] = b;
  if (InBox(b1, c) && !SamePoint(c, a) && !SamePoint(c, b)) out[count++] = c;
  if (InBox(b1, d) && !SamePoint(d, a) && !SamePoint(d, b)) out[count++] = d;
  return count;
}

int32_t LineIntersectionPoint2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD& out) {
  if (SamePoint(a, b) || SamePoint(c, d)) return 0;
  SPointD points[4];
  if (IntersectLines2D(a, b, c, d, false, points) == 0) return 0;
  out = points[0];
  return 1;
}

int32_t SegmentIntersectionPoints2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD out[4]) {
  if (SamePoint(a, b) || SamePoint(c, d) || !SegmentsIntersect2D(a, b, c, d)) return 0;
  return IntersectLines2D(a, b, c, d, true, out);
}

int32_t SegmentIntersectionPoint2D(SPointD a, SPointD b, SPointD c, SPointD d, SPointD& out) {
  SPointD points[4];
  if (SegmentIntersectionPoints2D(a, b, c, d, points) == 0) return 0;
  out = points[0];
  return 1;
}

int32_t SegmentRectCrossings2D(SPointD a, SPointD b, const SRectD& rect, SPointD out[2]) {
  if (SamePoint(a, b)) return 0;
  const SRectD box = SRectD::FromPoints(a, b);
  const SPointD& lo = rect.leftTop;
  const SPointD& hi = rect.rightBottom;
  if (!(hi.x > box.leftTop.x && box.rightBottom.x > lo.x && box.leftTop.y < hi.y &&
        box.rightBottom.y > lo.y)) {
    return 0;
  }
  int32_t count = 0;
  if (Near(b.x - a.x, 0.0)) {
    if (box.leftTop.y <= lo.y) out[count++] = SPointD{a.x, lo.y};
    if (box.leftTop.y <= hi.y && hi.y < box.rightBottom.y) out[count++] = SPointD{a.x, hi.y};
    return count;
  }
  if (Near(b.y - a.y, 0.0)) {
    if (box.leftTop.x <= lo.x) out[count++] = SPointD{lo.x, a.y};
    if (box.leftTop.x <= hi.x && hi.x < box.rightBottom.x) out[count++] = SPointD{hi.x, a.y};
    return count;
  }
  const double s = (b.y - a.y) / (b.x - a.x);
  const auto yAt = [&](double x) { return a.y + (x - a.x) * s; };
  const auto xAt = [&](double y) { return a.x + (y - a.y) / s; };
  // A horizontal edge takes a crossing at a corner only when no vertical edge took it.
  const auto onHorizontalEdge = [&](double x) {
    return (x > lo.x && x < hi.x) || (count == 0 && (Near(x, lo.x) || Near(x, hi.x)));
  };
  if (box.leftTop.x < lo.x) {
    const double y = yAt(lo.x);
    if (y >= lo.y && y <= hi.y) out[count++] = SPointD{lo.x, y};
  }
  if (box.rightBottom.x > hi.x && count < 2) {
    const double y = yAt(hi.x);
    if (y >= lo.y && y <= hi.y) out[count++] = SPointD{hi.x, y};
  }
  if (box.leftTop.y < lo.y && count < 2) {
    const double x = xAt(lo.y);
    if (onHorizontalEdge(x)) out[count++] = SPointD{x, lo.y};
  }
  if (box.rightBottom.y > hi.y && count < 2) {
    const double x = xAt(hi.y);
    if (onHorizontalEdge(x)) out[count++] = SPointD{x, hi.y};
  }
  return count;
}

int32_t CollectSegmentIntersections2D(SPointD a, SPointD b, SPointD c, SPointD d,
                                      std::vector<SSegmentIntersection>& list) {
  SPointD points[4];
  const int32_t count = SegmentIntersectionPoints2D(a, b, c, d, points);
  for (int32_t i = 0; i < count; ++i) {
    list.push_back(
        SSegmentIntersection{points[i], ParameterAlong(a, b, points[i]), ParameterAlong(c, d, points[i])});
  }
  return count > 0 ? 1 : 0;
}

}  // namespace Quivane
