#pragma once

#include <cstdint>

namespace Quivane {

// Brings an angle in degrees into [0, 360] in place and returns it: 360 and its multiples
// above it stay 360, negative multiples become 0. A non-finite angle raises QVException 2.
double NormalizeAngle(double& degrees);
// From a towards b the short way round, by the fraction t, normalised as above.
double InterpolateAngle(double a, double b, double t);
// Rounds in place to eight decimals, halves away from zero, and returns the value. Values
// whose scaled form does not fit 64 bits (and NaN) are left as they are.
double RoundTo8Decimals(double& value);

// A small linear congruential generator with one process-wide seed that starts at 1, so a
// run that never seeds draws the same numbers every time. User-interface thread only.
double NextRandom();  // in [0, 1), a multiple of 1/32768
// Seeds with the current time in whole seconds and returns the seed.
uint32_t SeedRandom();

}  // namespace Quivane
