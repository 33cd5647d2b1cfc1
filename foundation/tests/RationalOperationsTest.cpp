#include <gtest/gtest.h>

#include <boost/rational.hpp>

#include "foundation/RationalOperations.h"

namespace Quivane {
namespace {

TEST(RationalOperationsTest, ValuesAreNormalised) {
  const QVRational a = MakeRational(6, -4);
  EXPECT_EQ(-3, a.numerator());
  EXPECT_EQ(2, a.denominator());
  const QVRational zero = MakeRational(0, -7);
  EXPECT_EQ(0, zero.numerator());
  EXPECT_EQ(1, zero.denominator());
  EXPECT_EQ(5, RationalFromInteger(5).numerator());
  EXPECT_EQ(1, RationalFromInteger(5).denominator());
  EXPECT_THROW(MakeRational(1, 0), boost::bad_rational);
}

TEST(RationalOperationsTest, ConversionsTruncateTowardZero) {
  EXPECT_EQ(-3, RationalToInteger(MakeRational(-7, 2)));
  EXPECT_EQ(3, RationalToInteger(MakeRational(7, 2)));
  EXPECT_EQ(1.0 / 3.0, RationalToDouble(MakeRational(1, 3)));
  EXPECT_EQ(-1, RationalSign(MakeRational(-1, 9)));
  EXPECT_EQ(0, RationalSign(QVRational()));
  EXPECT_EQ(1, RationalSign(MakeRational(4, 8)));
}

}  // namespace
}  // namespace Quivane
