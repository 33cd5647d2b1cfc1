#include <thread>

#include "raster/OffscreenBlend.h"
#include "raster/OffscreenFill.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

QVVOffscreen::Pointer MakeImage(int32_t code, int32_t channelBytes, uint32_t width, uint32_t height) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, channelBytes, code);
  return image;
}

SInitColor OpaqueFill() {
  SInitColor fill;
  fill.DoInitialize = 1;
  fill.AlphaValue = 0xFFFFFFFFu;
  return fill;
}

class OffscreenBlendTest : public SwapMemoryTest {};

TEST_F(OffscreenBlendTest, NormalBlendOfOpaquePixelsLandsAcrossBlockBorders) {
  auto source = MakeImage(0x21, 1, 300, 300);
  auto destination = MakeImage(0x21, 1, 600, 600);
  ASSERT_EQ(1, FillOffscreenRect(*destination, SRect{0, 0, 600, 600}, QVRGBColor::From8(0, 0, 255), nullptr));
  PokePixel(*source, 250, 250, 255, {10, 20, 30, 255});  // blue, green, red
  PokePixel(*source, 258, 260, 255, {40, 50, 60, 255});
  PokePixel(*source, 259, 260, 0, {1, 1, 1, 0});
  // Offset (3, 3): the two pixels fall on either side of the destination's block border.
  ASSERT_EQ(1, BlendOffscreen(destination.get(), 3, 3, 300, 300, source.get(), 0, 0, 0, 256, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(255u, d.Alpha(253, 253));
  EXPECT_EQ(10u, d.Image(253, 253, 0));
  EXPECT_EQ(30u, d.Image(253, 253, 2));
  EXPECT_EQ(40u, d.Image(261, 263, 0));
  EXPECT_EQ(60u, d.Image(261, 263, 2));
  // A transparent source pixel leaves the destination's blue.
  EXPECT_EQ(255u, d.Image(262, 263, 0));
  EXPECT_EQ(0u, d.Image(262, 263, 2));
}

TEST_F(OffscreenBlendTest, EachDestinationFormatGoesToItsCompositor) {
  struct SCase {
    int32_t code;
    int32_t expected;
  };
  // Colour and gray destinations are composed; CMYK has no compositor.
  for (const SCase c : {SCase{0x21, 1}, SCase{0x11, 1}, SCase{0x01, 1}, SCase{0x41, 0}}) {
    auto source = MakeImage(0x11, 1, 20, 20);
    auto destination = MakeImage(c.code, 1, 20, 20);
    PokePixel(*source, 2, 2, 255, {90});
    EXPECT_EQ(c.expected, BlendOffscreen(destination.get(), 0, 0, 20, 20, source.get(), 0, 0, 0, 256, 0))
        << c.code;
    if (c.expected == 1) {
      EXPECT_EQ(255u, PixelProbe(*destination).Alpha(2, 2)) << c.code;
    }
  }
  auto gray = MakeImage(0x11, 1, 20, 20);
  auto colour = MakeImage(0x21, 1, 20, 20);
  EXPECT_EQ(0, BlendRGBOffscreenPlain(gray.get(), 0, 0, 20, 20, colour.get(), 0, 0, 0, 256, 0));
  EXPECT_EQ(0, BlendGrayOffscreen(colour.get(), 0, 0, 20, 20, gray.get(), 0, 0, 0, 256, 0, 0, QVChannel()));
  EXPECT_EQ(0, BlendOffscreen(nullptr, 0, 0, 20, 20, gray.get(), 0, 0, 0, 256, 0));
}

TEST_F(OffscreenBlendTest, GrayDestinationTakesTheLuminanceOfTheLayerColour) {
  auto mask = MakeImage(0x01, 1, 20, 20);
  auto destination = MakeImage(0x11, 1, 20, 20);
  PokePixel(*mask, 4, 4, 255, {});
  ASSERT_EQ(1, BlendOffscreenWithColor(destination.get(), 0, 0, 20, 20, mask.get(), 0, 0, 0, 256, 0,
                                       QVRGBColor::From8(200, 100, 50)));
  PixelProbe d(*destination);
  EXPECT_EQ(255u, d.Alpha(4, 4));
  // 0.298912 x 200 + 0.586611 x 100 + 0.114478 x 50 = 124.17 of 255.
  EXPECT_EQ(124u, d.Image(4, 4, 0));
}

TEST_F(OffscreenBlendTest, ColourDestinationTakesTheLayerColour) {
  auto mask = MakeImage(0x01, 1, 20, 20);
  auto destination = MakeImage(0x21, 1, 20, 20);
  PokePixel(*mask, 4, 4, 255, {});
  ASSERT_EQ(1, BlendOffscreenWithColor(destination.get(), 0, 0, 20, 20, mask.get(), 0, 0, 0, 256, 0,
                                       QVRGBColor::From8(200, 100, 50)));
  PixelProbe d(*destination);
  EXPECT_EQ(255u, d.Alpha(4, 4));
  EXPECT_EQ(50u, d.Image(4, 4, 0));
  EXPECT_EQ(100u, d.Image(4, 4, 1));
  EXPECT_EQ(200u, d.Image(4, 4, 2));
}

TEST_F(OffscreenBlendTest, ComposeOverGivesTheWorkedGrayPixels) {
  struct SCase {
    int32_t bytes;
    uint32_t da, dg, sa, sg, alpha, gray;
  };
  const SCase cases[] = {
      // n = 128 + 127 x 128 / 255 = 191; gray (63 x 0 + 128 x 255) / 191 = 170.
      {1, 128, 0, 128, 255, 191, 170},
      // n = 255; gray (127 x 100 + 128 x 200) / 255 = 150.
      {1, 255, 100, 128, 200, 255, 150},
      {1, 77, 33, 0, 200, 77, 33},
      // n = 32768 + 32767 x 32768 / 65535 = 49151; gray 32768 x 65535 / 49151 = 43690.
      {2, 32768, 0, 32768, 65535, 49151, 43690},
  };
  for (const SCase& c : cases) {
    auto source = MakeImage(0x11, c.bytes, 300, 300);
    auto destination = MakeImage(0x11, c.bytes, 300, 300);
    PokePixel(*destination, 257, 5, c.da, {c.dg});
    PokePixel(*source, 250, 5, c.sa, {c.sg});
    ASSERT_EQ(1, ComposeOffscreenOver(destination.get(), 7, 0, 300, 300, source.get(), 0, 0));
    PixelProbe d(*destination);
    EXPECT_EQ(c.alpha, d.Alpha(257, 5)) << c.da << " under " << c.sa;
    EXPECT_EQ(c.gray, d.Image(257, 5, 0)) << c.da << " under " << c.sa;
  }
}

TEST_F(OffscreenBlendTest, ComposeOverOfMasksUnitesTheCoverage) {
  auto source = MakeImage(0x01, 1, 20, 20);
  auto destination = MakeImage(0x01, 1, 20, 20);
  PokePixel(*destination, 1, 1, 100, {});
  PokePixel(*source, 1, 1, 51, {});
  ASSERT_EQ(1, ComposeOffscreenOver(destination.get(), 0, 0, 20, 20, source.get(), 0, 0));
  // 100 + 155 x 51 / 255 = 131
  EXPECT_EQ(131u, PixelProbe(*destination).Alpha(1, 1));
  auto gray = MakeImage(0x11, 1, 20, 20);
  auto wide = MakeImage(0x01, 2, 20, 20);
  EXPECT_EQ(0, ComposeOffscreenOver(destination.get(), 0, 0, 20, 20, gray.get(), 0, 0));
  EXPECT_EQ(0, ComposeOffscreenOver(destination.get(), 0, 0, 20, 20, wide.get(), 0, 0));
}

TEST_F(OffscreenBlendTest, EraseLowersTheAlphaByTheSourceAlpha) {
  struct SCase {
    int32_t bytes;
    uint32_t d, s, expected;
  };
  const SCase cases[] = {{1, 200, 255, 0}, {1, 200, 128, 99}, {1, 200, 0, 200}, {2, 40000, 0x8000, 19999}};
  for (const SCase& c : cases) {
    auto source = MakeImage(0x01, c.bytes, 300, 300);
    auto destination = MakeImage(0x11, c.bytes, 300, 300);
    PokePixel(*destination, 256, 256, c.d, {7});
    PokePixel(*source, 250, 250, c.s, {});
    ASSERT_EQ(1, EraseOffscreenByAlpha(destination.get(), 6, 6, 300, 300, source.get(), 0, 0));
    EXPECT_EQ(c.expected, PixelProbe(*destination).Alpha(256, 256)) << c.d << " by " << c.s;
  }
}

TEST_F(OffscreenBlendTest, EraseLeavesTransparentNeverWrittenBlocksAlone) {
  auto source = MakeImage(0x01, 1, 600, 300);
  auto destination = MakeImage(0x01, 1, 600, 300);
  ASSERT_EQ(1, FillOffscreenRect(*source, SRect{0, 0, 600, 300}, QVRGBColor(), nullptr));
  PokePixel(*destination, 5, 5, 100, {});
  ASSERT_EQ(1, EraseOffscreenByAlpha(destination.get(), 0, 0, 600, 300, source.get(), 0, 0));
  PixelProbe d(*destination);
  EXPECT_EQ(0u, d.Alpha(5, 5));
  EXPECT_EQ(1, d.BlocksWithMemory());
  auto wide = MakeImage(0x01, 2, 600, 300);
  EXPECT_EQ(0, EraseOffscreenByAlpha(destination.get(), 0, 0, 600, 300, wide.get(), 0, 0));
}

TEST_F(OffscreenBlendTest, OverlapNeedsAlphaInBothImages) {
  auto first = MakeImage(0x01, 1, 600, 300);
  auto second = MakeImage(0x01, 1, 600, 300);
  PokePixel(*first, 300, 10, 1, {});
  PokePixel(*second, 301, 10, 255, {});
  EXPECT_EQ(0, OffscreensOverlap(first.get(), 0, 0, 600, 300, second.get(), 0, 0));
  EXPECT_EQ(1, OffscreensOverlap(first.get(), 1, 0, 600, 300, second.get(), 2, 0));
  EXPECT_EQ(0, OffscreensOverlap(first.get(), 0, 0, 300, 300, second.get(), 0, 0));
  // A never-written block of the first image counts with its fill alpha.
  auto filled = MakeImage(0x01, 1, 600, 300);
  filled->SetInitColor(OpaqueFill());
  EXPECT_EQ(1, OffscreensOverlap(filled.get(), 0, 0, 600, 300, second.get(), 0, 0));
  EXPECT_EQ(0, PixelProbe(*filled).BlocksWithMemory());
}

TEST_F(OffscreenBlendTest, MultiplyByMaskKeepsOnlyWhatTheMaskCovers) {
  auto destination = MakeImage(0x11, 1, 300, 300);
  ASSERT_EQ(1, FillOffscreenRect(*destination, SRect{0, 0, 300, 300}, QVRGBColor(), nullptr));
  PokePixel(*destination, 260, 20, 200, {9});
  auto mask = MakeImage(0x01, 1, 280, 270);
  ASSERT_EQ(1, FillOffscreenRect(*mask, SRect{0, 0, 200, 200}, QVRGBColor(), nullptr));
  PokePixel(*mask, 100, 100, 128, {});
  PokePixel(*mask, 1, 1, 0, {});
  PokePixel(*mask, 250, 10, 51, {});  // lands across the destination's block border
  ASSERT_EQ(1, MultiplyAlphaByMask(destination.get(), mask.get(), 10, 10));
  PixelProbe d(*destination);
  EXPECT_EQ(0u, d.Alpha(5, 50));       // left of the mask
  EXPECT_EQ(0u, d.Alpha(50, 5));       // above it
  EXPECT_EQ(0u, d.Alpha(295, 100));    // right of it
  EXPECT_EQ(0u, d.Alpha(100, 285));    // below it
  EXPECT_EQ(255u, d.Alpha(50, 50));    // mask full
  EXPECT_EQ(128u, d.Alpha(110, 110));  // 255 x 128 / 255
  EXPECT_EQ(0u, d.Alpha(11, 11));      // mask 0
  EXPECT_EQ(40u, d.Alpha(260, 20));    // 200 x 51 / 255
  EXPECT_EQ(0u, d.Alpha(280, 275));    // mask block never written there
  auto wide = MakeImage(0x01, 2, 20, 20);
  EXPECT_EQ(0, MultiplyAlphaByMask(destination.get(), wide.get(), 0, 0));
  EXPECT_EQ(0, MultiplyAlphaByMask(nullptr, mask.get(), 0, 0));
}

TEST_F(OffscreenBlendTest, RefusedAccessChangesNothing) {
  auto source = MakeImage(0x01, 1, 50, 50);
  auto destination = MakeImage(0x01, 1, 50, 50);
  PokePixel(*source, 1, 1, 200, {});
  PokePixel(*destination, 1, 1, 100, {});
  QVVOffscreenAccessor holder(destination.get());
  std::thread([&] { ASSERT_EQ(1, holder.BeginAll(1)); }).join();
  EXPECT_EQ(0, ComposeOffscreenOver(destination.get(), 0, 0, 50, 50, source.get(), 0, 0));
  EXPECT_EQ(0, EraseOffscreenByAlpha(destination.get(), 0, 0, 50, 50, source.get(), 0, 0));
  EXPECT_EQ(0, BlendOffscreen(destination.get(), 0, 0, 50, 50, source.get(), 0, 0, 0, 256, 0));
  EXPECT_EQ(0, MultiplyAlphaByMask(destination.get(), source.get(), 10, 10));
  EXPECT_EQ(100u, PixelProbe(*destination).Alpha(1, 1));
  holder.End();
}

}  // namespace
}  // namespace Quivane
