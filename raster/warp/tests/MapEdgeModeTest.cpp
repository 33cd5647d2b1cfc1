#include <gtest/gtest.h>

#include "raster/warp/MapEdgeMode.h"

namespace Quivane {
namespace {

struct EdgeCase {
  int32_t mode;
  int32_t x, y;
  int32_t expectedX, expectedY;
};

TEST(MapEdgeModeTest, TilesTheAxesTheModeNames) {
  const SRect rect{10, 20, 14, 23};  // 4 wide, 3 high
  const EdgeCase cases[] = {
      {0, 100, -5, 100, -5},                              // no tiling
      {kEdgeTileX | kEdgeTileY, 11, 21, 11, 21},          // inside
      {0x20, 100, 100, 100, 100},                         // no axis named
      {kEdgeTileX, 15, 100, 11, 100},                     // x only, repeated
      {kEdgeTileX, 9, 21, 13, 21},                        // left of the rectangle
      {kEdgeTileY, 100, 23, 100, 20},                     // y only
      {kEdgeTileX | kEdgeTileY, 6, 17, 10, 20},           // both, negative tiles
      {kEdgeTileX | kEdgeReflect, 14, 21, 13, 21},        // mirrored at the edge
      {kEdgeTileX | kEdgeReflect, 9, 21, 10, 21},         // mirrored on the left
      {kEdgeTileX | kEdgeReflect, 18, 21, 10, 21},        // second tile repeats
      {kEdgeTileX | kEdgeFlippedRepeat, 15, 20, 11, 22},  // odd tile: y turned over
      {kEdgeTileX | kEdgeFlippedRepeat, 19, 20, 11, 20},  // even tile: as it is
  };
  for (const EdgeCase& c : cases) {
    int32_t x = c.x;
    int32_t y = c.y;
    MapEdgeMode(c.mode, rect, x, y);
    EXPECT_EQ(x, c.expectedX) << "mode " << c.mode << " at " << c.x << "," << c.y;
    EXPECT_EQ(y, c.expectedY) << "mode " << c.mode << " at " << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace Quivane
