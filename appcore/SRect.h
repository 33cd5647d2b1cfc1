#pragma once

#include <cstdint>

#include "appcore/SPoint.h"

namespace Quivane {

// An integer rectangle, half-open: it holds the pixels left..right-1 and top..bottom-1.
// Operations that fail leave the all-zero rectangle.
struct SRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  bool operator==(const SRect&) const = default;

  // The rectangle covering both pixels.
  static SRect FromPoints(SPoint a, SPoint b);
  // The rectangle covering all n pixels; all zeros when n is 0 or less.
  static SRect GetPointsBounds(const SPoint* points, int n);

  int32_t GetWidth() const { return right - left; }
  int32_t GetHeight() const { return bottom - top; }
  bool IsEmpty() const { return left >= right || top >= bottom; }

  void Normalize();
  SPoint GetCenter() const;
  // Offset and Intersect run for every view painted; inline, they compile to plain
  // register arithmetic instead of stores and reloads of the rectangle.
  void Offset(int32_t dx, int32_t dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  void Inflate(int32_t dx, int32_t dy);
  void Deflate(int32_t dx, int32_t dy);
  void Scale(int32_t k);
  void Union(const SRect& r);
  void Include(SPoint p);
  // Keeps the common part; returns 1 when it is not empty, else becomes all zeros and returns 0.
  int Intersect(const SRect& r) {
    left = left > r.left ? left : r.left;
    top = top > r.top ? top : r.top;
    right = right < r.right ? right : r.right;
    bottom = bottom < r.bottom ? bottom : r.bottom;
    if (IsEmpty()) {
      *this = SRect{};
      return 0;
    }
    return 1;
  }
  // Intersect with r moved by (-dx, -dy).
  int IntersectOffset(const SRect& r, int32_t dx, int32_t dy);
  // Corners 0 to 3 run clockwise from the top left; other indexes give (0, 0).
  SPoint GetCorner(int i) const;
  void SetCorner(SPoint p, int i);
  // Becomes the largest rectangle of shape's aspect ratio centred in bounds.
  void FitAspect(const SRect& shape, const SRect& bounds);
};

}  // namespace Quivane
