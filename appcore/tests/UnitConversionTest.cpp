#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "appcore/UnitConversion.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Testing::CodeOf;

// Bit-for-bit equality, so that a result off in its last bit fails.
::testing::AssertionResult SameBits(double expected, double actual) {
  if (std::memcmp(&expected, &actual, sizeof(double)) == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hexfloat << actual << " instead of " << expected;
}

TEST(UnitConversionTest, EveryUnitPairMatchesAnIndependentImplementationBitForBit) {
  const std::string command =
      "python3 '" + std::string(QV_TEST_SOURCE_DIR) + "/unit_conversion_reference.py'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  int cases = 0;
  int source = 0;
  int target = 0;
  char text[4][64];
  while (std::fscanf(pipe, "%d %d %63s %63s %63s %63s", &source, &target, text[0], text[1], text[2],
                     text[3]) == 6) {
    const double resolution = std::strtod(text[0], nullptr);
    const double value = std::strtod(text[1], nullptr);
    const SLength length{value, source};
    EXPECT_TRUE(SameBits(std::strtod(text[2], nullptr), ConvertUnitValue(length, target, resolution)))
        << source << " to " << target << " at " << resolution << " of " << value;
    EXPECT_TRUE(SameBits(std::strtod(text[3], nullptr), GetUnitConversionFactor(source, target, resolution)))
        << source << " to " << target << " at " << resolution;
    ++cases;
  }
  EXPECT_EQ(0, pclose(pipe));
  // Nine units squared, seven resolutions, seven values.
  EXPECT_EQ(9 * 9 * 7 * 7, cases);
}

TEST(UnitConversionTest, TheFirstMatchingCaseDecidesTheLastBits) {
  // Centimetres to inches divides by the millimetre size of an inch, not by 2.54.
  EXPECT_TRUE(SameBits(3.0 * 10.0 / 25.4, ConvertUnitValue({3.0, 1}, 3, 96.0)));
  EXPECT_FALSE(SameBits(3.0 / 2.54, 3.0 * 10.0 / 25.4));
  EXPECT_EQ(1.0, ConvertUnitValue({10.0, 2}, 1, 96.0));
  EXPECT_EQ(350.0, ConvertUnitValue({1.0, 3}, 0, 350.0));
}

TEST(UnitConversionTest, ConvertLengthTakesPixelsAt254PerInch) {
  const SLength inches = ConvertLength({254.0, 0}, 3);
  EXPECT_EQ(1.0, inches.value);
  EXPECT_EQ(3, inches.unit);
  const SLength same = ConvertLength({7.25, 5}, 5);
  EXPECT_EQ(7.25, same.value);
  EXPECT_EQ(5, same.unit);
}

TEST(UnitConversionTest, UnitsOutsideTheTableAndResolutionsNotAboveZeroAreRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int32_t source;
    int32_t target;
    double resolution;
  } cases[] = {{9, 3, 96.0}, {3, 9, 96.0},  {-1, 2, 96.0}, {2, -1, 96.0},
               {0, 3, 0.0},  {3, 0, -72.0}, {1, 2, nan},   {1000, 0, 96.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(2, CodeOf([&c] {
                ConvertUnitValue({1.0, c.source}, c.target, c.resolution);
              }))
        << c.source << " " << c.target << " " << c.resolution;
    EXPECT_EQ(2, CodeOf([&c] { GetUnitConversionFactor(c.source, c.target, c.resolution); }))
        << c.source << " " << c.target << " " << c.resolution;
  }
  EXPECT_EQ(2, CodeOf([] { ConvertLength({1.0, 9}, 3); }));
}

}  // namespace
}  // namespace Quivane
