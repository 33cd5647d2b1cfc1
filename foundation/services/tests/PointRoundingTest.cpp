#include <gtest/gtest.h>

#include "foundation/services/PointRounding.h"

using namespace Quivane;

TEST(PointRounding, FloorsWithATinyUpwardTolerance) {
  struct Case {
    double v;
    int32_t expected;
  };
  const Case cases[] = {
      {2.7, 2},           {-2.3, -3}, {0.0, 0},          {-0.0, 0},  {4.999999995, 5}, {-1.0, -1},
      {-1.000000005, -1}, {-1.5, -2}, {-0.000000005, 0}, {-0.5, -1}, {3.0, 3},         {2.99999998, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToIntPoint(SPointD{c.v, 0.0}).x, c.expected) << c.v;
    EXPECT_EQ(ToIntPoint(SPointD{0.0, c.v}).y, c.expected) << c.v;
  }
}

TEST(PointRounding, RoundsBothCoordinatesIndependently) {
  EXPECT_EQ(ToIntPoint(SPointD{2.7, -2.3}), (SPoint{2, -3}));
}

TEST(PointRounding, IntQuadKeepsItsOrder) {
  const SIntQuad q = MakeIntQuad(5, 20, 3, 6);
  EXPECT_EQ(q.a, 5);
  EXPECT_EQ(q.b, 20);
  EXPECT_EQ(q.c, 3);
  EXPECT_EQ(q.d, 6);
}
