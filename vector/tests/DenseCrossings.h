#pragma once

// Crossings of two curves found by brute force: both are sampled densely into polylines and
// every chord of one is intersected with every chord of the other, apart from the code under
// test. Pairs with a crossing near a tangency or a curve end are refused by the caller.
#include <cmath>
#include <functional>
#include <vector>

#include "appcore/SPointD.h"

namespace Quivane {

struct SDenseCrossing {
  SPointD point;
  double t1;    // parameter on the first curve
  double t2;    // parameter on the second curve
  double sine;  // |sin| of the angle between the two chords
};

using CurveFunction = std::function<SPointD(double)>;

inline std::vector<SDenseCrossing> DenseCrossings(const CurveFunction& a, const CurveFunction& b,
                                                  int chords) {
  std::vector<SPointD> pa;
  std::vector<SPointD> pb;
  for (int i = 0; i <= chords; ++i) {
    pa.push_back(a(double(i) / chords));
    pb.push_back(b(double(i) / chords));
  }
  std::vector<SDenseCrossing> found;
  for (int i = 0; i < chords; ++i) {
    const SPointD p = pa[i];
    const SPointD r{pa[i + 1].x - p.x, pa[i + 1].y - p.y};
    for (int j = 0; j < chords; ++j) {
      const SPointD q = pb[j];
      const SPointD s{pb[j + 1].x - q.x, pb[j + 1].y - q.y};
      const double denominator = r.x * s.y - r.y * s.x;
      if (denominator == 0) continue;
      const double u = ((q.x - p.x) * s.y - (q.y - p.y) * s.x) / denominator;
      const double v = ((q.x - p.x) * r.y - (q.y - p.y) * r.x) / denominator;
      // Half-open chords, so a crossing on a shared sample counts once.
      if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
      const double sine = std::fabs(denominator) / (std::hypot(r.x, r.y) * std::hypot(s.x, s.y));
      found.push_back({{p.x + r.x * u, p.y + r.y * u}, (i + u) / chords, (j + v) / chords, sine});
    }
  }
  return found;
}

// Whether the two curves come closer than `gap` anywhere farther than `reach` from every
// crossing: a near miss that a flatness tolerance may turn into a crossing.
inline bool NearMiss(const CurveFunction& a, const CurveFunction& b, int samples,
                     const std::vector<SDenseCrossing>& crossings, double gap, double reach) {
  std::vector<SPointD> pb;
  for (int j = 0; j <= samples; ++j) pb.push_back(b(double(j) / samples));
  for (int i = 0; i <= samples; ++i) {
    const SPointD p = a(double(i) / samples);
    for (const SPointD& q : pb) {
      if (std::hypot(p.x - q.x, p.y - q.y) >= gap) continue;
      bool nearCrossing = false;
      for (const SDenseCrossing& c : crossings) {
        nearCrossing = nearCrossing || std::hypot(p.x - c.point.x, p.y - c.point.y) < reach;
      }
      if (!nearCrossing) return true;
    }
  }
  return false;
}

}  // namespace Quivane
