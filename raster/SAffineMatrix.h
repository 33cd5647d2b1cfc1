#pragma once

#include <cstdint>

#include "appcore/SRectD.h"

namespace Quivane {

// Rounds to a multiple of 1e-8, half away from zero, in 64 bits (a value times 1e8 may not
// fit 32 bits).
double SnapTo8Decimals(double value);

// A two-dimensional affine transform: (x, y) maps to (a x + b y + tx, c x + d y + ty).
struct SAffineMatrix {
  double a = 1.0;
  double b = 0.0;
  double tx = 0.0;
  double c = 0.0;
  double d = 1.0;
  double ty = 0.0;

  bool operator==(const SAffineMatrix&) const = default;

  SPointD Apply(SPointD p) const { return SPointD{a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  // Rotates by `degrees` after the transform (the translation turns too).
  void Rotate(double degrees);
  // result = outer * inner: inner applies first.
  static void Multiply(SAffineMatrix& result, const SAffineMatrix& inner, const SAffineMatrix& outer);
  // 0, leaving `result` alone, when the determinant lies within 1e-8 of 0.
  int32_t Invert(SAffineMatrix& result) const;
  // The bounding box of the rectangle's four mapped corners.
  static SRectD TransformBounds(const SRectD& rect, const SAffineMatrix& matrix);
  // The first axis's direction in degrees, 0 to below 360; 0 when both columns vanish.
  double GetRotation() const;
  void RoundEntries();
};

}  // namespace Quivane
