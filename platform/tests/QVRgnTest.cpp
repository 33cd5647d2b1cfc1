#include <gtest/gtest.h>

#include "platform/api/QVClipRgn.h"
#include "platform/api/QVRgn.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

bool Inside(const SRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Counts how many of the region's rectangles hold the pixel: 0 or 1 for a sound region.
int Coverage(const QVRgn& region, int32_t x, int32_t y) {
  int n = 0;
  for (const SRect& r : region.GetRects()) n += Inside(r, x, y) ? 1 : 0;
  return n;
}

TEST(QVRgnTest, SubtractionLeavesExactlyThePixelsOutsideTheCuts) {
  const SRect base{0, 0, 40, 30};
  const std::vector<SRect> cuts[] = {
      {{10, 10, 20, 20}},                  // a hole in the middle
      {{-5, -5, 10, 50}},                  // the whole left strip
      {{30, 0, 60, 10}, {0, 25, 40, 30}},  // a corner then a bottom band
      {{10, 10, 10, 20}},                  // zero width: nothing changes
      {{0, 0, 40, 30}},                    // everything
      {{100, 100, 120, 120}},              // outside
      {{5, 5, 15, 15}, {10, 10, 25, 25}},  // overlapping cuts
  };
  for (const auto& list : cuts) {
    QVRgn region(base);
    for (const SRect& cut : list) region.Subtract(cut);
    for (int32_t y = -2; y < 32; ++y)
      for (int32_t x = -2; x < 42; ++x) {
        bool expected = Inside(base, x, y);
        for (const SRect& cut : list) expected = expected && !Inside(cut, x, y);
        ASSERT_EQ(Coverage(region, x, y), expected ? 1 : 0) << x << "," << y;
      }
  }
}

TEST(QVRgnTest, AMissingRegionStaysMissing) {
  QVRgn none;
  none.Subtract(SRect{0, 0, 10, 10});
  EXPECT_TRUE(none.IsNull());
  EXPECT_TRUE(none.GetRects().empty());
  QVRgn empty(SRect{5, 5, 5, 9});
  EXPECT_FALSE(empty.IsNull());
  EXPECT_TRUE(empty.GetRects().empty());
}

TEST(QVRgnTest, ClipHoldsForItsLifetimeOnly) {
  SNativePaintParam paint;
  QVRgn region(SRect{0, 0, 5, 5});
  {
    QVClipRgn clip(&paint, &region);
    EXPECT_EQ(paint.clip, &region);
  }
  EXPECT_EQ(paint.clip, nullptr);
  {
    QVClipRgn noRegion(&paint, nullptr);  // nothing to select, nothing to reset
    EXPECT_EQ(paint.clip, nullptr);
  }
  QVClipRgn noPaint(nullptr, &region);
}

}  // namespace
