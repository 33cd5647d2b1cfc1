#include <gtest/gtest.h>

#include <cmath>

#include "raster/SAffineMatrix.h"

namespace Quivane {
namespace {

void ExpectNear(const SAffineMatrix& m, const SAffineMatrix& expected) {
  EXPECT_NEAR(m.a, expected.a, 1e-12);
  EXPECT_NEAR(m.b, expected.b, 1e-12);
  EXPECT_NEAR(m.tx, expected.tx, 1e-12);
  EXPECT_NEAR(m.c, expected.c, 1e-12);
  EXPECT_NEAR(m.d, expected.d, 1e-12);
  EXPECT_NEAR(m.ty, expected.ty, 1e-12);
}

TEST(SAffineMatrixTest, RotationTurnsTheRowsAndTheTranslation) {
  SAffineMatrix identity;
  identity.Rotate(90);
  ExpectNear(identity, SAffineMatrix{0, -1, 0, 1, 0, 0});
  SAffineMatrix shift{1, 0, 5, 0, 1, 0};
  shift.Rotate(90);
  ExpectNear(shift, SAffineMatrix{0, -1, 0, 1, 0, 5});
  // A rotated point is the rotation of the mapped point.
  SAffineMatrix m{2, 0.5, 3, -1, 1.5, 7};
  const SPointD before = m.Apply(SPointD{4, -2});
  m.Rotate(30);
  const SPointD after = m.Apply(SPointD{4, -2});
  const double r = 30 * M_PI / 180;
  EXPECT_NEAR(after.x, std::cos(r) * before.x - std::sin(r) * before.y, 1e-12);
  EXPECT_NEAR(after.y, std::sin(r) * before.x + std::cos(r) * before.y, 1e-12);
}

TEST(SAffineMatrixTest, TheProductAppliesTheInnerTransformFirst) {
  const SAffineMatrix inner{2, 0, 1, 0, 3, -1};
  const SAffineMatrix outer{0, -1, 10, 1, 0, 20};
  SAffineMatrix product;
  SAffineMatrix::Multiply(product, inner, outer);
  const SPointD p{5, 7};
  const SPointD expected = outer.Apply(inner.Apply(p));
  EXPECT_NEAR(product.Apply(p).x, expected.x, 1e-12);
  EXPECT_NEAR(product.Apply(p).y, expected.y, 1e-12);
}

TEST(SAffineMatrixTest, InversionRefusesNearlySingularMatrices) {
  SAffineMatrix result{9, 9, 9, 9, 9, 9};
  EXPECT_EQ((SAffineMatrix{1e-8, 0, 0, 0, 1, 0}.Invert(result)), 0);
  EXPECT_EQ(result, (SAffineMatrix{9, 9, 9, 9, 9, 9}));
  const SAffineMatrix m{1.1e-8, 0, 3, 0, 1, 4};
  ASSERT_EQ(m.Invert(result), 1);
  const SPointD back = result.Apply(m.Apply(SPointD{2, 5}));
  EXPECT_NEAR(back.x, 2, 1e-6);
  EXPECT_NEAR(back.y, 5, 1e-12);
  const SAffineMatrix general{2, 0.5, 3, -1, 1.5, 7};
  ASSERT_EQ(general.Invert(result), 1);
  SAffineMatrix identity;
  SAffineMatrix::Multiply(identity, general, result);
  ExpectNear(identity, SAffineMatrix{});
}

TEST(SAffineMatrixTest, EntriesRoundToEightDecimalsInSixtyFourBits) {
  const struct {
    double in, out;
  } cases[] = {{0.123456784, 0.12345678},
               {-0.123456785, -0.12345679},
               {4096.000000004, 4096.0},
               {-1234.56789012345, -1234.56789012},
               {0.0, 0.0}};
  for (const auto& c : cases)
    EXPECT_NEAR(SnapTo8Decimals(c.in), c.out, 1e-15 * std::max(1.0, std::fabs(c.out)));
  SAffineMatrix m{0.123456784, 0, 30000.5, 0, 1, 0};
  m.RoundEntries();
  EXPECT_NEAR(m.a, 0.12345678, 1e-15);
  EXPECT_DOUBLE_EQ(m.tx, 30000.5);
}

TEST(SAffineMatrixTest, BoundsOfARotatedSquare) {
  SAffineMatrix rotation;
  rotation.Rotate(45);
  const SRectD bounds = SAffineMatrix::TransformBounds(SRectD{SPointD{0, 0}, SPointD{1, 1}}, rotation);
  EXPECT_NEAR(bounds.leftTop.x, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(bounds.rightBottom.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(bounds.leftTop.y, 0, 1e-12);
  EXPECT_NEAR(bounds.rightBottom.y, std::sqrt(2.0), 1e-12);
}

TEST(SAffineMatrixTest, TheRotationIsTheDirectionOfTheFirstAxis) {
  const struct {
    double degrees;
    double scale;
  } cases[] = {{0, 1}, {90, 2}, {180, 1}, {270, 0.5}, {30, 1}, {200, 3}};
  for (const auto& c : cases) {
    SAffineMatrix m{c.scale, 0, 4, 0, c.scale, 5};
    m.Rotate(c.degrees);
    EXPECT_NEAR(m.GetRotation(), c.degrees, 1e-9) << c.degrees;
  }
  EXPECT_NEAR((SAffineMatrix{0, 1, 0, 0, 0, 0}.GetRotation()), 270, 1e-9);
  EXPECT_EQ((SAffineMatrix{0, 0, 3, 0, 0, 4}.GetRotation()), 0.0);
}

}  // namespace
}  // namespace Quivane
