#pragma once

#include "appcore/SPointD.h"
#include "foundation/services/SPoint3D.h"

namespace Quivane {

// Places a 3D segment behind the canvas from two canvas points. The eye stands at canvas
// position (eye.x, eye.y) at distance eye.z; a canvas point p is seen along the ray
// ((p.x - eye.x) / eye.z, -(p.y - eye.y) / eye.z, -1) (canvas y down, 3D y up).
//
// Finds X on the eye ray through `start` such that X + length * direction lies on the
// eye ray through the foot of `second` on the line from the direction's vanishing point
// through `start`. Returns 1 with X, or 0 with X untouched.
int SolveEyeRayAlongDirection(const SPoint3D& eye, const SPointD& start, const SPointD& second,
                              const SPoint3D& direction, double length, SPoint3D& x);

// The same with the direction w0 * u + w1 * v + w2 * w and length 1; a direction parallel
// to the canvas is followed along the canvas instead of through a vanishing point.
int SolveEyeRayAlongAxes(const SPoint3D& eye, const SPointD& start, const SPointD& second, const SPoint3D& u,
                         const SPoint3D& v, const SPoint3D& w, double w0, double w1, double w2, SPoint3D& x);

}  // namespace Quivane
