#include "appcore/geometry/PolygonGeometry.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <limits>

#include "appcore/SRectD.h"
#include "appcore/geometry/PlaneGeometry.h"

namespace Quivane {

namespace {

double DistanceSquared(SPointD a, SPointD b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

// Index of the vertex nearest to p; the first wins a tie.
int32_t NearestVertex(const SPointD* v, int32_t n, SPointD p) {
  int32_t best = 0;
  double bestDistance = DistanceSquared(v[0], p);
  for (int32_t i = 1; i < n; ++i) {
    const double d = DistanceSquared(v[i], p);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

// The plain bounds of the points, without the widening of SRectD's, so that polygons whose
// boxes only share an edge are told apart from overlapping ones.
SRectD PlainBounds(const SPointD* v, int32_t n) {
  SRectD r{v[0], v[0]};
  for (int32_t i = 1; i < n; ++i) {
    r.leftTop.x = std::min(r.leftTop.x, v[i].x);
    r.leftTop.y = std::min(r.leftTop.y, v[i].y);
    r.rightBottom.x = std::max(r.rightBottom.x, v[i].x);
    r.rightBottom.y = std::max(r.rightBottom.y, v[i].y);
  }
  return r;
}

bool EdgesCross(const SPointD* a, int32_t nA, const SPointD* b, int32_t nB) {
  for (int32_t i = 0; i < nA; ++i) {
    const SPointD& a0 = a[i == 0 ? nA - 1 : i - 1];
    for (int32_t j = 0; j < nB; ++j) {
      if (SegmentsIntersect2D(a0, a[i], b[j == 0 ? nB - 1 : j - 1], b[j])) return true;
    }
  }
  return false;
}

}  // namespace

bool PointInPolygon(SPointD p, const SPointD* v, int32_t n) {
  if (n < 3) return false;
  int32_t count = 0;
  for (int32_t i = 0; i < n; ++i) {
    const SPointD& s = v[i == 0 ? n - 1 : i - 1];
    const SPointD& e = v[i];
    // Half-open in x, so an edge ending exactly on the vertical line counts once.
    const bool straddles = (p.x - s.x < 0 && p.x - e.x >= 0) || (p.x - s.x >= 0 && p.x - e.x < 0);
    if (!straddles) continue;
    count += (e.x - s.x) * (p.y - s.y) > (e.y - s.y) * (p.x - s.x) ? 1 : -1;
  }
  return std::abs(count) == 2;
}

bool PolygonsOverlap(const SPointD* a, int32_t nA, const SPointD* b, int32_t nB) {
  if (nA < 1 || nB < 1) return false;
  const SRectD ra = PlainBounds(a, nA);
  const SRectD rb = PlainBounds(b, nB);
  if (!(rb.rightBottom.x > ra.leftTop.x && ra.rightBottom.x > rb.leftTop.x &&
        rb.rightBottom.y > ra.leftTop.y && ra.rightBottom.y > rb.leftTop.y)) {
    return false;
  }
  for (int32_t i = 0; i < nA; ++i) {
    if (PointInPolygon(a[i], b, nB)) return true;
  }
  for (int32_t i = 0; i < nB; ++i) {
    if (PointInPolygon(b[i], a, nA)) return true;
  }
  return EdgesCross(a, nA, b, nB);
}

double NearestPointOnPolyline(const SPointD* v, int32_t n, SPointD p, SPointD& out) {
  assert(n >= 1);
  const int32_t k = NearestVertex(v, n, p);
  out = v[0];
  double parameter = 0.0;
  double best = std::numeric_limits<double>::max();
  if (k < n - 1) {
    const double t = ProjectOnSegment2D(v[k], v[k + 1], p, out);
    parameter = (k + t) / (n - 1);
    best = DistanceSquared(p, out);
  }
  if (k > 0) {
    SPointD foot;
    const double t = ProjectOnSegment2D(v[k - 1], v[k], p, foot);
    if (DistanceSquared(p, foot) < best) {
      out = foot;
      parameter = (k - 1 + t) / (n - 1);
    }
  }
  return std::min(parameter, 1.0);
}

double DistanceToPolyline(const SPointD* v, int32_t n, SPointD p) {
  assert(n >= 1);
  const int32_t k = NearestVertex(v, n, p);
  double distance = std::numeric_limits<double>::max();
  if (k < n - 1) distance = DistanceToSegment2D(v[k], v[k + 1], p);
  if (k > 0) distance = std::min(distance, DistanceToSegment2D(v[k - 1], v[k], p));
  return distance;
}

}  // namespace Quivane
