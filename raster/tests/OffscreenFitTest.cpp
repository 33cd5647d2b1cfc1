#include "raster/OffscreenFill.h"
#include "raster/OffscreenFit.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

QVVOffscreen::Pointer MakeImage(int32_t code, uint32_t width, uint32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, 1, code);
  return image;
}

class OffscreenFitTest : public SwapMemoryTest {};

TEST_F(OffscreenFitTest, FitShrinksToTheRectangleAndContentOnTheBlockGrid) {
  auto image = MakeImage(0x11, 300, 300);
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{10, 10, 50, 50}, QVRGBColor(), nullptr));
  PokePixel(*image, 20, 30, 99, {7});
  int32_t moved = -1;
  SPoint origin{-1, -1};
  ASSERT_EQ(1, FitOffscreenToRect(*image, SRect{0, 0, 100, 100}, moved, origin));
  EXPECT_EQ(1, moved);
  EXPECT_EQ((SPoint{0, 0}), origin);
  EXPECT_EQ(256u, image->GetWidth());
  EXPECT_EQ(256u, image->GetHeight());
  PixelProbe probe(*image);
  EXPECT_EQ(99u, probe.Alpha(20, 30));
  EXPECT_EQ(7u, probe.Image(20, 30, 0));
  EXPECT_EQ(255u, probe.Alpha(49, 49));
}

TEST_F(OffscreenFitTest, FitGrowsLeftAndMovesThePixels) {
  auto image = MakeImage(0x01, 300, 300);
  PokePixel(*image, 20, 20, 200, {});
  int32_t moved = 0;
  SPoint origin;
  // Union (-300, 0, 100, 100) widens from (-300, 0) to 512 x 256.
  ASSERT_EQ(1, FitOffscreenToRect(*image, SRect{-300, 0, 100, 100}, moved, origin));
  EXPECT_EQ(1, moved);
  EXPECT_EQ((SPoint{-300, 0}), origin);
  EXPECT_EQ(512u, image->GetWidth());
  EXPECT_EQ(256u, image->GetHeight());
  PixelProbe probe(*image);
  EXPECT_EQ(200u, probe.Alpha(320, 20));
  EXPECT_EQ(0u, probe.Alpha(20, 20));
  EXPECT_EQ(1, probe.BlocksWithMemory());
}

TEST_F(OffscreenFitTest, FitKeepsTheExtentWhenNothingChanges) {
  auto image = MakeImage(0x01, 512, 256);
  PokePixel(*image, 300, 20, 200, {});
  int32_t moved = -1;
  SPoint origin{5, 5};
  ASSERT_EQ(1, FitOffscreenToRect(*image, SRect{0, 0, 512, 256}, moved, origin));
  EXPECT_EQ(0, moved);
  EXPECT_EQ((SPoint{0, 0}), origin);
  ASSERT_EQ(1, FitOffscreenToRect(*image, SRect{0, 0, 400, 100}, moved, origin));
  EXPECT_EQ(0, moved);
  EXPECT_EQ(512u, image->GetWidth());
  // Registered accesses refuse the fit.
  QVVOffscreenAccessor reader(image.get());
  ASSERT_EQ(1, reader.BeginAll(0));
  EXPECT_EQ(0, FitOffscreenToRect(*image, SRect{0, 0, 10, 10}, moved, origin));
  EXPECT_EQ(512u, image->GetWidth());
}

TEST_F(OffscreenFitTest, PairFitsBothImagesToOneExtent) {
  auto image = MakeImage(0x01, 600, 600);
  auto other = MakeImage(0x11, 600, 600);
  PokePixel(*image, 10, 10, 50, {});
  PokePixel(*other, 300, 20, 60, {9});
  int32_t moved = 0;
  SPoint origin;
  ASSERT_EQ(1, FitOffscreenPairToRect(*image, *other, SRect{0, 0, 100, 100}, moved, origin));
  EXPECT_EQ(1, moved);
  for (auto* fitted : {image.get(), other.get()}) {
    EXPECT_EQ(512u, fitted->GetWidth());
    EXPECT_EQ(256u, fitted->GetHeight());
  }
  EXPECT_EQ(50u, PixelProbe(*image).Alpha(10, 10));
  EXPECT_EQ(60u, PixelProbe(*other).Alpha(300, 20));
  EXPECT_EQ(9u, PixelProbe(*other).Image(300, 20, 0));
}

TEST_F(OffscreenFitTest, ScaleDrawsTheContentScaledIntoANewExtent) {
  auto image = MakeImage(0x01, 300, 300);
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{10, 20, 30, 40}, QVRGBColor(), nullptr));
  SPoint origin{-1, -1};
  // Content (10, 20, 30, 40) doubled is (20, 40, 60, 80); with the placement (0, 0, 100, 100)
  // the extent is (0, 0, 256, 256). The reference meets no side: the source is the whole image.
  ASSERT_EQ(1, ScaleOffscreen(image, SRect{0, 0, 100, 100}, SRect{}, 2.0, 2.0, 1, origin));
  EXPECT_EQ((SPoint{0, 0}), origin);
  EXPECT_EQ(256u, image->GetWidth());
  SRect content;
  ASSERT_EQ(1, image->GetContentBounds(content, nullptr));
  // The whole 300 x 300 image drawn into (20, 40, 60, 80): the content shrinks by 40 / 300.
  EXPECT_EQ(20 + 10 * 40 / 300, content.left);
  PixelProbe probe(*image);
  EXPECT_EQ(0u, probe.Alpha(21, 41));
}

TEST_F(OffscreenFitTest, ScaleTakesTheContentSidesThatMeetTheReference) {
  auto image = MakeImage(0x01, 300, 300);
  ASSERT_EQ(1, FillOffscreenRect(*image, SRect{10, 20, 30, 40}, QVRGBColor(), nullptr));
  SPoint origin;
  ASSERT_EQ(1, ScaleOffscreen(image, SRect{0, 0, 100, 100}, SRect{10, 20, 30, 40}, 2.0, 2.0, 1, origin));
  SRect content;
  ASSERT_EQ(1, image->GetContentBounds(content, nullptr));
  EXPECT_EQ((SRect{20, 40, 60, 80}), content);
  PixelProbe probe(*image);
  EXPECT_EQ(255u, probe.Alpha(20, 40));
  EXPECT_EQ(255u, probe.Alpha(59, 79));
}

}  // namespace
}  // namespace Quivane
