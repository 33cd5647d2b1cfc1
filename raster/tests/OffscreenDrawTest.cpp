#include "raster/OffscreenDraw.h"

#include <string>
#include <thread>
#include <vector>

#include "raster/OffscreenFill.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Rows = std::vector<std::string>;

QVVOffscreen::Pointer MakeImage(int32_t code, int32_t channelBytes, uint32_t width, uint32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, channelBytes, code);
  return image;
}

QVVOffscreen::Pointer MakeMask(uint32_t width = 300, uint32_t height = 300) { return MakeImage(0x01, 1, width, height); }

const QVRGBColor kWhite = QVRGBColor::From8(255, 255, 255);

class OffscreenDrawTest : public SwapMemoryTest {};

TEST_F(OffscreenDrawTest, LinesWriteTheBresenhamPixels) {
  struct Case {
    SPoint from, to;
    SRect area;
    Rows expected;
  };
  const Case cases[] = {
      {{0, 0}, {5, 2}, {0, 0, 8, 4}, {"##......", "..##....", "....##..", "........"}},
      {{5, 2}, {0, 0}, {0, 0, 8, 4}, {"##......", "..##....", "....##..", "........"}},
      {{1, 0}, {2, 4}, {0, 0, 4, 5}, {".#..", ".#..", "..#.", "..#.", "..#."}},
      {{3, 0}, {0, 3}, {0, 0, 4, 4}, {"...#", "..#.", ".#..", "#..."}},
      {{2, 1}, {2, 1}, {0, 0, 4, 3}, {"....", "..#.", "...."}},
      // Crosses the block border and runs off the image's right edge.
      {{254, 10}, {305, 10}, {252, 9, 300, 11}, {"................................................",
                                                 "..##############################################"}},
  };
  for (const Case& c : cases) {
    auto image = MakeMask();
    EXPECT_EQ(1, DrawOffscreenLine(*image, c.from.x, c.from.y, c.to.x, c.to.y, kWhite, nullptr));
    EXPECT_EQ(c.expected, PixelProbe(*image).Mask(c.area)) << c.from.x << "," << c.from.y;
  }
}

TEST_F(OffscreenDrawTest, LineWritesEachFormatItsOwnWay) {
  struct Case {
    int32_t code;
    int32_t channelBytes;
    uint32_t alpha;
  };
  const QVChannel half = QVChannel::From8(128);
  for (const Case c : {Case{0x01, 1, 128}, Case{0x01, 2, 0x8080}, Case{0x11, 1, 128}, Case{0x41, 2, 0x8080},
                       Case{0x21, 1, 255}, Case{0x21, 2, 0xFFFF}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " bytes " << c.channelBytes);
    auto image = MakeImage(c.code, c.channelBytes, 20, 20);
    EXPECT_EQ(1, DrawOffscreenLine(*image, 0, 3, 4, 3, QVRGBColor::From8(200, 100, 0), &half));
    PixelProbe probe(*image);
    EXPECT_EQ(c.alpha, probe.Alpha(4, 3));
    EXPECT_EQ(0u, probe.Alpha(5, 3));
    if (c.code == 0x21 && c.channelBytes == 1) {
      // Blended at 128 over black: (128 x 200) / 255 in red, (128 x 100) / 255 in green.
      EXPECT_EQ(100u, probe.Image(0, 3, 2));
      EXPECT_EQ(50u, probe.Image(0, 3, 1));
      EXPECT_EQ(0u, probe.Image(0, 3, 0));
    }
  }
}

TEST_F(OffscreenDrawTest, AccessorLinesDrawAndEraseOnlyInsideTheClip) {
  auto image = MakeMask(8, 8);
  QVVOffscreenAccessor accessor(image.get());
  ASSERT_EQ(1, accessor.BeginRect(1, SRect{0, 0, 8, 8}));
  DrawAccessorLine(accessor, 0, 0, 7, 7, kWhite, nullptr, SRect{2, 2, 5, 5});
  DrawAccessorLine(accessor, 0, 6, 7, 6, kWhite, nullptr, SRect{0, 0, 8, 8});
  EraseAccessorLine(accessor, 3, 6, 5, 6, SRect{0, 0, 8, 8});
  accessor.End();
  EXPECT_EQ((Rows{"........", "........", "..#.....", "...#....", "....#...", "........", "###...##", "........"}),
            PixelProbe(*image).Mask(SRect{0, 0, 8, 8}));
}

TEST_F(OffscreenDrawTest, FrameRunsAlongTheInsideOfTheRectangle) {
  auto image = MakeMask();
  EXPECT_EQ(1, DrawOffscreenRectFrame(*image, SRect{1, 1, 6, 5}, kWhite, nullptr));
  EXPECT_EQ((Rows{"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}),
            PixelProbe(*image).Mask(SRect{0, 0, 8, 6}));
  EXPECT_EQ(1, DrawOffscreenRectFrame(*image, SRect{250, 250, 262, 258}, kWhite, nullptr));
  PixelProbe probe(*image);
  EXPECT_EQ(255u, probe.Alpha(261, 257));
  EXPECT_EQ(255u, probe.Alpha(255, 250));
  EXPECT_EQ(0u, probe.Alpha(256, 256));
}

TEST_F(OffscreenDrawTest, LinesAreRefusedWhileAnotherThreadWrites) {
  auto image = MakeMask();
  QVVOffscreenAccessor holder(image.get());
  std::thread([&] { ASSERT_EQ(1, holder.BeginRect(1, SRect{0, 0, 10, 10})); }).join();
  EXPECT_EQ(0, DrawOffscreenLine(*image, 0, 0, 5, 0, kWhite, nullptr));
  EXPECT_EQ(0, DrawOffscreenRectFrame(*image, SRect{0, 0, 5, 5}, kWhite, nullptr));
  EXPECT_EQ(0, FillOffscreenPolygon(*image, {{0, 0}, {4, 0}, {4, 4}}, kWhite, nullptr, nullptr, 0));
  EXPECT_EQ(0, DrawAntialiasedDisc(*image, SRect{0, 0, 4, 4}, 4, kWhite, nullptr));
  EXPECT_EQ(0, PixelProbe(*image).BlocksWithMemory());
}

// Alpha values of a 4 x 4 disc of diameter 4: coverage (2 - d) / 1.5 of the distance d
// from (2, 2) to (x + 0.5, y), times 255, rounded.
const uint32_t kDisc4[4][4] = {{0, 0, 0, 0}, {34, 150, 150, 34}, {85, 255, 255, 85}, {34, 150, 150, 34}};

TEST_F(OffscreenDrawTest, DiscFeathersItsRim) {
  struct Case {
    int32_t code;
    int32_t channelBytes;
    uint32_t scale;
  };
  for (const Case c : {Case{0x01, 1, 1}, Case{0x01, 2, 257}, Case{0x11, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " bytes " << c.channelBytes);
    auto image = MakeImage(c.code, c.channelBytes, 10, 10);
    EXPECT_EQ(1, DrawAntialiasedDisc(*image, SRect{0, 0, 4, 4}, 4, kWhite, nullptr));
    PixelProbe probe(*image);
    for (int32_t y = 0; y < 5; ++y) {
      for (int32_t x = 0; x < 5; ++x) {
        const uint32_t expected = x < 4 && y < 4 ? kDisc4[y][x] * c.scale : 0;
        EXPECT_EQ(expected, probe.Alpha(x, y)) << x << "," << y;
      }
    }
  }
}

TEST_F(OffscreenDrawTest, DiscBlendsTheColourOfColourImages) {
  auto image = MakeImage(0x21, 1, 10, 10);
  EXPECT_EQ(1, DrawAntialiasedDisc(*image, SRect{0, 0, 4, 4}, 4, kWhite, nullptr));
  PixelProbe probe(*image);
  for (int32_t y = 1; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(kDisc4[y][x], probe.Image(x, y, 0)) << x << "," << y;
      EXPECT_EQ(255u, probe.Alpha(x, y));
    }
  }
  EXPECT_EQ(0u, probe.Alpha(0, 0));
}

TEST_F(OffscreenDrawTest, DiscWritesItsInnerRunAtFullOpacity) {
  auto image = MakeMask();
  EXPECT_EQ(1, DrawAntialiasedDisc(*image, SRect{0, 0, 8, 8}, 8, kWhite, nullptr));
  PixelProbe probe(*image);
  const uint32_t row4[8] = {85, 255, 255, 255, 255, 255, 255, 85};
  // Row 1: (4 - d) / 1.5 with d from (4, 4) to (x + 0.5, 1).
  const uint32_t row1[8] = {0, 16, 110, 163, 163, 110, 16, 0};
  for (int32_t x = 0; x < 8; ++x) {
    EXPECT_EQ(row4[x], probe.Alpha(x, 4)) << x;
    EXPECT_EQ(row1[x], probe.Alpha(x, 1)) << x;
  }
  EXPECT_EQ(0u, probe.Alpha(8, 4));
}

TEST_F(OffscreenDrawTest, DiscPastTheImageEdgeKeepsItsCentre) {
  auto image = MakeMask(10, 10);
  EXPECT_EQ(1, DrawAntialiasedDisc(*image, SRect{-2, -2, 2, 2}, 4, kWhite, nullptr));
  PixelProbe probe(*image);
  EXPECT_EQ(255u, probe.Alpha(0, 0));
  EXPECT_EQ(85u, probe.Alpha(1, 0));
  EXPECT_EQ(150u, probe.Alpha(0, 1));
  EXPECT_EQ(34u, probe.Alpha(1, 1));
  EXPECT_EQ(0u, probe.Alpha(2, 0));
  EXPECT_EQ(0, DrawAntialiasedDisc(*image, SRect{20, 20, 24, 24}, 4, kWhite, nullptr));
}

TEST_F(OffscreenDrawTest, TinyDiscIsOnePixelAtScaledOpacity) {
  struct Case {
    double diameter;
    uint32_t alpha;
  };
  for (const Case c : {Case{0.5, 128}, Case{1.0, 255}, Case{0.25, 64}}) {
    auto image = MakeMask(10, 10);
    EXPECT_EQ(1, DrawAntialiasedDisc(*image, SRect{2, 2, 3, 3}, c.diameter, kWhite, nullptr));
    PixelProbe probe(*image);
    EXPECT_EQ(c.alpha, probe.Alpha(2, 2)) << c.diameter;
    EXPECT_EQ((Rows{"....", "....", "..#.", "...."}), probe.Mask(SRect{0, 0, 4, 4}));
  }
  auto image = MakeMask(10, 10);
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{0, 0, 10, 10}, kWhite, nullptr));
  EXPECT_EQ(1, DrawAntialiasedDisc(*image, SRect{2, 2, 3, 3}, 0, kWhite, nullptr));
  EXPECT_EQ(255u, PixelProbe(*image).Alpha(2, 2)) << "an empty dot leaves the pixel";
}

TEST_F(OffscreenDrawTest, PolygonsFillEvenOddSpansAndTheirHorizontalEdges) {
  struct Case {
    std::vector<SPoint> points;
    int32_t excludeRight;
    SRect area;
    Rows expected;
  };
  const std::vector<SPoint> square{{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  const Case cases[] = {
      {square, 0, {0, 0, 6, 6}, {"#####.", "#####.", "#####.", "#####.", "#####.", "......"}},
      {square, 1, {0, 0, 6, 6}, {"####..", "####..", "####..", "####..", "####..", "......"}},
      {{{0, 0}, {6, 0}, {0, 6}},
       0,
       {0, 0, 8, 7},
       {"#######.", "######..", "#####...", "####....", "###.....", "##......", "........"}},
      // Crossings at half pixels round up.
      {{{0, 0}, {4, 0}, {0, 8}},
       0,
       {0, 0, 6, 9},
       {"#####.", "#####.", "####..", "####..", "###...", "###...", "##....", "##....", "......"}},
      // A square with a square hole joined by a seam: the hole is left, except where the
      // hole's own horizontal edges run.
      {{{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0}, {3, 3}, {5, 3}, {5, 5}, {3, 5}, {3, 3}},
       0,
       {0, 0, 10, 10},
       {"#########.", "#########.", "#########.", "#########.", "####.####.", "#########.", "#########.",
        "#########.", "#########.", ".........."}},
      // Corners outside the image.
      {{{-3, -3}, {2, -3}, {2, 2}, {-3, 2}}, 0, {0, 0, 4, 4}, {"###.", "###.", "###.", "...."}},
  };
  for (const Case& c : cases) {
    auto image = MakeMask();
    EXPECT_EQ(1, FillOffscreenPolygon(*image, c.points, kWhite, nullptr, nullptr, c.excludeRight));
    EXPECT_EQ(c.expected, PixelProbe(*image).Mask(c.area)) << "points " << c.points.size();
  }
}

TEST_F(OffscreenDrawTest, PolygonStaysInsideTheClip) {
  auto image = MakeMask();
  const SRect clip{1, 1, 3, 10};
  EXPECT_EQ(1, FillOffscreenPolygon(*image, {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, kWhite, nullptr, &clip, 0));
  EXPECT_EQ((Rows{"......", ".##...", ".##...", ".##...", ".##...", "......"}),
            PixelProbe(*image).Mask(SRect{0, 0, 6, 6}));
}

TEST_F(OffscreenDrawTest, PolygonAcrossBlocksAndErasing) {
  auto image = MakeImage(0x21, 2, 300, 300);
  const std::vector<SPoint> square{{250, 250}, {260, 250}, {260, 260}, {250, 260}};
  EXPECT_EQ(1, FillOffscreenPolygon(*image, square, kWhite, nullptr, nullptr, 0));
  PixelProbe probe(*image);
  int32_t written = 0;
  for (int32_t y = 245; y < 265; ++y) {
    for (int32_t x = 245; x < 265; ++x) written += probe.Alpha(x, y) == 0xFFFF ? 1 : 0;
  }
  EXPECT_EQ(11 * 11, written);
  EXPECT_EQ(0xFFFFu, probe.Image(256, 256, 2));
  EXPECT_EQ(1, EraseOffscreenPolygon(*image, {{252, 252}, {258, 252}, {258, 258}, {252, 258}}, nullptr, 1));
  EXPECT_EQ(0u, probe.Alpha(252, 252));
  EXPECT_EQ(0u, probe.Alpha(257, 258));
  EXPECT_EQ(0xFFFFu, probe.Alpha(258, 258));
  EXPECT_EQ(0xFFFFu, probe.Alpha(251, 252));
}

}  // namespace
}  // namespace Quivane
