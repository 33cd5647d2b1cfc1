#include <gtest/gtest.h>

#include "appcore/display/DisplayScale.h"
#include "raster/draw/tests/RecordingFontSeam.h"

namespace Quivane {
namespace {

// trunc(n x num / den + 1/2) in plain integers: (2 n num + den) / (2 den), truncated.
int32_t Reference(int32_t n, int64_t num, int64_t den) {
  return static_cast<int32_t>((2 * static_cast<int64_t>(n) * num + den) / (2 * den));
}

QVRational Factor(int32_t dotsPerInch, double points) {
  return GetDisplayFactor(dotsPerInch) * GetFontRatio(points);
}

TEST(DisplayScaleTest, ScreensAndFontsGiveTheirFactors) {
  const struct {
    int32_t dotsPerInch;
    double points;
    QVRational factor;
  } cases[] = {
      {96, 9.0, QVRational(1)},
      {144, 9.0, QVRational(3, 2)},
      {96, 10.5, QVRational(7, 6)},
      {72, 9.0, QVRational(1)},
      {0, 9.0, QVRational(1)},
      {96, 8.0, QVRational(1)},
      {96, 0.0, QVRational(1)},
      {96, -12.0, QVRational(1)},
      {120, 10.5, QVRational(35, 24)},
      {96, 9.001, QVRational(1)},
      {96, 9.004, QVRational(2305, 2304)},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.factor, Factor(item.dotsPerInch, item.points)) << item.dotsPerInch << " " << item.points;
  }
}

TEST(DisplayScaleTest, LengthsRoundHalvesUpAndTruncateTowardZero) {
  const struct {
    int32_t dotsPerInch;
    double points;
    int32_t n;
    int32_t scaled;
  } cases[] = {
      {144, 9.0, 1, 2},  {144, 9.0, 3, 5},   {144, 9.0, -1, -1}, {144, 9.0, -3, -4},
      {96, 10.5, 5, 6},  {96, 10.5, -5, -5},  // -35/6 + 1/2 = -16/3 truncates to -5, not -6
      {72, 9.0, 17, 17}, {96, 8.0, 17, 17},  {144, 9.0, 0, 0},
  };
  for (const auto& item : cases) {
    EXPECT_EQ(item.scaled, ScaleLength(item.n, Factor(item.dotsPerInch, item.points)))
        << item.dotsPerInch << " " << item.points << " " << item.n;
  }
}

TEST(DisplayScaleTest, ScalingAgreesWithIntegerArithmeticOverWideRanges) {
  const QVRational factors[] = {QVRational(1),      QVRational(3, 2),       QVRational(7, 6),
                                QVRational(35, 24), QVRational(2305, 2304), QVRational(5, 2)};
  for (const QVRational& factor : factors) {
    for (int32_t n = -5000; n <= 5000; ++n) {
      ASSERT_EQ(Reference(n, factor.numerator(), factor.denominator()), ScaleLength(n, factor))
          << factor << " " << n;
    }
    for (const int32_t n : {INT32_MIN / 4, INT32_MAX / 4}) {
      EXPECT_EQ(Reference(n, factor.numerator(), factor.denominator()), ScaleLength(n, factor)) << n;
    }
  }
}

TEST(DisplayScaleTest, AbsurdScreensAndFontsAreCappedAndLengthsSaturate) {
  EXPECT_EQ(QVRational(100), GetDisplayFactor(INT32_MAX));
  EXPECT_EQ(QVRational(65536 * 256, 2304), GetFontRatio(1e300));
  const QVRational largest = GetDisplayFactor(INT32_MAX) * GetFontRatio(1e300);
  EXPECT_EQ(INT32_MAX, ScaleLength(INT32_MAX, largest));
  EXPECT_EQ(INT32_MIN, ScaleLength(INT32_MIN, largest));
  EXPECT_EQ(Reference(1000, largest.numerator(), largest.denominator()), ScaleLength(1000, largest));
}

bool ScreenOf144By120(int32_t& x, int32_t& y) {
  x = 144;
  y = 120;
  return true;
}

bool ScreenOf480(int32_t& x, int32_t& y) {
  x = y = 480;
  return true;
}

// The only test that touches the process-wide factors, which are fixed once computed.
TEST(DisplayScaleTest, ProcessFactorsComeFromTheScreenAndTheDefaultFontOnce) {
  RecordingFontSeam seam;  // describes the default interface font (kind 5) as 15 points
  SetScreenResolutionProbe(ScreenOf144By120);
  InitDisplayScale();
  QVRational fx;
  QVRational fy;
  GetScaleFactors(fx, fy);
  // 15 points: 3840 / 2304 = 5/3.
  EXPECT_EQ(QVRational(5, 2), fx);
  EXPECT_EQ(QVRational(25, 12), fy);
  EXPECT_EQ((std::vector<int32_t>{5}), seam.kindsAsked);

  EXPECT_EQ(8, ScaleToDisplayX(3));    // 15/2 + 1/2
  EXPECT_EQ(-7, ScaleToDisplayX(-3));  // -15/2 + 1/2 = -7
  EXPECT_EQ(6, ScaleToDisplayY(3));    // 25/4 + 1/2 = 27/4
  EXPECT_EQ((SSize{Reference(10, 5, 2), Reference(10, 25, 12)}), ScaleSizeToDisplay(SSize{10, 10}));
  // Edges are scaled one by one: the rectangle is 7 wide, where a width of 3 scales to 8.
  const SRect rect = ScaleRectToDisplay(SRect{1, 1, 4, 4});
  EXPECT_EQ((SRect{3, 2, 10, 8}), rect);
  EXPECT_EQ(30, GetScaledUnit12X());
  EXPECT_EQ(25, GetScaledUnit12Y());
  EXPECT_EQ(50, GetScaledUnit24Y());

  // Neither a new screen nor a new font moves a layout once the factors are known.
  SetScreenResolutionProbe(ScreenOf480);
  InitDisplayScale();
  seam.kindsAsked.clear();
  EXPECT_EQ(8, ScaleToDisplayX(3));
  EXPECT_TRUE(seam.kindsAsked.empty());
  SetScreenResolutionProbe(nullptr);
}

}  // namespace
}  // namespace Quivane
