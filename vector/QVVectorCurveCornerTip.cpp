#include <algorithm>
#include <cmath>

#include "vector/QVVectorCurve.h"
#include "vector/QVVectorObject.h"

namespace Quivane {
namespace {

constexpr double kEpsilon = 1e-8;

double Cross(SPointD a, SPointD b) { return a.x * b.y - a.y * b.x; }
double Dot(SPointD a, SPointD b) { return a.x * b.x + a.y * b.y; }
bool IsZero(SPointD v) { return std::fabs(v.x) <= kEpsilon && std::fabs(v.y) <= kEpsilon; }
SPointD Scaled(SPointD v, double k) { return SPointD{v.x * k, v.y * k}; }
SPointD Minus(SPointD a, SPointD b) { return SPointD{a.x - b.x, a.y - b.y}; }
SPointD Plus(SPointD a, SPointD b) { return SPointD{a.x + b.x, a.y + b.y}; }
SPointD Normalised(SPointD v) {
  const double length = std::hypot(v.x, v.y);
  return length > 0 ? Scaled(v, 1 / length) : v;
}

// A point of the outline edge on the given side (+1 or -1) of a segment.
SPointD EdgePoint(const QVVectorCurve& node, double t, double side) {
  SPointD offset;
  node.OutlineOffsetAt(offset, t);
  return Plus(node.PointAt(t), Scaled(offset, side));
}

}  // namespace

void QVVectorCurve::ComputeCornerTip(bool useThreshold) {
  const QVVectorCurve* previous = GetPrevious();
  if (previous == nullptr) {
    flags &= ~(kCorner | kTipValid);
    return;
  }
  flags |= kCorner;
  const double width = owner != nullptr ? owner->GetWidth() : 0;
  SPointD in = previous->TangentAt(1);
  SPointD out = TangentAt(0);
  const double c = -Dot(in, out);
  const bool gentle = useThreshold && ((c < -0.866 && (flags & kTipWanted) == 0) || c < -0.99);
  if (std::fabs(width) <= kEpsilon || IsZero(in) || IsZero(out) || gentle) {
    flags &= ~kTipValid;
    return;
  }
  SPointD offsetIn;
  SPointD offsetOut;
  previous->OutlineOffsetAt(offsetIn, 1);
  OutlineOffsetAt(offsetOut, 0);
  const double widthIn = 2 * std::hypot(offsetIn.x, offsetIn.y);
  const double widthOut = 2 * std::hypot(offsetOut.x, offsetOut.y);
  // The outline offsets stand on the right of the direction of travel (y down); the outer
  // side of a turn to the right is their opposite.
  const double side = Cross(out, in) >= 0 ? 1 : -1;
  const SPointD edgeIn = Scaled(offsetIn, side);
  const SPointD edgeOut = Scaled(offsetOut, side);
  if (flags & kExplicitTip) {
    // The outline's own directions next to the node, where they run with the tangents.
    const SPointD here = Plus(GetPoint(), edgeIn);
    const SPointD refinedIn = Normalised(Minus(here, EdgePoint(*previous, 0.99, side)));
    const SPointD refinedOut = Normalised(Minus(EdgePoint(*this, 0.01, side), Plus(GetPoint(), edgeOut)));
    const SPointD keptIn = in;
    const SPointD keptOut = out;
    if (Dot(refinedIn, in) > kEpsilon) in = refinedIn;
    if (Dot(refinedOut, out) > kEpsilon) out = refinedOut;
    if (Cross(out, in) * side < 0) {
      in = keptIn;
      out = keptOut;
    }
  }
  // The edge lines: along the arriving direction through edgeIn, back along the leaving one
  // through edgeOut (both relative to the node's point).
  const SPointD back{-out.x, -out.y};
  const double determinant = Cross(in, back);
  if (std::fabs(determinant) < 0.01) {
    flags &= ~kTipValid;
    return;
  }
  const double a = Cross(Minus(edgeOut, edgeIn), back) / determinant;
  const SPointD q = Plus(edgeIn, Scaled(in, a));
  const double length = std::hypot(q.x, q.y);
  if (length * length < 0.01) {
    flags &= ~kTipValid;
    return;
  }
  SetCornerTip(std::min(length, widthIn + widthOut), Scaled(q, 1 / length));
}

}  // namespace Quivane
