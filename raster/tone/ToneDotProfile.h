#pragma once

#include <cstdint>

namespace Quivane {

// An angular radius profile of the profile dot shapes: the dot's radius factor per degree,
// given for half a period and mirrored within each period.
struct SDotProfile {
  int32_t startAngle = 0;
  int32_t period = 0;
  int32_t half = 0;
  const double* factors = nullptr;
};

// Profile 1 to 17 (dot shapes 8 to 24); an empty profile for any other number.
SDotProfile GetDotProfile(int32_t profile);

// The factor at period position u (any integer; taken modulo the period).
double LookupDotProfile(const SDotProfile& profile, int32_t u);

// Polar angle of (x, y) in whole degrees, rounded half away from zero.
int32_t PolarDegrees(double x, double y);

}  // namespace Quivane
