#include <gtest/gtest.h>

#include "raster/QVVOffscreen.h"
#include "raster/bitmap/FitCopyRect.h"

namespace Quivane {
namespace {

struct FitCase {
  int32_t x, y, width, height, sourceX, sourceY;
  SRect destination;
  SRect source;
  bool result;
};

TEST(FitCopyRectTest, CutsTheCopyToBothImages) {
  // Destination 100 x 50, source 40 x 30.
  const FitCase cases[] = {
      {5, 6, 10, 10, 1, 2, {5, 6, 15, 16}, {1, 2, 11, 12}, true},
      {-5, 0, 20, 10, 0, 0, {0, 0, 15, 10}, {5, 0, 20, 10}, true},
      {0, 0, 10, 10, 0, -3, {0, 3, 10, 10}, {0, 0, 10, 7}, true},
      {90, 0, 10, 10, 0, 0, {90, 0, 100, 10}, {0, 0, 10, 10}, true},
      {95, 0, 10, 10, 0, 0, {95, 0, 100, 10}, {0, 0, 5, 10}, true},
      {0, 0, 60, 10, 0, 0, {0, 0, 40, 10}, {0, 0, 40, 10}, true},
      {100, 0, 10, 10, 0, 0, {100, 0, 100, 10}, {0, 0, 0, 10}, false},
      {0, 0, 10, 10, 45, 0, {0, 0, -5, 10}, {45, 0, 40, 10}, false},
  };
  for (const FitCase& c : cases) {
    SRect destination;
    SRect source;
    EXPECT_EQ(
        FitCopyRect(c.x, c.y, c.width, c.height, c.sourceX, c.sourceY, 100, 50, 40, 30, destination, source),
        c.result)
        << c.x << "," << c.y;
    EXPECT_EQ(destination, c.destination) << c.x << "," << c.y;
    EXPECT_EQ(source, c.source) << c.x << "," << c.y;
  }
}

TEST(FitCopyRectTest, BlockPhaseComparesOnlyTheTopLeftShift) {
  auto source = QVVOffscreen::CreateShared();
  auto destination = QVVOffscreen::CreateShared();
  source->SetupSingleChannel(1000, 1000, 1);
  destination->SetupSingleChannel(1000, 1000, 1);
  const int32_t block = source->GetBlockWidth();
  EXPECT_TRUE(IsSameBlockPhase(*source, {block + 6, 0, 10, 10}, *destination, {6, 0, 13, 99}));
  EXPECT_FALSE(IsSameBlockPhase(*source, {block + 6, 0, 10, 10}, *destination, {7, 0, 10, 10}));
  EXPECT_FALSE(IsSameBlockPhase(*source, {0, 3, 10, 10}, *destination, {0, 4, 10, 10}));
  EXPECT_TRUE(IsSameBlockPhase(*source, {0, block, 5, 7}, *destination, {block, 0, 300, 301}));
}

}  // namespace
}  // namespace Quivane
