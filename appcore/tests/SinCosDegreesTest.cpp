#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "appcore/SinCosDegrees.h"

namespace Quivane {
namespace {

double ReferenceSin(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

// Half a unit of the fifteenth digit, plus the reference's own error at large angles.
constexpr double kTableTolerance = 2e-15;

TEST(SinCosDegreesTest, WholeDegreesMatchTheSineToFifteenDigits) {
  for (int i = 0; i < 450; ++i) {
    EXPECT_NEAR(SinDegrees(i), ReferenceSin(i), kTableTolerance) << i;
  }
  for (int i = 0; i < 360; ++i) {
    double sine = 0.0;
    double cosine = 0.0;
    SinCosDegrees(i, sine, cosine);
    EXPECT_NEAR(sine, ReferenceSin(i), kTableTolerance) << i;
    EXPECT_NEAR(cosine, std::cos(i * std::numbers::pi / 180.0), kTableTolerance) << i;
  }
}

TEST(SinCosDegreesTest, QuarterTurnsAreExact) {
  struct Case {
    double degrees;
    double sine;
    double cosine;
  };
  for (const Case& c : {Case{0, 0, 1}, Case{90, 1, 0}, Case{180, 0, -1}, Case{270, -1, 0}}) {
    double sine = 2.0;
    double cosine = 2.0;
    SinCosDegrees(c.degrees, sine, cosine);
    EXPECT_EQ(sine, c.sine) << c.degrees;
    EXPECT_EQ(cosine, c.cosine) << c.degrees;
  }
  EXPECT_EQ(SinDegrees(30), 0.5);
}

TEST(SinCosDegreesTest, InterpolatesLinearlyBetweenWholeDegrees) {
  const double expectedSine = (ReferenceSin(12) + ReferenceSin(13)) * 0.5;
  const double expectedCosine = (ReferenceSin(102) + ReferenceSin(103)) * 0.5;
  EXPECT_NEAR(SinDegrees(12.5), expectedSine, 1e-15);
  double sine = 0.0;
  double cosine = 0.0;
  SinCosDegrees(12.5, sine, cosine);
  EXPECT_NEAR(sine, expectedSine, 1e-15);
  EXPECT_NEAR(cosine, expectedCosine, 1e-15);
  // Interpolation is not the true sine: the chord lies below the arc.
  EXPECT_LT(SinDegrees(12.5), ReferenceSin(12.5));
}

TEST(SinCosDegreesTest, AnglesOutsideTheTableWrapIntoRange) {
  EXPECT_EQ(SinDegrees(-30.0), SinDegrees(330.0));
  EXPECT_EQ(SinDegrees(765.25), SinDegrees(45.25));
  EXPECT_EQ(SinDegrees(450.0), SinDegrees(90.0));
  EXPECT_EQ(SinDegrees(-1e-300), SinDegrees(0.0));
  double sine = 0.0;
  double cosine = 0.0;
  SinCosDegrees(360.0, sine, cosine);
  EXPECT_EQ(sine, 0.0);
  EXPECT_EQ(cosine, 1.0);
  double wrappedSine = 0.0;
  double wrappedCosine = 0.0;
  SinCosDegrees(-90.5, sine, cosine);
  SinCosDegrees(269.5, wrappedSine, wrappedCosine);
  EXPECT_EQ(sine, wrappedSine);
  EXPECT_EQ(cosine, wrappedCosine);
}

TEST(SinCosDegreesTest, NonFiniteAnglesGiveNaN) {
  EXPECT_TRUE(std::isnan(SinDegrees(INFINITY)));
  double sine = 0.0;
  double cosine = 0.0;
  SinCosDegrees(NAN, sine, cosine);
  EXPECT_TRUE(std::isnan(sine));
  EXPECT_TRUE(std::isnan(cosine));
}

}  // namespace
}  // namespace Quivane
