#pragma once

#include <cstdint>

namespace Quivane {

// Real roots of polynomials with double coefficients. Leading coefficients within 1e-8 of
// zero drop the degree; a double root is written twice.

// a x^2 + b x + c = 0. Writes up to two roots, the one with -sqrt(D) in the numerator first.
int32_t SolveQuadratic(double a, double b, double c, double out[2]);
// a x^3 + b x^2 + c x + d = 0. Writes one real root, then the roots of the deflated
// quadratic: 1 or 3 roots (or the quadratic's count when a is zero).
int32_t SolveCubic(double a, double b, double c, double d, double out[3]);

}  // namespace Quivane
