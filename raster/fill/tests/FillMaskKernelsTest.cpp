#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "raster/OffscreenSample.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/FillMaskOperations.h"
#include "raster/fill/FillMaskTransfer.h"
#include "raster/fill/FindSurroundingColor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

class FillMaskKernelsTest : public SwapMemoryTest {};

// The sample of a plane at a pixel (0 alpha, 1..3 colour channels blue, green, red); 0 where
// the image has no storage.
uint32_t Read(QVVOffscreen& image, int32_t x, int32_t y, int32_t channel = 0) {
  QVVOffscreenAccessor read(&image);
  read.BeginAll(0);
  if (read.MoveTo(x, y) == 0 || read.GetAlpha() == nullptr) return 0;
  const int32_t n = read.GetChannelBytes();
  if (channel == 0) return LoadSample(read.GetAlpha(), n);
  return LoadSample(read.GetPixel() + (channel - 1) * n, n);
}

std::vector<uint8_t> Bits(const QVBitmap1Bit& m) {
  std::vector<uint8_t> v;
  for (int32_t y = 0; y < m.GetHeight(); ++y) {
    for (int32_t x = 0; x < m.GetRowBytes() * 8; ++x) v.push_back(m.Get(x, y) ? 1 : 0);
  }
  return v;
}

TEST_F(FillMaskKernelsTest, SetOperationsEqualPlainLogic) {
  std::mt19937 rng(21);
  for (int32_t round = 0; round < 20; ++round) {
    const int32_t w = 1 + static_cast<int32_t>(rng() % 30), h = 1 + static_cast<int32_t>(rng() % 6);
    QVBitmap1Bit a, b;
    a.Create(w, h);
    b.Create(w, h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (rng() % 3 == 0) a.Set(x, y);
        if (rng() % 2 == 0) b.Set(x, y);
      }
    }
    const auto model = [&](auto op) {
      QVBitmap1Bit m;
      m.Create(w, h);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          if (op(a.Get(x, y), b.Get(x, y))) m.Set(x, y);
        }
      }
      return Bits(m);
    };
    const auto apply = [&](auto f) {
      QVBitmap1Bit x;
      x.Create(w, h);
      x.CopyFrom(a);
      f(x);
      return Bits(x);
    };
    SRect box;
    EXPECT_EQ(apply([&](QVBitmap1Bit& x) { InvertFillMask(x, box); }),
              model([](bool p, bool) { return !p; }));
    EXPECT_EQ(apply([&](QVBitmap1Bit& x) { SubtractFromArea(x, b, box); }),
              model([](bool p, bool q) { return q && !p; }));
    EXPECT_EQ(apply([&](QVBitmap1Bit& x) { InvertAndUnite(x, b); }),
              model([](bool p, bool q) { return !p || q; }));
    EXPECT_EQ(apply([&](QVBitmap1Bit& x) { UniteWithInverse(x, b); }),
              model([](bool p, bool q) { return p || !q; }));
    EXPECT_EQ(apply([&](QVBitmap1Bit& x) { SubtractMask(x, b); }),
              model([](bool p, bool q) { return p && !q; }));
  }
}

TEST_F(FillMaskKernelsTest, SetOperationBoxes) {
  QVBitmap1Bit m;
  m.Create(10, 3);
  SRect box;
  ASSERT_EQ(InvertFillMask(m, box), 1);
  EXPECT_EQ(box, (SRect{0, 0, 10, 3}));
  for (int32_t y = 0; y < 3; ++y) EXPECT_EQ(m.GetRow(y)[1], 0xC0);  // the spare bits stay clear
  EXPECT_EQ(InvertFillMask(m, box), 0);
  QVBitmap1Bit area, fill;
  area.Create(12, 60);
  fill.Create(12, 60);
  area.FillRect({0, 0, 12, 60});
  fill.FillRect({0, 0, 12, 60});
  EXPECT_EQ(SubtractFromArea(fill, area, box), 0);
  fill.FillRect({0, 0, 12, 60});
  fill.Reset(9, 50);
  ASSERT_EQ(SubtractFromArea(fill, area, box), 1);
  EXPECT_EQ(box, (SRect{8, 50, 12, 51}));
  const auto before = Bits(fill);
  UniteWithInverse(fill, area);
  EXPECT_EQ(Bits(fill), before);
}

TEST_F(FillMaskKernelsTest, PlanesMoveIntoMasksAtEveryWidth) {
  for (const int32_t bytes : {1, 2, 4}) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupSingleChannel(300, 40, bytes);
    std::mt19937 rng(static_cast<uint32_t>(bytes));
    std::vector<uint8_t> nonZero(300 * 40, 0);
    for (int32_t i = 0; i < 900; ++i) {
      const int32_t x = static_cast<int32_t>(rng() % 200), y = static_cast<int32_t>(rng() % 40);
      const uint32_t v = rng() % 3 == 0 ? 0 : 1 + rng() % 200;
      PokePixel(*image, x, y, v, {});
      nonZero[static_cast<size_t>(y) * 300 + x] = v != 0;
    }
    for (const bool set : {true, false}) {
      for (const bool testNonZero : {true, false}) {
        SCOPED_TRACE(testing::Message() << bytes << " bytes, set " << set << ", non-zero " << testNonZero);
        QVBitmap1Bit mask;
        mask.Create(290, 30);
        if (!set) mask.FillRect({0, 0, 290, 30});
        const SPoint origin{5, 7};
        const SRect rect{10, 8, 295, 37};  // crosses into the blocks never written
        ApplyPlaneToMask(mask, *image, rect, origin, set, testNonZero);
        for (int32_t y = 0; y < 30; ++y) {
          for (int32_t x = 0; x < 290; ++x) {
            const int32_t ix = x + origin.x, iy = y + origin.y;
            const bool inRect = ix >= rect.left && ix < rect.right && iy >= rect.top && iy < rect.bottom;
            const bool hit = inRect && nonZero[static_cast<size_t>(iy) * 300 + ix] == testNonZero;
            ASSERT_EQ(mask.Get(x, y), hit ? set : !set) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(FillMaskKernelsTest, CoverageAccumulatesAndColourNeedsColourChannels) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(40, 20, 2);
  QVBitmap1Bit mask;
  mask.Create(20, 10);
  mask.FillRect({2, 2, 5, 4});
  WriteMaskCoverage(*image, mask, {0, 0, 20, 10}, {10, 5});
  mask.Clear();
  mask.Set(0, 0);
  WriteMaskCoverage(*image, mask, {0, 0, 20, 10}, {10, 5});
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const bool in = (x >= 12 && x < 15 && y >= 7 && y < 9) || (x == 10 && y == 5);
      EXPECT_EQ(Read(*image, x, y), in ? 65535u : 0u) << x << "," << y;
    }
  }
  WriteMaskColor(*image, mask, {0, 0, 20, 10}, {0, 0}, 1, 2, 3);
  EXPECT_EQ(Read(*image, 0, 0), 0u);
  auto colour = QVVOffscreen::CreateShared();
  colour->SetupFourChannel(40, 20, 1);
  WriteMaskColor(*colour, mask, {0, 0, 20, 10}, {3, 4}, 10, 20, 30);
  EXPECT_EQ(Read(*colour, 3, 4, 0), 255u);
  EXPECT_EQ(Read(*colour, 3, 4, 3), 10u);  // red in channel 2
  EXPECT_EQ(Read(*colour, 3, 4, 2), 20u);
  EXPECT_EQ(Read(*colour, 3, 4, 1), 30u);
  EXPECT_EQ(Read(*colour, 4, 4, 0), 0u);
}

// One region pixel at (5, 5) of a white opaque reference whose pixel (6, 5) is painted.
uint32_t GradedCoverage(uint32_t tolerance, int32_t kind, SFillSeed seed, uint32_t a, uint32_t r, uint32_t g,
                        uint32_t b, bool region6, int32_t x) {
  auto reference = QVVOffscreen::CreateShared();
  reference->SetupFourChannel(16, 16, 1);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t i = 0; i < 16; ++i) PokePixel(*reference, i, y, 255, {255, 255, 255});
  }
  PokePixel(*reference, 6, 5, a, {b, g, r});
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(16, 16, 1);
  QVBitmap1Bit mask;
  mask.Create(16, 16);
  mask.FillRect({2, 2, 6, 9});
  if (region6) mask.FillRect({6, 2, 9, 9});
  SRect rect{2, 2, region6 ? 9 : 6, 9};
  WriteAntialiasedCoverage(mask, {0, 0}, *reference, {0, 0}, *image, tolerance, kind, seed, rect);
  EXPECT_EQ(rect, (SRect{1, 1, region6 ? 10 : 7, 10}));
  return Read(*image, x, 5);
}

TEST_F(FillMaskKernelsTest, GradedEdgesFollowTheDistance) {
  const SFillSeed white{255, 255, 255, 255};
  // Low tolerance: the pixel just outside the region is graded.
  EXPECT_EQ(GradedCoverage(50, 0, white, 255, 205, 255, 255, false, 6), 255u);  // distance 50
  EXPECT_EQ(GradedCoverage(50, 0, white, 255, 0, 0, 0, false, 6), 0u);          // distance 255
  EXPECT_EQ(GradedCoverage(50, 0, white, 255, 103, 255, 255, false, 6), 129u);  // distance 152
  EXPECT_EQ(GradedCoverage(50, 0, white, 255, 0, 0, 0, false, 5), 255u);        // inside: full
  // High tolerance: the region's own edge pixels are graded, the outside stays.
  EXPECT_EQ(GradedCoverage(200, 0, white, 255, 255, 255, 255, true, 8), 255u);
  EXPECT_EQ(GradedCoverage(200, 0, white, 255, 55, 255, 255, true, 6), 255u);  // not an edge pixel
  EXPECT_EQ(GradedCoverage(200, 0, white, 255, 55, 255, 255, true, 9), 0u);    // outside
  // Kind 1 with threshold 0 and a half-transparent neighbour.
  EXPECT_EQ(GradedCoverage(0, 1, {}, 128, 255, 255, 255, false, 6), 127u);
  // A transparent neighbour lies as far from an opaque seed as the seed's alpha.
  EXPECT_EQ(GradedCoverage(50, 0, {255, 255, 255, 200}, 0, 0, 0, 0, false, 6), (50 - 200) * 255 / 205 + 255u);
}

TEST_F(FillMaskKernelsTest, HighToleranceGradesAnEdgePixelByItsDistance) {
  auto reference = QVVOffscreen::CreateShared();
  reference->SetupFourChannel(16, 16, 1);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 16; ++x) PokePixel(*reference, x, y, 255, {255, 255, 255});
  }
  PokePixel(*reference, 8, 5, 255, {255, 255, 55});  // red 55: distance 200 from white
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(16, 16, 1);
  QVBitmap1Bit mask;
  mask.Create(16, 16);
  mask.FillRect({2, 2, 9, 9});
  SRect rect{2, 2, 9, 9};
  WriteAntialiasedCoverage(mask, {0, 0}, *reference, {0, 0}, *image, 200, 0, {255, 255, 255, 255}, rect);
  EXPECT_EQ(Read(*image, 8, 5), 70u);  // (255 - 200) x 255 / 200
  EXPECT_EQ(Read(*image, 8, 4), 255u);
  EXPECT_EQ(Read(*image, 5, 5), 255u);
  EXPECT_EQ(Read(*image, 9, 5), 0u);
}

TEST_F(FillMaskKernelsTest, TheSurroundingColourIsTheMostFrequentNeighbour) {
  auto reference = QVVOffscreen::CreateShared();
  reference->SetupFourChannel(300, 20, 1);
  QVBitmap1Bit region;
  region.Create(300, 20);
  const auto paint = [&](int32_t x, int32_t y, uint32_t r, uint32_t g, uint32_t b) {
    PokePixel(*reference, x, y, 255, {b, g, r});
  };
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 20; ++x) paint(x, y, 10, 200, 30);
  }
  region.Set(5, 5);
  paint(5, 5, 0, 0, 0);
  uint32_t r = 0, g = 0, b = 0;
  FindSurroundingColor(*reference, region, {0, 0}, {4, 4, 7, 7}, r, g, b);
  EXPECT_EQ((std::vector<uint32_t>{r, g, b}), (std::vector<uint32_t>{10, 200, 30}));
  // Two colours twice each: the lighter wins; with equal sums the first in key order stays.
  paint(4, 5, 100, 0, 0), paint(6, 5, 100, 0, 0), paint(5, 4, 0, 0, 120), paint(5, 6, 0, 0, 120);
  FindSurroundingColor(*reference, region, {0, 0}, {4, 4, 7, 7}, r, g, b);
  EXPECT_EQ((std::vector<uint32_t>{r, g, b}), (std::vector<uint32_t>{0, 0, 120}));
  paint(5, 4, 0, 100, 0), paint(5, 6, 0, 100, 0);
  FindSurroundingColor(*reference, region, {0, 0}, {4, 4, 7, 7}, r, g, b);
  EXPECT_EQ((std::vector<uint32_t>{r, g, b}), (std::vector<uint32_t>{0, 100, 0}));
  // Surroundings without storage leave the outputs as they were.
  region.Clear();
  region.Set(280, 10);
  r = g = b = 7;
  FindSurroundingColor(*reference, region, {0, 0}, {279, 9, 282, 12}, r, g, b);
  EXPECT_EQ((std::vector<uint32_t>{r, g, b}), (std::vector<uint32_t>{7, 7, 7}));
}

}  // namespace
}  // namespace Quivane
