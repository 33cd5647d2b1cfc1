#include "appcore/NumericHelpers.h"

#include <cmath>
#include <ctime>

#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr double kFullTurn = 360.0;
constexpr double kHalfTurn = 180.0;
// 2^63: the first magnitude a 64-bit integer cannot hold.
constexpr double kInt64Limit = 9223372036854775808.0;

uint32_t g_randomSeed = 1;

}  // namespace

double NormalizeAngle(double& degrees) {
  if (!std::isfinite(degrees)) ThrowQVException(2);
  // fmod is exact, so this equals taking whole turns off one by one, without looping a
  // billion times for a large angle.
  if (degrees > kFullTurn) {
    degrees = std::fmod(degrees, kFullTurn);
    if (degrees == 0.0) degrees = kFullTurn;
  } else if (degrees < 0.0) {
    degrees = std::fmod(degrees, kFullTurn);
    degrees = degrees < 0.0 ? degrees + kFullTurn : 0.0;
  }
  return degrees;
}

double InterpolateAngle(double a, double b, double t) {
  double d = b - a;
  if (d > kHalfTurn) d -= kFullTurn;
  if (d < -kHalfTurn) d += kFullTurn;
  double result = d * t + a;
  return NormalizeAngle(result);
}

double RoundTo8Decimals(double& value) {
  const double scaled = value * 100000000.0;
  const double shifted = scaled < 0.0 ? scaled - 0.50000001 : scaled + 0.50000001;
  // Written so that NaN stays out as well.
  if (!(std::fabs(shifted) < kInt64Limit)) return value;
  value = static_cast<double>(static_cast<int64_t>(shifted)) * 0.00000001;
  return value;
}

double NextRandom() {
  g_randomSeed = g_randomSeed * 1103515245u + 1234567u;
  return static_cast<double>((g_randomSeed >> 16) & 0x7FFFu) / 32768.0;
}

uint32_t SeedRandom() {
  g_randomSeed = static_cast<uint32_t>(std::time(nullptr));
  return g_randomSeed;
}

}  // namespace Quivane
