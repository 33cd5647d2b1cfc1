#include <string>
#include <thread>
#include <vector>

#include "raster/OffscreenDraw.h"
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

QVVOffscreen::Pointer MakeMask(uint32_t width = 300, uint32_t height = 300) {
  return MakeImage(0x01, 1, width, height);
}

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
      {{254, 10},
       {305, 10},
       {252, 9, 300, 11},
       {"................................................",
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
  accessor.DrawLine(0, 0, 7, 7, kWhite, nullptr, SRect{2, 2, 5, 5});
  accessor.DrawLine(0, 6, 7, 6, kWhite, nullptr, SRect{0, 0, 8, 8});
  accessor.EraseLine(3, 6, 5, 6, SRect{0, 0, 8, 8});
  accessor.End();
  EXPECT_EQ(
      (Rows{"........", "........", "..#.....", "...#....", "....#...", "........", "###...##", "........"}),
      PixelProbe(*image).Mask(SRect{0, 0, 8, 8}));
}

TEST_F(OffscreenDrawTest, FrameRunsAlongTheInsideOfTheRectangle) {
  auto image = MakeMask();
  EXPECT_EQ(1, image->DrawRectFrame(SRect{1, 1, 6, 5}, kWhite, nullptr));
  EXPECT_EQ((Rows{"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}),
            PixelProbe(*image).Mask(SRect{0, 0, 8, 6}));
  EXPECT_EQ(1, image->DrawRectFrame(SRect{250, 250, 262, 258}, kWhite, nullptr));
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
  EXPECT_EQ(0, image->DrawRectFrame(SRect{0, 0, 5, 5}, kWhite, nullptr));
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

// Reads the blue, green and red bytes of a colour pixel, or {-1} where it has no memory.
std::vector<int> ColorAt(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(0, SRect{x, y, x + 1, y + 1}) == 0 || accessor.MoveTo(x, y) == 0) return {-1};
  return {accessor.GetPixel()[0], accessor.GetPixel()[1], accessor.GetPixel()[2]};
}

void PutMask(QVVOffscreen& mask, int32_t x, int32_t y, uint8_t value) {
  QVVOffscreenAccessor accessor(&mask);
  ASSERT_EQ(1, accessor.BeginRect(1, SRect{x, y, x + 1, y + 1}));
  ASSERT_EQ(1, accessor.MoveTo(x, y));
  *accessor.GetAlpha() = value;
}

TEST_F(OffscreenDrawTest, PatternThroughMaskTilesThePatternWhereTheMaskIsSet) {
  auto destination = MakeImage(0x21, 1, 300, 300);
  ASSERT_EQ(1,
            FillOffscreenRect(*destination, destination->GetBounds(), QVRGBColor::From8(1, 2, 3), nullptr));
  auto pattern = MakeImage(0x21, 1, 2, 2);
  ASSERT_EQ(1, FillOffscreenRect(*pattern, SRect{0, 0, 2, 2}, QVRGBColor::From8(0, 0, 200), nullptr));
  ASSERT_EQ(1, FillOffscreenRect(*pattern, SRect{1, 0, 2, 1}, QVRGBColor::From8(0, 100, 0), nullptr));
  auto mask = MakeMask();
  // The mask is read from (10, 10) onto (-5, 250): the destination area starts at (0, 250)
  // over mask pixel (15, 10), and reaches across the destination's block edge at 256.
  for (const SPoint& p : {SPoint{15, 10}, SPoint{16, 10}, SPoint{15, 17}, SPoint{14, 10}})
    PutMask(*mask, p.x, p.y, 9);
  EXPECT_EQ(1, DrawPatternThroughMask(*destination, -5, 250, 40, 40, *mask, 10, 10, *pattern));
  // Pattern pixel (x mod 2, y mod 2): (1, 0) is green, the others blue.
  EXPECT_EQ((std::vector<int>{200, 0, 0}), ColorAt(*destination, 0, 250));
  EXPECT_EQ((std::vector<int>{0, 100, 0}), ColorAt(*destination, 1, 250));
  EXPECT_EQ((std::vector<int>{200, 0, 0}), ColorAt(*destination, 0, 257));
  EXPECT_EQ((std::vector<int>{3, 2, 1}), ColorAt(*destination, 2, 250)) << "mask 0 leaves the pixel";
  EXPECT_EQ((std::vector<int>{3, 2, 1}), ColorAt(*destination, 299, 299));

  auto gray = MakeImage(0x11, 1, 300, 300);
  auto oddPattern = MakeImage(0x21, 1, 3, 3);
  ASSERT_EQ(1, FillOffscreenRect(*oddPattern, SRect{0, 0, 3, 3}, kWhite, nullptr));
  EXPECT_EQ(0, DrawPatternThroughMask(*gray, 0, 0, 10, 10, *mask, 0, 0, *pattern)) << "not a colour image";
  EXPECT_EQ(0, DrawPatternThroughMask(*destination, 0, 0, 10, 10, *mask, 0, 0, *oddPattern)) << "side 3";
  auto unwritten = MakeImage(0x21, 1, 4, 4);
  EXPECT_EQ(0, DrawPatternThroughMask(*destination, 0, 0, 10, 10, *mask, 0, 0, *unwritten));
  auto wideMask = MakeImage(0x01, 2, 300, 300);
  EXPECT_EQ(0, DrawPatternThroughMask(*destination, 0, 0, 10, 10, *wideMask, 0, 0, *pattern));
  EXPECT_EQ(1, DrawPatternThroughMask(*destination, 300, 0, 10, 10, *mask, 0, 0, *pattern)) << "nothing left";
}

TEST_F(OffscreenDrawTest, InvertColorThroughMaskWeighsByTheMask) {
  struct Case {
    uint8_t m;
    QVRGBColor color;
    std::vector<int> expected;  // from blue 10, green 100, red 200
  };
  const Case cases[] = {
      {255, QVRGBColor::From8(0, 0, 0), {245, 155, 55}},
      {255, QVRGBColor::From8(255, 255, 255), {10, 100, 200}},
      {128,
       QVRGBColor::From8(0, 0, 0),
       {(128 * 245 + 10 * 127) / 255, (128 * 155 + 100 * 127) / 255, (128 * 55 + 200 * 127) / 255}},
      {0, QVRGBColor::From8(0, 0, 0), {10, 100, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.m});
    auto destination = MakeImage(0x21, 1, 300, 300);
    ASSERT_EQ(
        1, FillOffscreenRect(*destination, SRect{0, 0, 300, 300}, QVRGBColor::From8(200, 100, 10), nullptr));
    auto mask = MakeMask();
    PutMask(*mask, 260, 3, c.m);
    EXPECT_EQ(1, InvertColorThroughMask(*destination, 0, 0, 300, 300, *mask, 0, 0, c.color));
    EXPECT_EQ(c.expected, ColorAt(*destination, 260, 3));
    EXPECT_EQ((std::vector<int>{10, 100, 200}), ColorAt(*destination, 261, 3));
  }
}

}  // namespace
}  // namespace Quivane
