#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/fill/ClassifyFillRegion.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

struct SPixel {
  int32_t a = 0;
  int32_t r = 255;
  int32_t g = 255;
  int32_t b = 255;
};

// The classification rules written out plainly, pixel by pixel.
bool Expected(int32_t format, int32_t kind, int32_t flags, int32_t t, const SFillSeed& s, const SPixel& p) {
  const int32_t sa = static_cast<int32_t>(s.alpha), sr = static_cast<int32_t>(s.red);
  const int32_t sg = static_cast<int32_t>(s.green), sb = static_cast<int32_t>(s.blue);
  const auto near = [t](int32_t x, int32_t c) { return x >= c - t && x <= c + t; };
  const int32_t u = 255 - t;
  if (format == 1) {
    if (kind == 0) return (flags & 0x4000) ? ((p.a <= t && sa <= t) || p.a == sa) : near(p.a, sa);
    if (kind == 1 || kind == 7) return p.a <= t;
    if (kind == 2 || kind == 8) return p.a > t;
    if (kind == 3) return p.a >= u;
    return p.a < u;  // kind 4
  }
  const int32_t r = p.r, g = format == 0x11 ? p.r : p.g, b = format == 0x11 ? p.r : p.b;
  const int32_t er = sr, eg = format == 0x11 ? sr : sg, eb = format == 0x11 ? sr : sb;
  if (kind == 0) {
    if (flags & 0x4000) return (p.a <= t && sa <= t) || (p.a == sa && r == er && g == eg && b == eb);
    const bool colour = near(r, er) && near(g, eg) && near(b, eb);
    if (flags & 0x2000) return (p.a == 0 && sa == 0) || (p.a > 0 && sa > 0 && colour);
    return (p.a <= t && sa <= t) || (near(p.a, sa) && colour);
  }
  const bool dark = p.a >= u && r <= t && g <= t && b <= t;
  const bool white = p.a >= u && r >= u && g >= u && b >= u;
  const bool table[9] = {
      false, p.a <= t, p.a > t, dark, !dark, white, !white, p.a <= t || white, !(p.a <= t || white)};
  return table[kind];
}

class ClassifyFillRegionTest : public SwapMemoryTest {};

TEST_F(ClassifyFillRegionTest, EveryKindAndVariantMatchesThePlainRules) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> pick(0, 5);
  const int32_t w = 270, h = 20;  // two blocks across; the right one keeps no storage
  for (const int32_t format : {0x21, 0x11, 0x01}) {
    auto image = QVVOffscreen::CreateShared();
    image->Create(w, h, 1, format);
    std::vector<SPixel> pixels(static_cast<size_t>(w) * h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        SPixel p;
        // Values near the rules' edges as well as anywhere.
        const int choice = pick(rng);
        p.a = choice == 0 ? 0 : choice == 1 ? 255 : choice == 2 ? 10 : byte(rng);
        p.r = choice == 3 ? 0 : byte(rng);
        p.g = choice == 3 ? 0 : byte(rng);
        p.b = choice == 3 ? 0 : byte(rng);
        if (choice == 4) p.r = p.g = p.b = 250;
        pixels[static_cast<size_t>(y) * w + x] = p;
        if (format == 0x21) {
          PokePixel(*image, x, y, static_cast<uint32_t>(p.a),
                    {static_cast<uint32_t>(p.b), static_cast<uint32_t>(p.g), static_cast<uint32_t>(p.r), 0});
        } else if (format == 0x11) {
          PokePixel(*image, x, y, static_cast<uint32_t>(p.a), {static_cast<uint32_t>(p.r)});
        } else {
          PokePixel(*image, x, y, static_cast<uint32_t>(p.a), {});
        }
      }
    }
    for (int32_t kind = 0; kind <= 8; ++kind) {
      if (format == 1 && (kind == 5 || kind == 6)) continue;
      for (const int32_t flags : {0, 0x2000, 0x4000, 0x6000}) {
        for (const int32_t t : {0, 10, 254}) {
          const SPixel& s0 = pixels[static_cast<size_t>(3 * w + 7)];
          const SFillSeed seed{static_cast<uint32_t>(s0.r), static_cast<uint32_t>(s0.g),
                               static_cast<uint32_t>(s0.b), static_cast<uint32_t>(s0.a)};
          QVBitmap1Bit mask;
          mask.Create(w + 3, h + 2);
          // Bits outside the rectangle must keep their values.
          mask.FillRect({0, 0, mask.GetRowBytes() * 8, h + 2});
          ClassifyFillRegion(*image, mask, {-3, -2}, {0, 0, w, h}, flags, kind, static_cast<uint32_t>(t),
                             seed);
          for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
              const SPixel p = x < 256 ? pixels[static_cast<size_t>(y) * w + x] : SPixel{};
              bool want = Expected(format, kind, flags, t, seed, p);
              if (x >= 256) {  // the storage-less block
                const bool binary = (flags & 0x2000) != 0;
                const bool table[9] = {binary ? seed.alpha == 0 : static_cast<int32_t>(seed.alpha) <= t,
                                       true,
                                       false,
                                       t == 255,
                                       t < 255,
                                       t == 255,
                                       t < 255,
                                       true,
                                       false};
                want = table[kind];
              }
              ASSERT_EQ(mask.Get(x + 3, y + 2), want) << "format " << format << " kind " << kind << " flags "
                                                      << flags << " t " << t << " at " << x << "," << y;
            }
          }
          EXPECT_TRUE(mask.Get(2, 1));
          EXPECT_TRUE(mask.Get(0, 0));
        }
      }
    }
  }
}

TEST_F(ClassifyFillRegionTest, WideChannelsWithPixelsLeaveTheirBitsAlone) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(8, 8, 2);
  PokePixel(*image, 1, 1, 0, {});
  QVBitmap1Bit mask;
  mask.Create(8, 8);
  ClassifyFillRegion(*image, mask, {0, 0}, {0, 0, 8, 8}, 0, 1, 10, {});
  SRect bounds;
  EXPECT_EQ(mask.GetBounds(bounds), 0);
}

}  // namespace
}  // namespace Quivane
