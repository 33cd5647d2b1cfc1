#include <gtest/gtest.h>

#include <set>

#include "foundation/DitherThreshold.h"
#include "foundation/SRange.h"

using namespace Quivane;

TEST(SRange, FromEndsAcceptsEitherOrderAndIncludesBothEnds) {
  EXPECT_EQ(SRange::FromEnds(7, 3), (SRange{3, 5}));
  EXPECT_EQ(SRange::FromEnds(3, 7), (SRange{3, 5}));
  EXPECT_EQ(SRange::FromEnds(4, 4), (SRange{4, 1}));
  EXPECT_EQ(SRange::FromEnds(-2, 1), (SRange{-2, 4}));
}

TEST(SRange, ClampCutsToBounds) {
  struct Case {
    SRange range;
    SRange bounds;
    bool left;
    SRange expected;
  };
  const Case cases[] = {
      {{-2, 5}, {0, 10}, true, {0, 3}},
      {{8, 5}, {0, 10}, true, {8, 2}},
      {{2, 3}, {0, 10}, true, {2, 3}},
      {{-5, 30}, {2, 4}, true, {2, 4}},
      {{-5, 3}, {0, 10}, false, {0, 0}},
      {{5, 0}, {0, 10}, false, {5, 0}},
      {{5, -3}, {0, 10}, false, {5, 0}},
      {{INT32_MIN, INT32_MAX}, {0, 10}, false, {0, 0}},
      {{INT32_MAX - 1, INT32_MAX}, {0, INT32_MAX}, true, {INT32_MAX - 1, 1}},
  };
  for (const Case& c : cases) {
    SRange range = c.range;
    EXPECT_EQ(SRange::Clamp(range, c.bounds), c.left) << c.range.start << "," << c.range.length;
    if (c.left) {
      EXPECT_EQ(range, c.expected) << c.range.start << "," << c.range.length;
    } else {
      EXPECT_EQ(range.length, 0);
    }
  }
  SRange outside{12, 3};
  EXPECT_FALSE(SRange::Clamp(outside, SRange{0, 10}));
  EXPECT_EQ(outside.length, 0);
}

TEST(SRange, UniteCoversBothRanges) {
  struct Case {
    SRange range;
    SRange other;
    SRange expected;
  };
  const Case cases[] = {
      {{5, 2}, {1, 2}, {1, 6}},   {{0, 0}, {1, 2}, {1, 2}}, {{-4, -1}, {1, 2}, {1, 2}},
      {{1, 2}, {5, 0}, {1, 2}},   {{1, 2}, {5, 3}, {1, 7}}, {{1, 10}, {3, 2}, {1, 10}},
      {{3, 2}, {1, 10}, {1, 10}},
  };
  for (const Case& c : cases) {
    SRange range = c.range;
    SRange::Unite(range, c.other);
    EXPECT_EQ(range, c.expected) << c.range.start << "," << c.range.length << " + " << c.other.start << ","
                                 << c.other.length;
  }
}

TEST(DitherThreshold, BayerMatrixValues) {
  const int firstRow[] = {0, 128, 32, 160, 8, 136, 40, 168};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetDitherThreshold(x, 0), firstRow[x]) << x;
  EXPECT_EQ(GetDitherThreshold(0, 1), 192);
  EXPECT_EQ(GetDitherThreshold(1, 1), 64);
  EXPECT_EQ(GetDitherThreshold(1, 0), 128);
  EXPECT_EQ(GetDitherThreshold(17, 0), GetDitherThreshold(1, 0));
  EXPECT_EQ(GetDitherThreshold(3, 35), GetDitherThreshold(3, 3));
}

TEST(DitherThreshold, EveryLevelOnceAndNegativeCoordinatesWrap) {
  std::set<int> levels;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      levels.insert(GetDitherThreshold(x, y));
      EXPECT_EQ(GetDitherThreshold(x - 16, y - 32), GetDitherThreshold(x, y));
    }
  }
  EXPECT_EQ(levels.size(), 256u);
  EXPECT_EQ(GetDitherThreshold(-1, 0), GetDitherThreshold(15, 0));
}
