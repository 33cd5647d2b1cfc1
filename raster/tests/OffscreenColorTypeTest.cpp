#include <gtest/gtest.h>

#include <array>
#include <random>
#include <thread>
#include <vector>

#include "raster/OffscreenColorType.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

// Alpha, then blue, green, red and the fourth byte (gray images use the first only).
using Pixel = std::array<uint32_t, 5>;

QVVOffscreen::Pointer MakeImage(int32_t code, uint32_t width, uint32_t height, int32_t bytes = 1) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(width, height, bytes, code);
  return image;
}

void Poke(QVVOffscreen& image, int32_t x, int32_t y, const Pixel& p) {
  const int32_t code = image.GetPixelFormat();
  if (code == 0x01) {
    PokePixel(image, x, y, p[0], {});
  } else if (code == 0x11) {
    PokePixel(image, x, y, p[0], {p[1]});
  } else {
    PokePixel(image, x, y, p[0], {p[1], p[2], p[3], p[4]});
  }
}

Pixel Peek(QVVOffscreen& image, int32_t x, int32_t y) {
  PixelProbe probe(image);
  const int32_t code = image.GetPixelFormat();
  const int32_t samples = code == 0x01 ? 0 : code == 0x11 ? 1 : 4;
  Pixel p{probe.Alpha(x, y), 0, 0, 0, 0};
  for (int32_t k = 0; k < samples; ++k) p[k + 1] = probe.Image(x, y, k);
  return p;
}

// The rules written out for one pixel, 8-bit values.
uint32_t Brightness(const Pixel& p, bool color) {
  if (!color) return p[1];
  const double l = (0.298912 * p[3] + 0.586611 * p[2] + 0.114478 * p[1]) / 255;
  return static_cast<uint32_t>(std::min(l, 1.0) * 255);
}

void Tone(Pixel& p, bool color, uint32_t v) {
  p[1] = v;
  if (color) p[2] = p[3] = v;
}

Pixel Reference(Pixel p, int32_t code, const SRenderColorType& s, uint32_t opacity, bool maskMode) {
  const auto top = [](uint32_t c) { return (c >> 24) == 0 ? 1u : c >> 24; };
  const uint32_t t = top(s.ThresholdImage);
  const uint32_t h = top(maskMode ? s.ThresholdMask : s.ThresholdAlpha);
  const auto weighted = [&](uint32_t a) { return s.ApplyOpacity ? (a * opacity) >> 8 : a; };
  const bool one = (s.BlackChecked != 0) != (s.WhiteChecked != 0);
  const bool color = code == 0x21;
  if (code == 0x01) {
    if (s.Index == 2 || (maskMode && s.MaskColorType)) p[0] = weighted(p[0]) >= h ? 255 : 0;
    return p;
  }
  if (p[0] == 0) return p;
  const uint32_t l = Brightness(p, color);
  if (s.Index == 2) {
    if (weighted(p[0]) < h) {
      Tone(p, color, 255);
      p[0] = 0;
    } else if (s.ColorToAlpha && one) {
      Tone(p, color, l < t ? 0 : 255);
      p[0] = (l < t ? s.BlackChecked : s.WhiteChecked) ? 255 : 0;
    } else {
      Tone(p, color, !s.WhiteChecked || (s.BlackChecked && l < t) ? 0 : 255);
      p[0] = 255;
    }
  } else if (s.ColorToAlpha && one) {
    p[0] = s.BlackChecked ? (255 - l) * p[0] / 255 : p[0] * l / 255;
    Tone(p, color, s.BlackChecked ? 0 : 255);
  } else if (!s.WhiteChecked) {
    Tone(p, color, 0);
  } else if (!s.BlackChecked) {
    Tone(p, color, 255);
  } else {
    Tone(p, color, l);
  }
  return p;
}

SRenderColorType Settings(int32_t index, int32_t black, int32_t white, int32_t toAlpha, uint32_t image,
                          uint32_t alpha, int32_t applyOpacity) {
  SRenderColorType s;
  s.Index = index;
  s.BlackChecked = black;
  s.WhiteChecked = white;
  s.ColorToAlpha = toAlpha;
  s.ThresholdImage = image;
  s.ThresholdAlpha = alpha;
  s.ApplyOpacity = applyOpacity;
  return s;
}

class OffscreenColorTypeTest : public SwapMemoryTest {};

TEST_F(OffscreenColorTypeTest, EveryFormatFollowsTheRules) {
  const SRenderColorType table[] = {
      Settings(2, 1, 1, 0, 0x80000000, 0x80000000, 1), Settings(2, 1, 0, 1, 0x60606060, 0x20000000, 1),
      Settings(2, 0, 1, 1, 0xC0000000, 0x00000000, 0), Settings(2, 0, 0, 1, 0x80000000, 0x80000000, 1),
      Settings(2, 1, 1, 1, 0x00000000, 0xFF000000, 0), Settings(1, 1, 1, 1, 0x80000000, 0x80000000, 1),
      Settings(1, 1, 0, 1, 0x80000000, 0x80000000, 1), Settings(1, 0, 1, 1, 0x80000000, 0x80000000, 1),
      Settings(1, 1, 0, 0, 0x80000000, 0x80000000, 1), Settings(5, 0, 1, 0, 0x80000000, 0x80000000, 1),
      Settings(7, 0, 0, 0, 0x80000000, 0x80000000, 1),
  };
  std::mt19937 rng(11);
  // A 300-pixel width crosses a block edge; the rectangle leaves a frame unconverted.
  const SRect rect{3, 1, 290, 7};
  for (const int32_t code : {0x01, 0x11, 0x21}) {
    for (const SRenderColorType& s : table) {
      for (const uint32_t opacity : {256u, 100u}) {
        auto image = MakeImage(code, 300, 8);
        std::vector<Pixel> before;
        for (int32_t y = 0; y < 8; ++y) {
          for (int32_t x = 0; x < 300; ++x) {
            const uint32_t pick = rng() % 4;
            Pixel p{pick == 0   ? 0
                    : pick == 1 ? 255
                                : rng() % 256,
                    rng() % 256, rng() % 256, rng() % 256, rng() % 256};
            if (code == 0x11) p[2] = p[3] = p[4] = 0;
            if (code == 0x01) p[1] = p[2] = p[3] = p[4] = 0;
            Poke(*image, x, y, p);
            before.push_back(p);
          }
        }
        ASSERT_EQ(1, ApplyColorType(image.get(), s, rect, static_cast<int32_t>(opacity), 0));
        for (int32_t y = 0; y < 8; ++y) {
          for (int32_t x = 0; x < 300; ++x) {
            const Pixel& old = before[static_cast<size_t>(y) * 300 + x];
            const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
            const Pixel expected = inside ? Reference(old, code, s, opacity, false) : old;
            ASSERT_EQ(expected, Peek(*image, x, y))
                << "code " << code << " index " << s.Index << " black " << s.BlackChecked << " white "
                << s.WhiteChecked << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(OffscreenColorTypeTest, TwoToneEdgeCases) {
  // Both tones kept, thresholds 0x80000000: brightness 127 black, 128 white, alpha 100 dropped.
  auto image = MakeImage(0x11, 4, 1);
  Poke(*image, 0, 0, {255, 127, 0, 0, 0});
  Poke(*image, 1, 0, {255, 128, 0, 0, 0});
  Poke(*image, 2, 0, {100, 10, 0, 0, 0});
  EXPECT_EQ(1, ApplyLayerColorType(image.get(), Settings(2, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 4, 1}, 256));
  EXPECT_EQ((Pixel{255, 0, 0, 0, 0}), Peek(*image, 0, 0));
  EXPECT_EQ((Pixel{255, 255, 0, 0, 0}), Peek(*image, 1, 0));
  EXPECT_EQ((Pixel{0, 255, 0, 0, 0}), Peek(*image, 2, 0));

  // Only black kept, colour to alpha: light pixels become transparent white.
  auto color = MakeImage(0x21, 2, 1);
  Poke(*color, 0, 0, {255, 200, 200, 200, 9});
  Poke(*color, 1, 0, {255, 20, 20, 20, 9});
  EXPECT_EQ(1, ApplyLayerColorType(color.get(), Settings(2, 1, 0, 1, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 2, 1}, 256));
  EXPECT_EQ((Pixel{0, 255, 255, 255, 9}), Peek(*color, 0, 0));
  EXPECT_EQ((Pixel{255, 0, 0, 0, 9}), Peek(*color, 1, 0));
}

TEST_F(OffscreenColorTypeTest, GrayTurnsPureRedInto76) {
  auto image = MakeImage(0x21, 1, 1);
  Poke(*image, 0, 0, {255, 0, 0, 255, 3});
  EXPECT_EQ(1, ApplyLayerColorType(image.get(), Settings(1, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 1, 1}, 256));
  EXPECT_EQ((Pixel{255, 76, 76, 76, 3}), Peek(*image, 0, 0));
}

TEST_F(OffscreenColorTypeTest, MaskBinarizeSplitsAtTheThreshold) {
  auto mask = MakeImage(0x01, 3, 1);
  Poke(*mask, 0, 0, {127});
  Poke(*mask, 1, 0, {128});
  Poke(*mask, 2, 0, {1});
  EXPECT_EQ(1, ApplyMaskBinarize(mask.get(), 1, 0x80000000, SRect{0, 0, 3, 1}));
  EXPECT_EQ(0u, Peek(*mask, 0, 0)[0]);
  EXPECT_EQ(255u, Peek(*mask, 1, 0)[0]);
  // A threshold of 0 reads as 1.
  Poke(*mask, 2, 0, {1});
  EXPECT_EQ(1, ApplyMaskBinarize(mask.get(), 1, 0, SRect{2, 0, 3, 1}));
  EXPECT_EQ(255u, Peek(*mask, 2, 0)[0]);
  // Without the flag nothing changes.
  Poke(*mask, 0, 0, {127});
  EXPECT_EQ(1, ApplyMaskBinarize(mask.get(), 0, 0x80000000, SRect{0, 0, 3, 1}));
  EXPECT_EQ(127u, Peek(*mask, 0, 0)[0]);
}

TEST_F(OffscreenColorTypeTest, NoConversionTakesNoAccess) {
  auto image = MakeImage(0x21, 300, 300);
  Poke(*image, 5, 5, {255, 0, 0, 255, 0});
  QVVOffscreenAccessor holder(image.get());
  std::thread([&] { ASSERT_EQ(1, holder.BeginRect(1, SRect{0, 0, 10, 10})); }).join();
  for (const int32_t index : {0, -1}) {
    EXPECT_EQ(1, ApplyLayerColorType(image.get(), Settings(index, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                     SRect{0, 0, 300, 300}, 256));
  }
  // A conversion asks for the area and is refused.
  EXPECT_EQ(0, ApplyLayerColorType(image.get(), Settings(1, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 300, 300}, 256));
  EXPECT_EQ((Pixel{255, 0, 0, 255, 0}), Peek(*image, 5, 5));
  EXPECT_EQ(0, ApplyColorType(nullptr, SRenderColorType{}, SRect{0, 0, 1, 1}, 256, 0));
}

TEST_F(OffscreenColorTypeTest, UnconvertedImagesAreLeftWithResultOne) {
  // CMYK and 2-byte images keep their pixels.
  auto cmyk = MakeImage(0x41, 2, 1);
  Poke(*cmyk, 0, 0, {255, 10, 20, 30, 40});
  EXPECT_EQ(1, ApplyLayerColorType(cmyk.get(), Settings(1, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 2, 1}, 256));
  EXPECT_EQ((Pixel{255, 10, 20, 30, 40}), Peek(*cmyk, 0, 0));
  auto wide = MakeImage(0x11, 2, 1, 2);
  Poke(*wide, 0, 0, {65535, 300, 0, 0, 0});
  EXPECT_EQ(1, ApplyLayerColorType(wide.get(), Settings(2, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 2, 1}, 256));
  EXPECT_EQ((Pixel{65535, 300, 0, 0, 0}), Peek(*wide, 0, 0));
}

TEST_F(OffscreenColorTypeTest, UnwrittenBlocksAreSkippedOrFilled) {
  // No fill: never-written blocks stay without memory.
  auto plain = MakeImage(0x21, 600, 10);
  Poke(*plain, 1, 1, {255, 1, 2, 3, 4});
  EXPECT_EQ(1, ApplyLayerColorType(plain.get(), Settings(1, 1, 1, 0, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 600, 10}, 256));
  EXPECT_EQ(1, PixelProbe(*plain).BlocksWithMemory());
  // An opaque gray fill: every block is converted, the unwritten ones from their fill
  // (only white kept: alpha 255 x 64 / 255).
  auto filled = MakeImage(0x11, 600, 10);
  filled->SetInitColor(SInitColor{1, 0xFFFFFFFFu, {0x40404040u}});
  EXPECT_EQ(1, ApplyLayerColorType(filled.get(), Settings(1, 0, 1, 1, 0x80000000, 0x80000000, 1),
                                   SRect{0, 0, 600, 10}, 256));
  EXPECT_EQ(3, PixelProbe(*filled).BlocksWithMemory());
  EXPECT_EQ((Pixel{64, 255, 0, 0, 0}), Peek(*filled, 500, 3));
  // A fully opaque one-channel fill stays as it is under binarising.
  auto mask = MakeImage(0x01, 600, 10);
  mask->SetInitColor(SInitColor{1, 0xFFFFFFFFu, {}});
  EXPECT_EQ(1, ApplyMaskBinarize(mask.get(), 1, 0x80000000, SRect{0, 0, 600, 10}));
  EXPECT_EQ(0, PixelProbe(*mask).BlocksWithMemory());
}

TEST_F(OffscreenColorTypeTest, MasksFromColorTypes) {
  auto image = MakeImage(0x21, 300, 2);
  auto gray = MakeImage(0x11, 300, 2);
  // Dark, light, transparent and half-transparent light pixels, the last past the block edge.
  const Pixel pixels[] = {
      {255, 10, 10, 10, 0}, {255, 250, 250, 250, 0}, {0, 250, 250, 250, 0}, {100, 200, 200, 200, 0}};
  const int32_t xs[] = {0, 1, 2, 290};
  for (int32_t k = 0; k < 4; ++k) {
    Poke(*image, xs[k], 0, pixels[k]);
    Poke(*gray, xs[k], 0, Pixel{pixels[k][0], pixels[k][1], 0, 0, 0});
  }
  struct Case {
    SRenderColorType s;
    std::array<uint32_t, 4> expected;  // 77 marks a mask value left as it was
  };
  const Case cases[] = {
      {Settings(2, 1, 0, 1, 0x80000000, 0x80000000, 1), {255, 0, 77, 0}},
      {Settings(2, 0, 1, 1, 0x80000000, 0x00000000, 1), {0, 255, 77, 255}},
      {Settings(2, 1, 1, 1, 0x80000000, 0x80000000, 1), {255, 255, 77, 0}},
      {Settings(1, 0, 1, 1, 0x80000000, 0x80000000, 1), {10, 250, 77, 100 * 200 / 255}},
      {Settings(0, 1, 0, 1, 0x80000000, 0x80000000, 1), {245, 5, 77, 55 * 100 / 255}},
      {Settings(1, 1, 1, 1, 0x80000000, 0x80000000, 1), {77, 77, 77, 77}},
  };
  for (QVVOffscreen* source : {image.get(), gray.get()}) {
    for (const Case& c : cases) {
      auto mask = MakeImage(0x01, 300, 2);
      for (int32_t k = 0; k < 4; ++k) Poke(*mask, xs[k], 0, {77});
      ASSERT_EQ(1, MakeMaskFromColorType(mask.get(), source, c.s));
      for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(c.expected[k], Peek(*mask, xs[k], 0)[0]) << "index " << c.s.Index << " pixel " << k;
    }
  }
  auto small = MakeImage(0x01, 299, 2);
  auto wide = MakeImage(0x01, 300, 2, 2);
  EXPECT_EQ(0, MakeMaskFromColorType(small.get(), image.get(), SRenderColorType{}));
  EXPECT_EQ(0, MakeMaskFromColorType(wide.get(), image.get(), SRenderColorType{}));
  EXPECT_EQ(0, MakeMaskFromColorType(image.get(), image.get(), SRenderColorType{}));
  EXPECT_EQ(0, MakeMaskFromColorType(nullptr, image.get(), SRenderColorType{}));
}

}  // namespace
}  // namespace Quivane
