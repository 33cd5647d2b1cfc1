#include "raster/SAffineMatrix.h"

#include <algorithm>
#include <cmath>

namespace Quivane {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kSingular = 1e-8;

}  // namespace

double SnapTo8Decimals(double value) {
  const double scaled = value * 1e8;
  const double biased = scaled + (scaled < 0 ? -0.50000001 : 0.50000001);
  return static_cast<double>(static_cast<int64_t>(biased)) * 1e-8;
}

void SAffineMatrix::Rotate(double degrees) {
  const double r = degrees * kDegreesToRadians;
  const double cosine = std::cos(r);
  const double sine = std::sin(r);
  const SAffineMatrix old = *this;
  a = cosine * old.a - sine * old.c;
  b = cosine * old.b - sine * old.d;
  tx = cosine * old.tx - sine * old.ty;
  c = sine * old.a + cosine * old.c;
  d = sine * old.b + cosine * old.d;
  ty = sine * old.tx + cosine * old.ty;
}

void SAffineMatrix::Multiply(SAffineMatrix& result, const SAffineMatrix& inner, const SAffineMatrix& outer) {
  result = SAffineMatrix{outer.a * inner.a + outer.b * inner.c,
                         outer.a * inner.b + outer.b * inner.d,
                         outer.a * inner.tx + outer.b * inner.ty + outer.tx,
                         outer.c * inner.a + outer.d * inner.c,
                         outer.c * inner.b + outer.d * inner.d,
                         outer.c * inner.tx + outer.d * inner.ty + outer.ty};
}

int32_t SAffineMatrix::Invert(SAffineMatrix& result) const {
  const double det = a * d - b * c;
  if (det >= -kSingular && det <= kSingular) return 0;
  result =
      SAffineMatrix{d / det, -b / det, (b * ty - tx * d) / det, -c / det, a / det, (c * tx - ty * a) / det};
  return 1;
}

SRectD SAffineMatrix::TransformBounds(const SRectD& rect, const SAffineMatrix& matrix) {
  SRectD bounds;
  for (int corner = 0; corner < 4; ++corner) {
    const SPointD p = matrix.Apply(rect.GetCorner(corner));
    if (corner == 0) {
      bounds.leftTop = p;
      bounds.rightBottom = p;
      continue;
    }
    bounds.leftTop.x = std::min(bounds.leftTop.x, p.x);
    bounds.leftTop.y = std::min(bounds.leftTop.y, p.y);
    bounds.rightBottom.x = std::max(bounds.rightBottom.x, p.x);
    bounds.rightBottom.y = std::max(bounds.rightBottom.y, p.y);
  }
  return bounds;
}

double SAffineMatrix::GetRotation() const {
  // The true direction of the first column, where it has one; the second column's,
  // turned back by 90 degrees, otherwise.
  double angle = 0.0;
  if (a * a + c * c > kSingular) {
    angle = std::atan2(c, a) / kDegreesToRadians;
  } else if (b * b + d * d >= kSingular) {
    angle = std::atan2(-b, d) / kDegreesToRadians;
  }
  if (angle < 0) angle += 360.0;
  return angle >= 360.0 ? 0.0 : angle;
}

void SAffineMatrix::RoundEntries() {
  for (double* entry : {&a, &b, &tx, &c, &d, &ty}) *entry = SnapTo8Decimals(*entry);
}

}  // namespace Quivane
