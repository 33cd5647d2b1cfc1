#pragma once

// Plain references for curve tests, written from the textbook constructions rather than
// from the code under test: de Casteljau evaluation and splitting, and dense polylines.
#include <cmath>
#include <vector>

#include "appcore/SPointD.h"

namespace Quivane {

// De Casteljau evaluation of a Bezier curve of any degree.
inline SPointD DeCasteljau(std::vector<SPointD> points, double t) {
  for (size_t level = points.size() - 1; level > 0; --level) {
    for (size_t i = 0; i < level; ++i) {
      points[i] = SPointD{points[i].x + (points[i + 1].x - points[i].x) * t,
                          points[i].y + (points[i + 1].y - points[i].y) * t};
    }
  }
  return points[0];
}

// The control points of the part over [0, t] (left) and [t, 1] (right).
inline void DeCasteljauSplit(std::vector<SPointD> points, double t, std::vector<SPointD>& left,
                             std::vector<SPointD>& right) {
  left.clear();
  right.clear();
  const size_t n = points.size();
  left.push_back(points.front());
  right.push_back(points.back());
  for (size_t level = n - 1; level > 0; --level) {
    for (size_t i = 0; i < level; ++i) {
      points[i] = SPointD{points[i].x + (points[i + 1].x - points[i].x) * t,
                          points[i].y + (points[i + 1].y - points[i].y) * t};
    }
    left.push_back(points[0]);
    right.insert(right.begin(), points[level - 1]);
  }
}

inline double Distance(SPointD a, SPointD b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The largest coordinate distance between control points, which scales tolerances.
inline double Extent(const std::vector<SPointD>& points) {
  double extent = 1.0;
  for (const SPointD& a : points) {
    for (const SPointD& b : points) extent = std::max({extent, std::fabs(a.x - b.x), std::fabs(a.y - b.y)});
  }
  return extent;
}

}  // namespace Quivane
