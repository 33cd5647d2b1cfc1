#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>

#include "appcore/NumericHelpers.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Testing::CodeOf;

double Normalized(double degrees) { return NormalizeAngle(degrees); }
double Rounded(double value) { return RoundTo8Decimals(value); }

TEST(NumericHelpersTest, NormalizeAngleKeepsThreeSixtyAndWrapsTheRest) {
  struct Case {
    double in;
    double out;
  } cases[] = {{-30.0, 330.0},  {720.0, 360.0}, {360.0, 360.0},  {0.0, 0.0},
               {-360.0, 0.0},   {725.5, 5.5},   {-720.5, 359.5}, {1e18, std::fmod(1e18, 360.0)},
               {359.25, 359.25}};
  for (const Case& c : cases) EXPECT_EQ(c.out, Normalized(c.in)) << c.in;
  double angle = 370.0;
  EXPECT_EQ(10.0, NormalizeAngle(angle));
  EXPECT_EQ(10.0, angle);
}

TEST(NumericHelpersTest, ANonFiniteAngleIsRefusedInsteadOfLoopingForever) {
  EXPECT_EQ(2, CodeOf([] { Normalized(std::numeric_limits<double>::infinity()); }));
  EXPECT_EQ(2, CodeOf([] { Normalized(-std::numeric_limits<double>::infinity()); }));
  EXPECT_EQ(2, CodeOf([] { Normalized(std::numeric_limits<double>::quiet_NaN()); }));
}

TEST(NumericHelpersTest, InterpolateAngleGoesTheShortWayRound) {
  EXPECT_EQ(360.0, InterpolateAngle(350.0, 10.0, 0.5));
  EXPECT_EQ(355.0, InterpolateAngle(350.0, 10.0, 0.25));
  EXPECT_EQ(355.0, InterpolateAngle(10.0, 350.0, 0.75));
  EXPECT_EQ(60.0, InterpolateAngle(20.0, 100.0, 0.5));
}

TEST(NumericHelpersTest, RoundTo8DecimalsRoundsHalvesAwayFromZero) {
  EXPECT_EQ(0.12345678, Rounded(0.123456784999));
  EXPECT_EQ(-0.12345679, Rounded(-0.123456785));
  EXPECT_EQ(0.0, Rounded(0.000000001));
  double value = 2.000000005;
  EXPECT_EQ(2.00000001, RoundTo8Decimals(value));
  EXPECT_EQ(2.00000001, value);
}

TEST(NumericHelpersTest, RoundTo8DecimalsLeavesValuesBeyondItsStepAlone) {
  const double inf = std::numeric_limits<double>::infinity();
  for (double value : {1e12, -1e12, 1e300, -inf, inf}) EXPECT_EQ(value, Rounded(value)) << value;
  EXPECT_TRUE(std::isnan(Rounded(std::numeric_limits<double>::quiet_NaN())));
}

// The generator is process-wide, so the unseeded start is checked in a fresh run of this
// program that has drawn nothing yet.
TEST(NumericHelpersTest, TheUnseededGeneratorStartsAtTheSameNumber) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const double first = NextRandom();
        std::exit(first == 16857.0 / 32768.0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(NumericHelpersTest, DrawsFollowTheCongruenceFromTheSeed) {
  const uint32_t before = static_cast<uint32_t>(std::time(nullptr));
  uint32_t seed = SeedRandom();
  EXPECT_LE(before, seed);
  EXPECT_LE(seed, static_cast<uint32_t>(std::time(nullptr)));
  for (int i = 0; i < 100; ++i) {
    seed = seed * 1103515245u + 1234567u;
    const double draw = NextRandom();
    EXPECT_EQ(static_cast<double>((seed >> 16) & 0x7FFF) / 32768.0, draw);
    EXPECT_GE(draw, 0.0);
    EXPECT_LT(draw, 1.0);
  }
}

}  // namespace
}  // namespace Quivane
