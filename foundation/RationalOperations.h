#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// The named operations of the exact fraction type. Every value is kept normalised: a
// positive denominator, no common divisor, zero as 0/1.

// n/1.
QVRational RationalFromInteger(int64_t n);
// n/d normalised; a zero denominator raises Boost's bad_rational.
QVRational MakeRational(int64_t n, int64_t d);
// The quotient truncated toward zero.
int64_t RationalToInteger(const QVRational& value);
double RationalToDouble(const QVRational& value);
// The sign of the value, -1, 0 or 1. Comparing a fraction with a plain integer does not
// return with the Boost version in use, so callers test signs through this.
int32_t RationalSign(const QVRational& value);

}  // namespace Quivane
