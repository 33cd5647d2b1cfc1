#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {
namespace {

// A flat model of a mask: one bool per pixel of row bytes x 8 by height.
struct FlatMask {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<char> bits;
  FlatMask(int32_t w, int32_t h) : width(w), height(h), bits(static_cast<size_t>(w) * h, 0) {}
  char& At(int32_t x, int32_t y) { return bits[static_cast<size_t>(y) * width + x]; }
  char At(int32_t x, int32_t y) const { return bits[static_cast<size_t>(y) * width + x]; }
};

FlatMask ToFlat(const QVBitmap1Bit& mask) {
  FlatMask flat(mask.GetRowBytes() * 8, mask.GetHeight());
  for (int32_t y = 0; y < flat.height; ++y) {
    for (int32_t x = 0; x < flat.width; ++x) flat.At(x, y) = mask.Get(x, y) ? 1 : 0;
  }
  return flat;
}

void RandomFill(QVBitmap1Bit& mask, std::mt19937& rng, int percent) {
  std::uniform_int_distribution<int> d(0, 99);
  for (int32_t y = 0; y < mask.GetHeight(); ++y) {
    for (int32_t x = 0; x < mask.GetWidth(); ++x) {
      if (d(rng) < percent) mask.Set(x, y);
    }
  }
}

TEST(QVBitmap1BitTest, NewBitmapIsEmptyAndCreateSizesRows) {
  QVBitmap1Bit mask;
  EXPECT_EQ(mask.GetWidth(), 0);
  EXPECT_EQ(mask.GetRowBytes(), 0);
  mask.Create(9, 3);
  EXPECT_EQ(mask.GetRowBytes(), 2);
  mask.Set(8, 1);
  EXPECT_EQ(mask.GetRow(1)[1], 0x80);
  SRect bounds;
  EXPECT_EQ(mask.GetBounds(bounds), 1);
  EXPECT_EQ(bounds, (SRect{8, 1, 9, 2}));
}

TEST(QVBitmap1BitTest, FillAndClearRectSetExactlyTheirBits) {
  QVBitmap1Bit mask;
  mask.Create(16, 1);
  mask.FillRect({3, 0, 6, 1});
  EXPECT_EQ(mask.GetRow(0)[0], 0x1C);
  EXPECT_EQ(mask.GetRow(0)[1], 0x00);
  mask.FillRect({0, 0, 16, 1});
  mask.ClearRect({6, 0, 10, 1});
  EXPECT_EQ(mask.GetRow(0)[0], 0xFC);
  EXPECT_EQ(mask.GetRow(0)[1], 0x3F);
}

TEST(QVBitmap1BitTest, RectOperationsMatchAFlatModel) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> coord(0, 40);
  QVBitmap1Bit mask;
  mask.Create(37, 9);
  FlatMask model(mask.GetRowBytes() * 8, 9);
  for (int i = 0; i < 300; ++i) {
    int32_t l = coord(rng);
    int32_t r = coord(rng);
    if (l > r) std::swap(l, r);
    const int32_t t = coord(rng) % 9;
    const int32_t b = t + 1 + coord(rng) % (9 - t);
    const bool set = (i % 3) != 0;
    if (set) {
      mask.FillRect({l, t, r, b});
    } else {
      mask.ClearRect({l, t, r, b});
    }
    for (int32_t y = t; y < b; ++y) {
      for (int32_t x = l; x < r; ++x) model.At(x, y) = set ? 1 : 0;
    }
    ASSERT_EQ(ToFlat(mask).bits, model.bits) << "step " << i;
  }
}

TEST(QVBitmap1BitTest, CopyRectClipsAndShiftsLikeAFlatModel) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> coord(-12, 40);
  for (int i = 0; i < 200; ++i) {
    QVBitmap1Bit source;
    source.Create(29, 13);
    RandomFill(source, rng, 50);
    QVBitmap1Bit target;
    target.Create(35, 11);
    RandomFill(target, rng, 30);
    FlatMask model = ToFlat(target);
    const FlatMask from = ToFlat(source);
    int32_t x = coord(rng), y = coord(rng) / 3, w = coord(rng) + 12, h = coord(rng) / 3 + 4;
    int32_t sx = coord(rng), sy = coord(rng) / 3;
    if (i % 4 == 0) {  // a byte-aligned copy
      x &= ~7;
      sx &= ~7;
      w &= ~7;
    }
    target.CopyRect(x, y, w, h, source, sx, sy);
    for (int32_t row = 0; row < h; ++row) {
      for (int32_t col = 0; col < w; ++col) {
        const int32_t dx = x + col, dy = y + row, fx = sx + col, fy = sy + row;
        if (dx < 0 || dy < 0 || fx < 0 || fy < 0 || dx >= model.width || dy >= model.height ||
            fx >= from.width || fy >= from.height) {
          continue;
        }
        model.At(dx, dy) = from.At(fx, fy);
      }
    }
    ASSERT_EQ(ToFlat(target).bits, model.bits) << "case " << i;
  }
}

TEST(QVBitmap1BitTest, BoundsCoverTheSetBits) {
  QVBitmap1Bit mask;
  mask.Create(20, 8);
  SRect bounds;
  EXPECT_EQ(mask.GetBounds(bounds), 0);
  mask.Set(3, 2);
  mask.Set(12, 5);
  EXPECT_EQ(mask.GetBounds(bounds), 1);
  EXPECT_EQ(bounds, (SRect{3, 2, 13, 6}));
}

TEST(QVBitmap1BitTest, AlignRectToBytesWidensToWholeBytes) {
  EXPECT_EQ(QVBitmap1Bit::AlignRectToBytes({3, 1, 9, 2}), (SRect{0, 1, 16, 2}));
  EXPECT_EQ(QVBitmap1Bit::AlignRectToBytes({8, 0, 16, 1}), (SRect{8, 0, 16, 1}));
}

TEST(QVBitmap1BitTest, LinePlotsBresenhamPoints) {
  QVBitmap1Bit mask;
  mask.Create(8, 4);
  mask.DrawLine(0, 0, 3, 1, 1);
  std::vector<std::pair<int, int>> set;
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      if (mask.Get(x, y)) set.emplace_back(x, y);
    }
  }
  EXPECT_EQ(set, (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
  mask.DrawLine(3, 1, 0, 0, 0);
  SRect bounds;
  EXPECT_EQ(mask.GetBounds(bounds), 0);
}

TEST(QVBitmap1BitTest, LineRunningOutOfTheBitmapStopsAtItsEdges) {
  // The buffer is exactly rows x row bytes: points past the right or bottom edge must be
  // dropped, not written into the next row or past the buffer.
  QVBitmap1Bit mask;
  mask.Create(8, 4);
  mask.DrawLine(4, 2, 30, 2, 1);
  mask.DrawLine(6, 0, 6, 50, 1);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 8; ++x) {
      const bool expected = (y == 2 && x >= 4) || x == 6;
      EXPECT_EQ(mask.Get(x, y), expected) << x << "," << y;
    }
  }
  // Points above or left of the bitmap run along its edge.
  mask.Clear();
  mask.DrawLine(-3, 1, 2, 1, 1);
  EXPECT_TRUE(mask.Get(0, 1));
  EXPECT_TRUE(mask.Get(2, 1));
  EXPECT_FALSE(mask.Get(3, 1));
}

TEST(QVBitmap1BitTest, DiscWidthsFollowTheMidpointWalk) {
  EXPECT_EQ(QVBitmap1Bit::BuildDiscWidths(3), (std::vector<int32_t>(7, 3)));
  EXPECT_EQ(QVBitmap1Bit::BuildDiscWidths(5), (std::vector<int32_t>{3, 4, 5, 5, 5, 5, 5, 5, 5, 4, 3}));
  EXPECT_EQ(QVBitmap1Bit::BuildDiscWidths(8),
            (std::vector<int32_t>{4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4}));
}

// Brute-force square grow or shrink of the source within the bitmap.
FlatMask SquareModel(const QVBitmap1Bit& source, int32_t a, bool grow) {
  const int32_t w = source.GetWidth(), h = source.GetHeight();
  FlatMask out(source.GetRowBytes() * 8, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      bool any = false, all = true;
      for (int32_t v = y - a; v <= y + a; ++v) {
        for (int32_t u = x - a; u <= x + a; ++u) {
          const bool inside = u >= 0 && v >= 0 && u < w && v < h;
          const bool bit = inside && source.Get(u, v);
          if (inside) any = any || bit;
          // Shrinking treats the outside of the source as clear.
          all = all && bit;
        }
      }
      out.At(x, y) = grow ? any : all;
    }
  }
  return out;
}

TEST(QVBitmap1BitTest, GrowSinglePixelPaintsTheSquareButNotPastTheTopRow) {
  QVBitmap1Bit source;
  source.Create(12, 12);
  source.Set(5, 5);
  source.Set(9, 0);
  QVBitmap1Bit target;
  target.Create(12, 12);
  SRect area{0, 0, 12, 12};
  target.GrowShrink(source, 2, 1, area, 0, 0, 0, area);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      const bool square = x >= 3 && x <= 7 && y >= 3 && y <= 7;
      const bool top = x >= 7 && x <= 11 && y <= 2;
      EXPECT_EQ(target.Get(x, y), square || top) << x << "," << y;
    }
  }
}

TEST(QVBitmap1BitTest, ShrinkSquareClearsItsBorder) {
  QVBitmap1Bit source;
  source.Create(16, 16);
  source.FillRect({3, 3, 13, 13});
  QVBitmap1Bit target;
  target.Create(16, 16);
  SRect area{0, 0, 16, 16};
  target.GrowShrink(source, 1, 0, area, 0, 0, 0, area);
  SRect bounds;
  ASSERT_EQ(target.GetBounds(bounds), 1);
  EXPECT_EQ(bounds, (SRect{4, 4, 12, 12}));
  EXPECT_EQ(ToFlat(target).bits, SquareModel(source, 1, false).bits);
}

TEST(QVBitmap1BitTest, SquareGrowAndShrinkMatchAMaxMinFilterOnBlobs) {
  std::mt19937 rng(3);
  for (int i = 0; i < 40; ++i) {
    QVBitmap1Bit source;
    source.Create(23, 19);
    RandomFill(source, rng, i % 2 == 0 ? 8 : 80);
    const int32_t a = 1 + i % 4;
    for (int grow = 0; grow < 2; ++grow) {
      QVBitmap1Bit target;
      target.Create(23, 19);
      SRect area{0, 0, 23, 19};
      target.GrowShrink(source, a, grow, area, 0, 0, 0, area);
      FlatMask got = ToFlat(target);
      FlatMask want = SquareModel(source, a, grow != 0);
      for (int32_t y = 0; y < 19; ++y) {
        for (int32_t x = 0; x < 23; ++x) {
          ASSERT_EQ(got.At(x, y), want.At(x, y))
              << "case " << i << " grow " << grow << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST(QVBitmap1BitTest, GrowReadsTheSourceThroughTheOffsetAndStaysInTheClip) {
  QVBitmap1Bit source;
  source.Create(8, 8);
  source.Set(2, 2);
  QVBitmap1Bit target;
  target.Create(16, 16);
  SRect area{0, 0, 16, 16};
  target.GrowShrink(source, 1, 1, area, 5, 6, 0, {0, 0, 8, 16});
  SRect bounds;
  ASSERT_EQ(target.GetBounds(bounds), 1);
  EXPECT_EQ(bounds, (SRect{6, 7, 8, 10}));
}

}  // namespace
}  // namespace Quivane
