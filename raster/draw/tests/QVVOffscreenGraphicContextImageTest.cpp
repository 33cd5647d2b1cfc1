#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "raster/OffscreenBlend.h"
#include "raster/draw/tests/SoftwareContextTestSupport.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

struct SSourcePixel {
  uint32_t alpha, red, green, blue;
};

class QVVOffscreenGraphicContextImageTest : public SoftwareContextTest {
 protected:
  void SetUp() override {
    SoftwareContextTest::SetUp();
    gc.SetClipRect({0, 0, kSide, kSide});
  }

  // A colour image of one row holding the pixels.
  static QVVOffscreen::Pointer Row(const std::vector<SSourcePixel>& pixels) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(static_cast<uint32_t>(pixels.size()), 1, 1);
    for (size_t i = 0; i < pixels.size(); ++i) {
      const SSourcePixel& p = pixels[i];
      PokePixel(*image, static_cast<int32_t>(i), 0, p.alpha, {p.blue, p.green, p.red, p.alpha});
    }
    return image;
  }

  static QVVOffscreen::Pointer FullMask(uint32_t width, uint32_t height) {
    auto mask = QVVOffscreen::CreateShared();
    mask->SetupSingleChannel(width, height, 1);
    EXPECT_EQ(1, FillOffscreenRect(*mask, mask->GetBounds(), QVRGBColor(), nullptr));
    return mask;
  }

  void Poke(int32_t x, int32_t y, uint32_t blue, uint32_t green, uint32_t red) {
    PokePixel(*target, x, y, 255, {blue, green, red, 255});
  }

  static uint32_t Gray(const SSourcePixel& p) {
    return (19595 * p.red + 38467 * p.green + 7471 * p.blue) >> 16;
  }

  const std::vector<SSourcePixel> sample = {{255, 200, 10, 60}, {255, 0, 255, 0}, {255, 33, 66, 250}};
};

TEST_F(QVVOffscreenGraphicContextImageTest, TonedGrayIsTheWeightedSumOfTheChannels) {
  gc.DrawImageToned(4, 6, Row(sample), 0, 0, 3, 1, 2, ink, QVChannel::From8(0), opaque);
  for (int32_t i = 0; i < 3; ++i) {
    const uint32_t g = Gray(sample[i]);
    EXPECT_EQ((SBgr{g, g, g}), At(4 + i, 6)) << i;
    EXPECT_EQ(255u, PixelProbe(*target).Alpha(4 + i, 6));
  }
  EXPECT_EQ(Rect({4, 6, 7, 7}), Inked());
}

TEST_F(QVVOffscreenGraphicContextImageTest, TonedWeightIsSourceAlphaTimesContextAlpha) {
  const std::vector<SSourcePixel> pixels = {{255, 10, 20, 30}, {100, 10, 20, 30}, {1, 10, 20, 30}};
  gc.DrawImageToned(0, 0, Row(pixels), 0, 0, 3, 1, 0, ink, QVChannel::From8(0), QVChannel::From8(128));
  EXPECT_EQ((SBgr{Blend(255, 30, 128), Blend(255, 20, 128), Blend(255, 10, 128)}), At(0, 0));
  const uint32_t w = 100 * 128 / 255;
  EXPECT_EQ((SBgr{Blend(255, 30, w), Blend(255, 20, w), Blend(255, 10, w)}), At(1, 0));
  EXPECT_EQ((SBgr{255, 255, 255}), At(2, 0));  // 1 x 128 / 255 is 0: left alone
}

TEST_F(QVVOffscreenGraphicContextImageTest, TonedColoursPassTheToneTableThenTheTint) {
  gc.SetToneLevel(255);
  const uint32_t amount = 64;
  const QVRGBColor tint = QVRGBColor::From8(250, 5, 128);
  gc.DrawImageToned(2, 2, Row(sample), 0, 0, 3, 1, 0, tint, QVChannel::From8(amount), opaque);
  const auto tone = [&](uint32_t v, uint32_t t) {
    const auto toned = static_cast<uint32_t>(255.0 * std::pow(v / 255.0, 0.5));
    return (toned * (255 - amount) + amount * t) / 255;
  };
  for (int32_t i = 0; i < 3; ++i) {
    const SSourcePixel& p = sample[i];
    EXPECT_EQ((SBgr{tone(p.blue, 128), tone(p.green, 5), tone(p.red, 250)}), At(2 + i, 2)) << i;
  }
}

TEST_F(QVVOffscreenGraphicContextImageTest, TonedRegionIsCutByTheClipAndTheSource) {
  std::vector<SSourcePixel> pixels;
  for (uint32_t i = 0; i < 6; ++i) pixels.push_back({255, 10 * i, 0, 0});
  const auto image = Row(pixels);
  gc.SetOrigin({5, 5});  // the clip keeps to target pixels (0, 0, 64, 64)
  // Starting left of the clip: source pixels 0..4 lie left of it.
  gc.DrawImageToned(-10, 0, image, 0, 0, 6, 1, 0, ink, QVChannel::From8(0), opaque);
  EXPECT_EQ((SBgr{0, 0, 50}), At(0, 5));
  // A negative source start moves the destination right.
  gc.DrawImageToned(10, 2, image, -3, 0, 6, 1, 0, ink, QVChannel::From8(0), opaque);
  EXPECT_EQ((SBgr{0, 0, 0}), At(18, 7));
  EXPECT_EQ((SBgr{0, 0, 20}), At(20, 7));
  Pixels expected{{0, 5}};
  for (int32_t x = 18; x <= 20; ++x) expected.insert({x, 7});
  EXPECT_EQ(expected, Inked());
}

TEST_F(QVVOffscreenGraphicContextImageTest, TonedImageNeedsByteColourImagesOnBothSides) {
  auto gray = QVVOffscreen::CreateShared();
  gray->SetupGrayAlpha(4, 4, 1);
  ASSERT_EQ(1, FillOffscreenRect(*gray, gray->GetBounds(), ink, nullptr));
  gc.DrawImageToned(0, 0, gray, 0, 0, 4, 4, 0, ink, QVChannel::From8(0), opaque);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(QVVOffscreenGraphicContextImageTest, ImageKindOneCopiesColourAndAlpha) {
  gc.SetOrigin({1, 2});
  gc.DrawOffscreen(3, 4, Row({{77, 1, 2, 3}}), 0, 0, 1, 1, QVChannel::From8(10), 1);
  EXPECT_EQ((SBgr{3, 2, 1}), At(4, 6));
  EXPECT_EQ(77u, PixelProbe(*target).Alpha(4, 6));
}

TEST_F(QVVOffscreenGraphicContextImageTest, ImageKindThreeInvertsThroughTheSourceColours) {
  Poke(1, 0, 0, 0, 0);
  Poke(2, 0, 200, 100, 50);
  const std::vector<SSourcePixel> pixels = {{255, 85, 85, 85}, {255, 85, 85, 85}, {128, 10, 20, 30}};
  gc.DrawOffscreen(0, 0, Row(pixels), 0, 0, 3, 1, opaque, 3);
  EXPECT_EQ((SBgr{85, 85, 85}), At(0, 0));
  EXPECT_EQ((SBgr{170, 170, 170}), At(1, 0));
  const auto invert = [](uint32_t old, uint32_t q) { return Blend(old, (~q ^ old) & 0xFF, 128); };
  EXPECT_EQ((SBgr{invert(200, 30), invert(100, 20), invert(50, 10)}), At(2, 0));
}

TEST_F(QVVOffscreenGraphicContextImageTest, ImageAtAlpha128ComposesAtOpacity129) {
  const auto source = Row({{255, 0, 0, 0}, {180, 250, 40, 90}});
  gc.DrawOffscreen(0, 0, source, 0, 0, 2, 1, QVChannel::From8(128), 0);
  const auto composed = [&](int32_t opacity) {
    auto reference = White(2, 1);
    EXPECT_EQ(1, BlendOffscreen(reference.get(), 0, 0, 2, 1, source.get(), 0, 0, 0, opacity, 0));
    const PixelProbe probe(*reference);
    return std::vector<uint32_t>{probe.Image(0, 0, 2), probe.Image(1, 0, 0), probe.Image(1, 0, 1)};
  };
  const PixelProbe probe(*target);
  const std::vector<uint32_t> drawn = {probe.Image(0, 0, 2), probe.Image(1, 0, 0), probe.Image(1, 0, 1)};
  // 128 x 256 / 255 = 128.5, rounded half away from zero.
  EXPECT_EQ(composed(129), drawn);
  EXPECT_NE(composed(128), drawn);
  SetUp();
  gc.DrawOffscreen(0, 0, source, 0, 0, 2, 1, opaque, 0);
  const PixelProbe full(*target);
  EXPECT_EQ(composed(256),
            (std::vector<uint32_t>{full.Image(0, 0, 2), full.Image(1, 0, 0), full.Image(1, 0, 1)}));
}

TEST_F(QVVOffscreenGraphicContextImageTest, MaskColourKindThreeInvertsAndOtherKindsDrawNothing) {
  Poke(1, 0, 0, 0, 0);
  const auto mask = FullMask(2, 1);
  const QVRGBColor third = QVRGBColor::From8(85, 85, 85);
  gc.DrawMaskColour(0, 0, mask, 0, 0, 2, 1, third, 1);
  EXPECT_EQ((Pixels{{1, 0}}), Inked());
  gc.DrawMaskColour(0, 0, mask, 0, 0, 2, 1, third, 3);
  EXPECT_EQ((SBgr{85, 85, 85}), At(0, 0));
  EXPECT_EQ((SBgr{170, 170, 170}), At(1, 0));
}

TEST_F(QVVOffscreenGraphicContextImageTest, PatternTilesInTargetPixelsInsideTheClip) {
  auto pattern = QVVOffscreen::CreateShared();
  pattern->SetupFourChannel(2, 2, 1);
  PokePixel(*pattern, 0, 0, 255, {1, 1, 1, 255});
  PokePixel(*pattern, 1, 0, 255, {2, 2, 2, 255});
  PokePixel(*pattern, 0, 1, 255, {3, 3, 3, 255});
  PokePixel(*pattern, 1, 1, 255, {4, 4, 4, 255});
  gc.SetOrigin({3, 2});
  gc.SetClipRect({0, 0, 3, 3});
  gc.DrawPattern(-1, -1, FullMask(8, 8), 0, 0, 8, 8, pattern);
  EXPECT_EQ(Rect({3, 2, 6, 5}), Inked());
  for (const auto& [x, y] : Inked()) {
    const uint32_t v = 1 + (x & 1) + 2 * (y & 1);
    EXPECT_EQ((SBgr{v, v, v}), At(x, y)) << x << "," << y;
  }
}

TEST_F(QVVOffscreenGraphicContextImageTest, MaskPaintsTheColourMovedByTheOriginInsideTheClip) {
  gc.SetOrigin({10, 20});
  gc.SetClipRect({0, 0, 2, 64});
  gc.DrawMask(-1, 1, FullMask(4, 2), 0, 0, 4, 2, false, ink, opaque);
  EXPECT_EQ(Rect({10, 21, 12, 23}), Inked());
  EXPECT_EQ(inkBgr, At(11, 22));
  gc.DrawMask(-1, 5, FullMask(4, 2), 0, 0, 4, 2, false, ink, QVChannel::From8(0));
  EXPECT_EQ(Rect({10, 21, 12, 23}), Inked());
}

}  // namespace
}  // namespace Quivane
