#include <gtest/gtest.h>

#include "raster/QVVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/warp/MapEdgeMode.h"
#include "raster/warp/WarpOffscreenProjective.h"
#include "raster/warp/tests/WarpTestSupport.h"

namespace Quivane {
namespace {

std::vector<uint32_t> PatternAt(int32_t x, int32_t y) {
  return {uint32_t(1 + (x * 7 + y * 3) % 250), uint32_t(x % 256), uint32_t(y % 256), uint32_t((x + y) % 256)};
}

STransformCorners Square(double left, double top, double size, double sourceLeft, double sourceTop) {
  STransformCorners corners;
  const SPointD unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    corners.destination[i] = {left + unit[i].x * size, top + unit[i].y * size};
    corners.source[i] = {sourceLeft + unit[i].x * size, sourceTop + unit[i].y * size};
  }
  return corners;
}

class WarpOffscreenProjectiveTest : public SwapMemoryTest {
 protected:
  std::shared_ptr<QVVOffscreen> MakePattern(uint32_t width, uint32_t height, int32_t channelBytes) {
    auto offscreen = QVVOffscreen::CreateShared();
    offscreen->SetupFourChannel(width, height, channelBytes);
    for (int32_t y = 0; y < int32_t(height); ++y) {
      for (int32_t x = 0; x < int32_t(width); ++x) PutPixel(*offscreen, x, y, PatternAt(x, y));
    }
    return offscreen;
  }
};

TEST_F(WarpOffscreenProjectiveTest, IdentityCornersCopyTheSourceExactly) {
  auto source = MakePattern(300, 12, 1);
  auto destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(300, 12, 1);
  STransformCorners corners;
  const SPointD box[4] = {{0, 0}, {300, 0}, {300, 12}, {0, 12}};
  std::copy(box, box + 4, corners.destination);
  std::copy(box, box + 4, corners.source);
  ASSERT_TRUE(
      WarpOffscreenProjective(destination, source, {0, 0, 300, 12}, corners, {0, 0, 300, 12}, false, 0));
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 300; ++x)
      ASSERT_EQ(GetPixel(*destination, x, y, 3), PatternAt(x, y)) << x << "," << y;
  }
}

TEST_F(WarpOffscreenProjectiveTest, PixelsOutsideTheQuadrilateralBecomeFillAndWhite) {
  auto source = MakePattern(40, 40, 1);
  auto destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(64, 64, 1);
  PutPixel(*destination, 5, 20, {77, 1, 2, 3});
  // The source square moved 10 right and down.
  ASSERT_TRUE(WarpOffscreenProjective(destination, source, {0, 0, 40, 40}, Square(10, 10, 30, 0, 0),
                                      {0, 0, 64, 64}, false, 0));
  EXPECT_EQ(GetPixel(*destination, 20, 25, 3), PatternAt(10, 15));
  // Inside the grown bounds but left of the source: transparent white.
  EXPECT_EQ(GetPixel(*destination, 9, 20, 3), (std::vector<uint32_t>{0, 255, 255, 255}));
  // Beyond the grown bounds nothing was touched.
  EXPECT_EQ(GetPixel(*destination, 5, 20, 3), (std::vector<uint32_t>{77, 1, 2, 3}));
}

TEST_F(WarpOffscreenProjectiveTest, TilingModesWarpTheWholeArea) {
  auto source = MakePattern(8, 8, 1);
  auto destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(32, 32, 1);
  ASSERT_TRUE(WarpOffscreenProjective(destination, source, {0, 0, 8, 8}, Square(0, 0, 8, 0, 0),
                                      {0, 0, 32, 32}, false, kEdgeTileX | kEdgeTileY));
  EXPECT_EQ(GetPixel(*destination, 19, 30, 3), PatternAt(3, 6));
}

TEST_F(WarpOffscreenProjectiveTest, CrossedCornersAndMismatchedOffscreensFailTouchingNothing) {
  auto source = MakePattern(16, 16, 1);
  auto destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(16, 16, 1);
  STransformCorners crossed = Square(0, 0, 16, 0, 0);
  std::swap(crossed.destination[1], crossed.destination[2]);
  EXPECT_FALSE(
      WarpOffscreenProjective(destination, source, {0, 0, 16, 16}, crossed, {0, 0, 16, 16}, false, 0));
  EXPECT_FALSE(destination->HasBlockMemory(0));

  auto deep = QVVOffscreen::CreateShared();
  deep->SetupFourChannel(16, 16, 2);
  EXPECT_FALSE(WarpOffscreenProjective(deep, source, {0, 0, 16, 16}, Square(0, 0, 16, 0, 0), {0, 0, 16, 16},
                                       false, 0));
  EXPECT_FALSE(deep->HasBlockMemory(0));
  // Nothing of the area near the corners: an empty area without tiling.
  EXPECT_FALSE(WarpOffscreenProjective(destination, source, {0, 0, 16, 16}, Square(0, 0, 4, 0, 0),
                                       {10, 10, 16, 16}, false, 0));
}

TEST_F(WarpOffscreenProjectiveTest, SixteenBitBilinearAveragesAtHalfPixels) {
  auto source = MakePattern(16, 4, 2);
  auto destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(16, 4, 2);
  // Destination pixel x reads source x + 0.5: the mean of columns x and x + 1.
  ASSERT_TRUE(WarpOffscreenProjective(destination, source, {0, 0, 16, 4}, Square(0, 0, 4, 0.5, 0),
                                      {0, 0, 8, 4}, true, 0));
  const std::vector<uint32_t> a = PatternAt(3, 2);
  const std::vector<uint32_t> b = PatternAt(4, 2);
  EXPECT_EQ(GetPixel(*destination, 3, 2, 3), (std::vector<uint32_t>{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2,
                                                                    (a[2] + b[2]) / 2, (a[3] + b[3]) / 2}));
}

}  // namespace
}  // namespace Quivane
