#include <gtest/gtest.h>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/warp/MapEdgeMode.h"
#include "raster/warp/SampleBilinear.h"
#include "raster/warp/tests/WarpTestSupport.h"

namespace Quivane {
namespace {

class SampleBilinearTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    source = QVVOffscreen::CreateShared();
    source->SetupFourChannel(2, 2, 1);
    PutPixel(*source, 0, 0, {200, 10, 20, 30});
    PutPixel(*source, 1, 0, {100, 50, 60, 70});
    PutPixel(*source, 0, 1, {0, 250, 250, 250});  // transparent: its colour must not count
    PutPixel(*source, 1, 1, {40, 90, 100, 110});
  }

  std::vector<uint32_t> Sample(int32_t x, int32_t y, int32_t fx, int32_t fy, uint32_t fill, int32_t edgeMode,
                               const SRect& rect) {
    QVVOffscreenAccessor reader(source.get());
    EXPECT_EQ(reader.BeginAll(0), 1);
    uint8_t alpha = 0;
    uint8_t color[3] = {};
    SampleBilinear8(&alpha, color, reader, rect, x, y, fx, fy, 3, fill, edgeMode);
    return {alpha, color[0], color[1], color[2]};
  }

  std::shared_ptr<QVVOffscreen> source;
};

TEST_F(SampleBilinearTest, WeightsTheFourNeighbours) {
  const SRect all{0, 0, 2, 2};
  EXPECT_EQ(Sample(0, 0, 0, 0, 0, 0, all), (std::vector<uint32_t>{200, 10, 20, 30}));
  // Quarter weights: alpha (200 + 100 + 0 + 40) / 4; colours over the three opaque ones.
  EXPECT_EQ(Sample(0, 0, 128, 128, 0, 0, all),
            (std::vector<uint32_t>{85, (10 + 50 + 90) / 3, (20 + 60 + 100) / 3, (30 + 70 + 110) / 3}));
  // A quarter of the way right: weights 192 x 256 and 64 x 256.
  EXPECT_EQ(Sample(0, 0, 64, 0, 0, 0, all),
            (std::vector<uint32_t>{(200 * 192 + 100 * 64) / 256, (10 * 192 + 50 * 64) / 256,
                                   (20 * 192 + 60 * 64) / 256, (30 * 192 + 70 * 64) / 256}));
}

TEST_F(SampleBilinearTest, NeighboursOutsideAreSkippedTiledOrFilled) {
  const SRect left{0, 0, 1, 2};
  // (1, 0) lies outside the rectangle: skipped, only half the weight remains.
  EXPECT_EQ(Sample(0, 0, 128, 0, 0, 0, left), (std::vector<uint32_t>{100, 10, 20, 30}));
  // Tiled, (1, 0) reads (0, 0) again.
  EXPECT_EQ(Sample(0, 0, 128, 0, 0, kEdgeTileX | kEdgeTileY, left), (std::vector<uint32_t>{200, 10, 20, 30}));
  // With a fill, a neighbour the offscreen lacks counts as the fill alpha without colour.
  EXPECT_EQ(Sample(1, 0, 128, 0, 0x80, 0, {0, 0, 2, 2}),
            (std::vector<uint32_t>{(100 + 128) / 2, 50, 60, 70}));
  // Nothing read at all: the fill alpha and white.
  EXPECT_EQ(Sample(5, 5, 0, 0, 0, 0, {0, 0, 2, 2}), (std::vector<uint32_t>{0, 255, 255, 255}));
  // Only the transparent neighbour read: alpha 0 and white.
  EXPECT_EQ(Sample(0, 1, 0, 0, 0, 0, {0, 0, 2, 2}), (std::vector<uint32_t>{0, 255, 255, 255}));
}

TEST_F(SampleBilinearTest, SixteenBitSamplesKeepTheirPrecision) {
  auto deep = QVVOffscreen::CreateShared();
  deep->SetupFourChannel(2, 1, 2);
  PutPixel(*deep, 0, 0, {0x1000, 0x0100, 0x2000, 0xF000});
  PutPixel(*deep, 1, 0, {0x3000, 0x0300, 0x4000, 0xF100});
  QVVOffscreenAccessor reader(deep.get());
  ASSERT_EQ(reader.BeginAll(0), 1);
  uint16_t alpha = 0;
  uint16_t color[3] = {};
  SampleBilinear16(&alpha, color, reader, {0, 0, 2, 1}, 0, 0, 128, 0, 3, 0, 0);
  EXPECT_EQ(alpha, 0x2000);
  EXPECT_EQ(color[0], 0x0200);
  EXPECT_EQ(color[1], 0x3000);
  EXPECT_EQ(color[2], 0xF080);
}

TEST_F(SampleBilinearTest, AOneChannelSourceKeepsItsAlpha) {
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(2, 1, 1);
  PutPixel(*mask, 0, 0, {100});
  PutPixel(*mask, 1, 0, {200});
  QVVOffscreenAccessor reader(mask.get());
  ASSERT_EQ(reader.BeginAll(0), 1);
  uint8_t alpha = 0;
  SampleBilinear8(&alpha, nullptr, reader, {0, 0, 2, 1}, 0, 0, 128, 0, 0, 0, 0);
  EXPECT_EQ(alpha, 150);
}

}  // namespace
}  // namespace Quivane
