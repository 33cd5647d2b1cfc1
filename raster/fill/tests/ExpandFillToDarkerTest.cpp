#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/ExpandFillToDarker.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

class ExpandFillToDarkerTest : public SwapMemoryTest {};

struct SPixel {
  int32_t a = 0, r = 255, g = 255, b = 255;  // unpainted: no storage, white and transparent
};

// A reference painted from a grid of samples; the right block of the image is never written.
struct SPicture {
  int32_t w, h;
  std::vector<SPixel> px;
  std::vector<uint8_t> stored;
  SPicture(int32_t width, int32_t height)
      : w(width), h(height), px(static_cast<size_t>(width) * height), stored(px.size(), 0) {}
  void Paint(int32_t x, int32_t y, SPixel p) {
    px[static_cast<size_t>(y) * w + x] = p;
    stored[static_cast<size_t>(y) * w + x] = 1;
  }
  QVVOffscreen::Pointer Image() const {
    auto image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 1);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const SPixel& p = px[static_cast<size_t>(y) * w + x];
        if (stored[static_cast<size_t>(y) * w + x]) {
          PokePixel(*image, x, y, static_cast<uint32_t>(p.a),
                    {static_cast<uint32_t>(p.b), static_cast<uint32_t>(p.g), static_cast<uint32_t>(p.r)});
        }
      }
    }
    return image;
  }
  // The sample the growth sees: white where transparent.
  SPixel Seen(int32_t x, int32_t y) const {
    SPixel p = px[static_cast<size_t>(y) * w + x];
    if (!stored[static_cast<size_t>(y) * w + x]) p = {};
    if (p.a == 0) p.r = p.g = p.b = 255;
    return p;
  }
};

double Lum(const SPixel& p) { return (0.298912 * p.r + 0.586611 * p.g + 0.114478 * p.b) / 255.0; }

// The growth written out plainly over the picture (mask = reference coordinates).
std::vector<uint8_t> ModelGrowth(const SPicture& pic, std::vector<uint8_t> region, int32_t n,
                                 const std::vector<uint8_t>& excluded) {
  const int32_t w = pic.w, h = pic.h;
  const auto at = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * w + x; };
  for (int32_t pass = 0; pass < n; ++pass) {
    std::vector<uint8_t> next = region;
    bool added = false;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (region[at(x, y)]) continue;
        const SPixel c = pic.Seen(x, y);
        bool accepted = false;
        for (const auto& [dx, dy] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
          const int32_t nx = x + dx, ny = y + dy;
          if (accepted || nx < 0 || ny < 0 || nx >= w || ny >= h || !region[at(nx, ny)]) continue;
          const SPixel b = pic.Seen(nx, ny);
          const bool same = c.a == b.a && c.r == b.r && c.g == b.g && c.b == b.b;
          if (pass > 0 && same) {
            const int32_t bx = 2 * x - nx, by = 2 * y - ny;
            if (bx < 0 || by < 0 || bx >= w || by >= h) {
              accepted = true;
            } else {
              const SPixel d = pic.Seen(bx, by);
              accepted = !(b.a > d.a || Lum(d) > Lum(b));
            }
          } else {
            accepted = b.a <= c.a && Lum(c) <= Lum(b);
          }
        }
        if (accepted && !excluded[at(x, y)]) next[at(x, y)] = 1, added = true;
      }
    }
    region = next;
    if (!added) break;
  }
  return region;
}

TEST_F(ExpandFillToDarkerTest, GrowthEqualsAPlainModel) {
  std::mt19937 rng(4);
  for (int32_t round = 0; round < 12; ++round) {
    SPicture pic(300, 24);
    const int32_t levels[] = {0, 60, 128, 200, 255};
    for (int32_t y = 0; y < pic.h; ++y) {
      for (int32_t x = 0; x < 256; ++x) {
        if (rng() % 4 == 0) continue;
        const int32_t v = levels[rng() % 5];
        pic.Paint(x, y, {rng() % 5 == 0 ? 128 : 255, v, v, v});
      }
    }
    std::vector<uint8_t> region(static_cast<size_t>(pic.w) * pic.h, 0), excluded(region.size(), 0);
    auto exclusion = QVVOffscreen::CreateShared();
    exclusion->SetupSingleChannel(300, 24, 1);
    for (size_t i = 0; i < region.size(); ++i) {
      region[i] = rng() % 6 == 0;
      if (round % 2 == 1 && rng() % 9 == 0) {
        excluded[i] = 1;
        PokePixel(*exclusion, static_cast<int32_t>(i % 300), static_cast<int32_t>(i / 300), 255, {});
      }
    }
    const int32_t n = 1 + round % 4;
    QVBitmap1Bit mask, work;
    mask.Create(300, 24);
    work.Create(300, 24);
    for (size_t i = 0; i < region.size(); ++i) {
      if (region[i]) mask.Set(static_cast<int32_t>(i % 300), static_cast<int32_t>(i / 300));
    }
    work.CopyFrom(mask);
    const auto image = pic.Image();
    SRect bounds{0, 0, 1, 1};
    ASSERT_EQ(ExpandFillToDarker(mask, work, *image, round % 2 == 1 ? exclusion.get() : nullptr, {0, 0},
                                 {0, 0}, n, {0, 0, 300, 24}, bounds, nullptr),
              1);
    const auto expected = ModelGrowth(pic, region, n, excluded);
    SCOPED_TRACE(round);
    for (int32_t y = 0; y < 24; ++y) {
      for (int32_t x = 0; x < 300; ++x)
        ASSERT_EQ(work.Get(x, y), expected[static_cast<size_t>(y) * 300 + x] != 0) << x << "," << y;
    }
  }
}

TEST_F(ExpandFillToDarkerTest, TheRegionClimbsAnEdgeToTheLinesDarkestPart) {
  // White paper, then an anti-aliased black line: 200, 128, 0, 0, 128, 200, white.
  SPicture pic(20, 3);
  const int32_t row[20] = {255, 255, 255, 255, 255, 200, 128, 0,   0,   128,
                           200, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int32_t y = 0; y < 3; ++y) {
    for (int32_t x = 0; x < 20; ++x) pic.Paint(x, y, {255, row[x], row[x], row[x]});
  }
  const auto image = pic.Image();
  QVBitmap1Bit mask, work;
  mask.Create(20, 3);
  work.Create(20, 3);
  mask.FillRect({0, 0, 5, 3});
  work.CopyFrom(mask);
  SRect bounds{0, 0, 5, 3};
  ASSERT_EQ(
      ExpandFillToDarker(mask, work, *image, nullptr, {0, 0}, {0, 0}, 10, {0, 0, 20, 3}, bounds, nullptr), 1);
  // Up to the first darkest pixel: the second equals it and lies before a lighter one.
  for (int32_t x = 0; x < 20; ++x) EXPECT_EQ(work.Get(x, 1), x <= 7) << x;
  EXPECT_EQ(bounds, (SRect{0, 0, 8, 3}));
  // No passes, or an area beside the work mask: nothing changes.
  QVBitmap1Bit again;
  again.Create(20, 3);
  again.CopyFrom(mask);
  SRect unchanged{0, 0, 5, 3};
  EXPECT_EQ(
      ExpandFillToDarker(mask, again, *image, nullptr, {0, 0}, {0, 0}, 0, {0, 0, 20, 3}, unchanged, nullptr),
      1);
  EXPECT_EQ(
      ExpandFillToDarker(mask, again, *image, nullptr, {0, 0}, {0, 0}, 3, {30, 0, 40, 3}, unchanged, nullptr),
      1);
  EXPECT_EQ(unchanged, (SRect{0, 0, 5, 3}));
}

TEST_F(ExpandFillToDarkerTest, PixelTests) {
  SPicture pic(8, 1);
  pic.Paint(0, 0, {255, 100, 100, 100});
  pic.Paint(1, 0, {255, 100, 100, 100});
  pic.Paint(2, 0, {128, 0, 0, 0});
  pic.Paint(3, 0, {0, 10, 10, 10});
  const auto image = pic.Image();
  QVVOffscreenAccessor read(image.get());
  read.BeginAll(0);
  // A flat colour joins in the first pass; with the pixel beyond outside the image, later too.
  EXPECT_TRUE(AcceptExpansionPixel(read, {1, 0}, {0, 0}, false));
  EXPECT_TRUE(AcceptExpansionPixel(read, {0, 0}, {1, 0}, true));
  // Beyond (1, 0) seen from (0, 0) lies (2, 0): more transparent, so the growth stops there.
  EXPECT_FALSE(AcceptExpansionPixel(read, {1, 0}, {0, 0}, true));
  // A candidate more transparent than its neighbour never joins, however dark.
  EXPECT_FALSE(AcceptExpansionPixel(read, {2, 0}, {1, 0}, false));
  // Transparent pixels read as white, whatever their colour plane holds.
  const SExpansionPixel clear = ReadExpansionPixel(read, {3, 0});
  EXPECT_EQ(clear, (SExpansionPixel{255, 255, 255, 0}));
  EXPECT_EQ(ReadExpansionPixel(read, {6, 0}), clear);
  EXPECT_FALSE(AcceptExpansionPixel(read, {3, 0}, {1, 0}, false));
}

}  // namespace
}  // namespace Quivane
