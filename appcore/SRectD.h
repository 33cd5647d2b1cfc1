#pragma once

#include "appcore/SPointD.h"
#include "appcore/SRect.h"

namespace Quivane {

// A double rectangle, half-open like SRect: rectangles built around points place
// their maximum edges kEdge beyond the largest coordinate, so the points lie inside.
struct SRectD {
  static constexpr double kEdge = 1e-8;

  SPointD leftTop;      // minimum corner
  SPointD rightBottom;  // maximum corner

  bool operator==(const SRectD&) const = default;

  static SRectD FromPoints(SPointD a, SPointD b);
  // All zeros when n is 0 or less.
  static SRectD GetPointsBounds(const SPointD* points, int n);

  bool IsEmpty() const { return leftTop.x >= rightBottom.x || leftTop.y >= rightBottom.y; }
  // Every coordinate within kEdge of r's, inclusive.
  bool IsEqual(const SRectD& r) const;
  SPointD Midpoint() const;
  void Offset(double dx, double dy);
  void Inflate(double dx, double dy);
  void Scale(double k);
  void Union(const SRectD& r);
  void Include(SPointD p);
  SPointD GetCorner(int i) const;
  // The smallest integer rectangle covering this one; all zeros when this is empty.
  SRect GetEnclosingRect() const;
};

}  // namespace Quivane
