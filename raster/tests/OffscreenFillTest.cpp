#include <thread>

#include "raster/OffscreenFill.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

struct SFormat {
  int32_t code;
  int32_t channelBytes;
};
const SFormat kFormats[] = {{0x01, 1}, {0x01, 2}, {0x01, 4}, {0x11, 1}, {0x11, 2},
                            {0x21, 1}, {0x21, 2}, {0x41, 1}, {0x41, 2}};

uint32_t Full(int32_t channelBytes) {
  return channelBytes == 1 ? 0xFFu : channelBytes == 2 ? 0xFFFFu : 0xFFFFFFFFu;
}

QVVOffscreen::Pointer MakeImage(int32_t code, int32_t channelBytes, uint32_t width, uint32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, channelBytes, code);
  return image;
}

class OffscreenFillTest : public SwapMemoryTest {};

TEST_F(OffscreenFillTest, FillCoversTheRectangleAcrossBlockBordersInEveryFormat) {
  for (const SFormat& format : kFormats) {
    SCOPED_TRACE(testing::Message() << "code " << format.code << " bytes " << format.channelBytes);
    auto image = MakeImage(format.code, format.channelBytes, 300, 280);
    // Reaches past the image's right and bottom edges; crosses both block borders.
    EXPECT_EQ(1,
              FillOffscreenRect(*image, SRect{250, 240, 400, 400}, QVRGBColor::From8(10, 20, 30), nullptr));
    PixelProbe probe(*image);
    const uint32_t full = Full(format.channelBytes);
    for (const SPoint inside :
         {SPoint{250, 240}, SPoint{255, 255}, SPoint{256, 256}, SPoint{299, 279}, SPoint{299, 240}}) {
      EXPECT_EQ(full, probe.Alpha(inside.x, inside.y)) << inside.x << "," << inside.y;
    }
    for (const SPoint outside : {SPoint{249, 240}, SPoint{250, 239}, SPoint{249, 279}}) {
      EXPECT_EQ(0u, probe.Alpha(outside.x, outside.y)) << outside.x << "," << outside.y;
    }
    EXPECT_EQ(4, probe.BlocksWithMemory());
  }
}

TEST_F(OffscreenFillTest, FillWritesTheColourOfWholeAndPartialBlocks) {
  auto image = MakeImage(0x21, 1, 300, 300);
  EXPECT_EQ(1, FillOffscreenRect(*image, SRect{0, 0, 260, 10}, QVRGBColor::From8(10, 20, 30), nullptr));
  EXPECT_EQ(1, FillOffscreenRect(*image, SRect{0, 10, 256, 256}, QVRGBColor::From8(40, 50, 60), nullptr));
  PixelProbe probe(*image);
  for (const SPoint p : {SPoint{0, 0}, SPoint{259, 9}}) {
    EXPECT_EQ(255u, probe.Alpha(p.x, p.y));
    EXPECT_EQ(30u, probe.Image(p.x, p.y, 0));  // blue first
    EXPECT_EQ(20u, probe.Image(p.x, p.y, 1));
    EXPECT_EQ(10u, probe.Image(p.x, p.y, 2));
  }
  EXPECT_EQ(60u, probe.Image(255, 255, 0));
  EXPECT_EQ(40u, probe.Image(255, 255, 2));
  EXPECT_EQ(0u, probe.Alpha(260, 0));
}

TEST_F(OffscreenFillTest, ClearOfANeverWrittenImageWithoutFillAllocatesNothing) {
  auto image = MakeImage(0x21, 1, 600, 300);
  image->SetInitColor(SInitColor{1, 0, {}});
  EXPECT_EQ(1, ClearOffscreenRect(*image, SRect{0, 0, 600, 300}));
  EXPECT_EQ(0, PixelProbe(*image).BlocksWithMemory());
}

TEST_F(OffscreenFillTest, ClearOverAnOpaqueFillWritesTransparentWhite) {
  for (const SFormat& format : kFormats) {
    SCOPED_TRACE(testing::Message() << "code " << format.code << " bytes " << format.channelBytes);
    auto image = MakeImage(format.code, format.channelBytes, 600, 300);
    image->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
    EXPECT_EQ(1, ClearOffscreenRect(*image, SRect{250, 10, 260, 20}));
    PixelProbe probe(*image);
    EXPECT_TRUE(image->HasBlockMemory(0));
    EXPECT_TRUE(image->HasBlockMemory(1));
    EXPECT_FALSE(image->HasBlockMemory(2));
    const uint32_t full = Full(format.channelBytes);
    for (const SPoint p : {SPoint{250, 10}, SPoint{255, 19}, SPoint{256, 10}, SPoint{259, 19}}) {
      EXPECT_EQ(0u, probe.Alpha(p.x, p.y));
      if (format.code != 0x01) {
        EXPECT_EQ(full, probe.Image(p.x, p.y, 0));
      }
      if ((format.code & 0x60) != 0) {
        EXPECT_EQ(full, probe.Image(p.x, p.y, 3));
      }
    }
    EXPECT_EQ(full, probe.Alpha(249, 10));
    EXPECT_EQ(full, probe.Alpha(260, 10));
    EXPECT_EQ(full, probe.Alpha(250, 20));
  }
}

TEST_F(OffscreenFillTest, ClearToFillRestoresTheFillOnlyInBlocksWithMemory) {
  auto image = MakeImage(0x01, 2, 600, 300);
  image->SetInitColor(SInitColor{1, 0x80000000, {}});
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{0, 0, 256, 256}, QVRGBColor(), nullptr));
  EXPECT_EQ(0xFFFFu, PixelProbe(*image).Alpha(0, 0));
  EXPECT_EQ(1, ClearOffscreenRectToFill(*image, image->GetBounds()));
  PixelProbe probe(*image);
  EXPECT_EQ(1, probe.BlocksWithMemory());
  for (const SPoint p : {SPoint{0, 0}, SPoint{255, 255}, SPoint{100, 7}})
    EXPECT_EQ(0x8000u, probe.Alpha(p.x, p.y));
}

TEST_F(OffscreenFillTest, InvertTurnsEveryRowOfTheRectangle) {
  auto image = MakeImage(0x01, 2, 300, 300);
  const SRect rect{250, 250, 260, 262};
  EXPECT_EQ(1, InvertOffscreenAlpha(*image, rect));
  PixelProbe probe(*image);
  for (int32_t y = 248; y < 264; ++y) {
    for (int32_t x = 248; x < 262; ++x) {
      const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
      EXPECT_EQ(inside ? 0xFFFFu : 0u, probe.Alpha(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(1, InvertOffscreenAlpha(*image, SRect{255, 255, 257, 256}));
  EXPECT_EQ(0u, probe.Alpha(255, 255));
  EXPECT_EQ(0u, probe.Alpha(256, 255));
}

TEST_F(OffscreenFillTest, InvertGivesNeverWrittenBlocksTheirFillFirst) {
  auto image = MakeImage(0x21, 1, 100, 100);
  image->SetInitColor(SInitColor{1, 0x40000000, {}});
  EXPECT_EQ(1, InvertOffscreenAlpha(*image, SRect{0, 0, 2, 2}));
  PixelProbe probe(*image);
  EXPECT_EQ(0xBFu, probe.Alpha(1, 1));
  EXPECT_EQ(0x40u, probe.Alpha(2, 1));
}

TEST_F(OffscreenFillTest, RoutinesAreRefusedWhileAnotherThreadWrites) {
  auto image = MakeImage(0x01, 1, 300, 300);
  QVVOffscreenAccessor holder(image.get());
  std::thread([&] { ASSERT_EQ(1, holder.BeginRect(1, SRect{0, 0, 10, 10})); }).join();
  EXPECT_EQ(0, FillOffscreenRect(*image, SRect{5, 5, 20, 20}, QVRGBColor(), nullptr));
  EXPECT_EQ(0, InvertOffscreenAlpha(*image, SRect{5, 5, 20, 20}));
  EXPECT_EQ(0, PixelProbe(*image).BlocksWithMemory());
  EXPECT_EQ(1, FillOffscreenRect(*image, SRect{280, 280, 290, 290}, QVRGBColor(), nullptr));
}

TEST_F(OffscreenFillTest, CheckerboardAlternatesFourPixelChecks) {
  auto image = MakeImage(0x21, 1, 64, 64);
  EXPECT_EQ(1, FillCheckerboard(*image, SRect{0, 0, 16, 16}));
  PixelProbe probe(*image);
  struct Case {
    int32_t x, y;
    uint32_t shade;
  };
  for (const Case c : {Case{0, 0, 255}, Case{3, 3, 255}, Case{4, 0, 210}, Case{0, 4, 210}, Case{4, 4, 255},
                       Case{11, 6, 210}, Case{9, 9, 255}, Case{15, 8, 210}}) {
    EXPECT_EQ(c.shade, probe.Image(c.x, c.y, 0)) << c.x << "," << c.y;
    EXPECT_EQ(c.shade, probe.Image(c.x, c.y, 2));
    EXPECT_EQ(255u, probe.Image(c.x, c.y, 3));
    EXPECT_EQ(255u, probe.Alpha(c.x, c.y));
  }
  EXPECT_EQ(0u, probe.Alpha(16, 0));
  EXPECT_EQ(0, FillCheckerboard(*MakeImage(0x01, 1, 8, 8), SRect{0, 0, 8, 8}));
}

TEST_F(OffscreenFillTest, ReleaseEmptyBlocksDropsOnlyBlocksHoldingTheFill) {
  auto image = MakeImage(0x21, 1, 600, 300);
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{0, 0, 600, 10}, QVRGBColor(), nullptr));
  ASSERT_EQ(1, ClearOffscreenRect(*image, SRect{0, 0, 512, 10}));
  ASSERT_EQ(1, ClearOffscreenRect(*image, SRect{513, 0, 600, 10}));
  ASSERT_EQ(3, PixelProbe(*image).BlocksWithMemory());
  EXPECT_EQ(1, ReleaseEmptyBlocks(*image));
  EXPECT_FALSE(image->HasBlockMemory(0));
  EXPECT_FALSE(image->HasBlockMemory(1));
  EXPECT_TRUE(image->HasBlockMemory(2)) << "pixel (512, 0) keeps its alpha";

  auto opaque = MakeImage(0x21, 1, 100, 100);
  opaque->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
  ASSERT_EQ(1, FillOffscreenRect(*opaque, SRect{0, 0, 5, 5}, QVRGBColor(), nullptr));
  EXPECT_EQ(1, ReleaseEmptyBlocks(*opaque));
  EXPECT_TRUE(opaque->HasBlockMemory(0)) << "colour images with a non-zero fill keep their blocks";

  auto mask = MakeImage(0x01, 2, 100, 100);
  mask->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
  ASSERT_EQ(1, InvertOffscreenAlpha(*mask, SRect{0, 0, 1, 1}));
  EXPECT_EQ(1, ReleaseBlockIfEmpty(*mask, 0));
  EXPECT_TRUE(mask->HasBlockMemory(0));
  ASSERT_EQ(1, InvertOffscreenAlpha(*mask, SRect{0, 0, 1, 1}));
  EXPECT_EQ(1, ReleaseBlockIfEmpty(*mask, 0));
  EXPECT_FALSE(mask->HasBlockMemory(0));
  EXPECT_EQ(0, ReleaseBlockIfEmpty(*mask, 0));
  EXPECT_EQ(0, ReleaseBlockIfEmpty(*mask, 7));
}

TEST_F(OffscreenFillTest, SubtractRectGivesTheStripsAroundTheInnerRectangle) {
  struct Case {
    SRect inner;
    SRect outer;
    std::vector<SRect> strips;
  };
  const Case cases[] = {
      {{10, 10, 20, 20},
       {0, 0, 30, 30},
       {{0, 0, 30, 10}, {0, 10, 10, 20}, {20, 10, 30, 20}, {0, 20, 30, 30}}},
      {{0, 0, 30, 10}, {0, 0, 30, 30}, {{0, 10, 30, 30}}},
      {{0, 0, 30, 30}, {0, 0, 30, 30}, {}},
      {{-1, 0, 10, 10}, {0, 0, 30, 30}, {}},
      {{5, 5, 31, 10}, {0, 0, 30, 30}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.strips, SubtractRect(c.inner, c.outer));
}

TEST_F(OffscreenFillTest, ContentBoundsOfASparseLargeImageReadOnlyWrittenBlocks) {
  auto image = MakeImage(0x01, 1, 16384, 16384);
  image->SetInitColor(SInitColor{1, 0, {}});
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{300, 40, 301, 41}, QVRGBColor(), nullptr));
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{16000, 9000, 16002, 9003}, QVRGBColor(), nullptr));
  const int64_t bytesBefore = RawBytesInUse();
  SRect bounds;
  EXPECT_EQ(1, image->GetContentBounds(bounds, nullptr));
  EXPECT_EQ((SRect{300, 40, 16002, 9003}), bounds);
  EXPECT_EQ(1, image->FindContentBounds(bounds));
  EXPECT_EQ((SRect{300, 40, 16002, 9003}), bounds);
  // The scan gives no never-written block memory.
  EXPECT_EQ(2, PixelProbe(*image).BlocksWithMemory());
  EXPECT_EQ(bytesBefore, RawBytesInUse());
}

TEST_F(OffscreenFillTest, ContentBoundsCountNeverWrittenBlocksOfANonZeroFill) {
  auto image = MakeImage(0x01, 1, 600, 256);
  image->SetInitColor(SInitColor{1, 0xFFFFFFFF, {}});
  ASSERT_EQ(1, ClearOffscreenRect(*image, SRect{0, 0, 256, 256}));
  ASSERT_EQ(1, PixelProbe(*image).BlocksWithMemory());
  SRect bounds;
  EXPECT_EQ(1, image->FindContentBounds(bounds));
  EXPECT_EQ((SRect{256, 0, 600, 256}), bounds) << "never-written blocks hold the opaque fill";
}

}  // namespace
}  // namespace Quivane
