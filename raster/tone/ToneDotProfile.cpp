#include "raster/tone/ToneDotProfile.h"

#include <cassert>
#include <cmath>

#include "raster/tone/ToneTableData.h"

namespace Quivane {

SDotProfile GetDotProfile(int32_t profile) {
  switch (profile) {
    case 1:
      return {270, 36, 18, kDotProfile1};
    case 2:
      return {285, 60, 30, kDotProfile2};
    case 3:
      return {270, 72, 36, kDotProfile3};
    case 4:
      return {270, 72, 36, kDotProfile4};
    case 5:
      return {270, 72, 36, kDotProfile5};
    case 6:
      return {270, 72, 36, kDotProfile6};
    case 7:
      return {270, 72, 36, kDotProfile7};
    case 8:
      return {270, 72, 36, kDotProfile8};
    case 9:
      return {270, 72, 36, kDotProfile9};
    case 10:
      return {270, 72, 36, kDotProfile10};
    case 11:
      return {180, 90, 45, kDotProfile11};
    case 12:
      return {180, 90, 45, kDotProfile12};
    case 13:
      return {180, 90, 45, kDotProfile13};
    case 14:
      return {225, 90, 90, kDotProfile14};
    case 15:
      return {270, 360, 180, kDotProfile15};
    case 16:
      return {270, 360, 180, kDotProfile16};
    case 17:
      return {270, 360, 180, kDotProfile17};
    default:
      return {};
  }
}

double LookupDotProfile(const SDotProfile& profile, int32_t u) {
  assert(profile.factors != nullptr && profile.period > 0);
  u %= profile.period;
  if (u < 0) u += profile.period;
  // Mirrored within the period; profile 14 lists more entries than its fold reaches.
  return profile.factors[u < profile.period / 2 ? u : profile.period - u - 1];
}

int32_t PolarDegrees(double x, double y) {
  return static_cast<int32_t>(std::round(std::atan2(y, x) * 57.29577951308232));
}

}  // namespace Quivane
