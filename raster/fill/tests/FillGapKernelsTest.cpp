#include <gtest/gtest.h>

#include <queue>
#include <random>
#include <vector>

#include "raster/fill/FillGapKernels.h"

namespace Quivane {
namespace {

// A plain grid of booleans, the model the kernels are checked against.
struct SGrid {
  int32_t w, h;
  std::vector<uint8_t> v;
  SGrid(int32_t width, int32_t height) : w(width), h(height), v(static_cast<size_t>(width) * height, 0) {}
  uint8_t& At(int32_t x, int32_t y) { return v[static_cast<size_t>(y) * w + x]; }
  uint8_t At(int32_t x, int32_t y) const { return v[static_cast<size_t>(y) * w + x]; }
};

bool In(const SRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

SGrid Random(int32_t w, int32_t h, std::mt19937& rng, uint32_t percent) {
  SGrid g(w, h);
  for (auto& b : g.v) b = rng() % 100 < percent ? 1 : 0;
  return g;
}

QVBitmap1Bit ToMask(const SGrid& g) {
  QVBitmap1Bit m;
  m.Create(g.w, g.h);
  for (int32_t y = 0; y < g.h; ++y) {
    for (int32_t x = 0; x < g.w; ++x) {
      if (g.At(x, y)) m.Set(x, y);
    }
  }
  return m;
}

void ExpectEqual(const QVBitmap1Bit& m, const SGrid& g, const char* what) {
  for (int32_t y = 0; y < g.h; ++y) {
    for (int32_t x = 0; x < g.w; ++x)
      ASSERT_EQ(m.Get(x, y), g.At(x, y) != 0) << what << " at " << x << "," << y;
  }
}

// The barrier written out pixel by pixel: every pixel of the rectangle is blocked when it is
// not fillable or lies on the outline of the square of a non-fillable pixel next to a fillable
// one, except fillable pixels of the seed square.
SGrid ModelBarrier(const SGrid& f, SGrid w, int32_t n, const SRect& r, const SRect& seed,
                   const SRect& writable) {
  const int32_t h = n / 2, e = n - h;
  const auto fillable = [&](int32_t x, int32_t y) { return In(r, x, y) && f.At(x, y); };
  for (int32_t y = 0; y < f.h; ++y) {
    for (int32_t x = 0; x < f.w; ++x) {
      if (!In(r, x, y) || !In(writable, x, y)) continue;
      bool blocked = !f.At(x, y);
      for (int32_t v = y - e; v <= y + h && !blocked; ++v) {
        for (int32_t u = x - e; u <= x + h && !blocked; ++u) {
          // (u, v) is a wall pixel whose square's outline may pass through (x, y).
          if (!In(r, u, v) || f.At(u, v)) continue;
          const bool edge =
              fillable(u - 1, v) || fillable(u + 1, v) || fillable(u, v - 1) || fillable(u, v + 1);
          const bool outline = x == u - h || x == u + e || y == v - h || y == v + e;
          blocked = edge && outline;
        }
      }
      if (In(seed, x, y) && f.At(x, y)) blocked = false;
      w.At(x, y) = blocked ? 1 : 0;
    }
  }
  return w;
}

TEST(FillGapKernelsTest, TheBarrierEqualsAPlainModel) {
  std::mt19937 rng(5);
  for (int32_t round = 0; round < 60; ++round) {
    const int32_t n = round % 8;
    const SGrid f = Random(37, 29, rng, 70 + rng() % 25);
    const SGrid w0 = Random(37, 29, rng, 50);
    const SRect r{static_cast<int32_t>(rng() % 8), static_cast<int32_t>(rng() % 8),
                  37 - static_cast<int32_t>(rng() % 8), 29 - static_cast<int32_t>(rng() % 8)};
    const SRect writable = round % 3 == 0 ? SRect{10, 9, 30, 20} : r;
    const int32_t sx = static_cast<int32_t>(rng() % 37), sy = static_cast<int32_t>(rng() % 29);
    SRect seed{sx - 3, sy - 3, sx + 3, sy + 3};
    QVBitmap1Bit fill = ToMask(f), barrier = ToMask(w0);
    BuildGapBarrier(fill, barrier, n, r, seed, writable);
    SRect clipped{sx - 3, sy - 3, sx + 3, sy + 3};
    clipped.Intersect(r);
    SCOPED_TRACE(round);
    ExpectEqual(barrier, ModelBarrier(f, w0, n, r, clipped, writable), "barrier");
    EXPECT_EQ(seed, clipped);
  }
}

TEST(FillGapKernelsTest, BarrierEdgeCases) {
  SGrid f(16, 8);
  for (auto& b : f.v) b = 1;
  f.At(5, 3) = 0;
  const QVBitmap1Bit fill = ToMask(f);
  const SRect all{0, 0, 16, 8};
  SRect none{};
  // n = 0: the complement of the fillable pixels.
  QVBitmap1Bit barrier;
  barrier.Create(16, 8);
  BuildGapBarrier(fill, barrier, 0, all, none, all);
  SRect bounds;
  ASSERT_EQ(barrier.GetBounds(bounds), 1);
  EXPECT_EQ(bounds, (SRect{5, 3, 6, 4}));
  // n = 1: also the right, lower and lower-right neighbour.
  BuildGapBarrier(fill, barrier, 1, all, none, all);
  for (int32_t y = 0; y < 8; ++y) {
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(barrier.Get(x, y), (x == 5 || x == 6) && (y == 3 || y == 4));
  }
  // A seed square keeps its fillable pixels open, even across an outline.
  SRect seed{5, 3, 7, 5};
  BuildGapBarrier(fill, barrier, 1, all, seed, all);
  EXPECT_TRUE(barrier.Get(5, 3));
  EXPECT_FALSE(barrier.Get(6, 3) || barrier.Get(5, 4) || barrier.Get(6, 4));
}

// Whether a flood through the barrier crosses a straight line holding an opening.
bool Crosses(int32_t opening, int32_t n) {
  const int32_t w = 40, h = 21;
  SGrid f(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) f.At(x, y) = y != 10 || (x >= 15 && x < 15 + opening);
  }
  QVBitmap1Bit barrier;
  barrier.Create(w, h);
  SRect none{};
  BuildGapBarrier(ToMask(f), barrier, n, {0, 0, w, h}, none, {0, 0, w, h});
  std::vector<uint8_t> seen(static_cast<size_t>(w) * h, 0);
  std::queue<std::pair<int32_t, int32_t>> queue;
  queue.push({0, 0});
  seen[0] = 1;
  while (!queue.empty()) {
    const auto [x, y] = queue.front();
    queue.pop();
    if (y == h - 1) return true;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      const int32_t u = x + dx, v = y + dy;
      if (u < 0 || v < 0 || u >= w || v >= h || seen[static_cast<size_t>(v) * w + u] || barrier.Get(u, v))
        continue;
      seen[static_cast<size_t>(v) * w + u] = 1;
      queue.push({u, v});
    }
  }
  return false;
}

TEST(FillGapKernelsTest, AnOpeningUpToTheGapLengthCloses) {
  for (int32_t n = 1; n <= 9; ++n) {
    EXPECT_FALSE(Crosses(n, n)) << n;
    EXPECT_TRUE(Crosses(n + 1, n)) << n;
  }
}

SGrid ModelExtend(const SGrid& a, SGrid w, const SGrid& f, int32_t n, const SRect& r) {
  for (int32_t y = r.top; y < r.bottom; ++y) {
    for (int32_t x = r.left; x < r.right; ++x) {
      if (!a.At(x, y)) continue;
      int32_t first = y, last = y;
      if (y + 1 < r.bottom && !a.At(x, y + 1)) {
        for (int32_t k = 1; k <= n && y + k < r.bottom && f.At(x, y + k); ++k)
          w.At(x, y + k) = 1, last = y + k;
      }
      if (y - 1 >= r.top && !a.At(x, y - 1)) {
        for (int32_t k = 1; k <= n && y - k >= r.top && f.At(x, y - k); ++k)
          w.At(x, y - k) = 1, first = y - k;
      }
      for (const int32_t side : {1, -1}) {
        if (!In(r, x + side, y) || a.At(x + side, y)) continue;
        for (int32_t row = first; row <= last; ++row) {
          for (int32_t k = 1; k <= n && In(r, x + side * k, row) && f.At(x + side * k, row); ++k) {
            w.At(x + side * k, row) = 1;
          }
        }
      }
    }
  }
  return w;
}

TEST(FillGapKernelsTest, ExtensionEqualsAPlainModel) {
  std::mt19937 rng(9);
  for (int32_t round = 0; round < 40; ++round) {
    const int32_t n = round % 6;
    const SGrid a = Random(45, 31, rng, 25), f = Random(45, 31, rng, 75), w0 = Random(45, 31, rng, 10);
    const SRect r{static_cast<int32_t>(rng() % 6), static_cast<int32_t>(rng() % 6),
                  45 - static_cast<int32_t>(rng() % 6), 31 - static_cast<int32_t>(rng() % 6)};
    QVBitmap1Bit target = ToMask(w0);
    ExtendFillIntoGaps(ToMask(a), target, ToMask(f), n, r);
    SCOPED_TRACE(round);
    ExpectEqual(target, n == 0 ? w0 : ModelExtend(a, w0, f, n, r), "extension");
  }
}

// Region pixels that are 4-neighbours of an open fillable pixel, `passes` times over.
SGrid ModelErode(const SGrid& region, const SGrid& f, int32_t passes, const SRect& box) {
  SGrid current = region;
  for (int32_t pass = 0; pass < passes; ++pass) {
    SGrid next = current;
    for (int32_t y = box.top; y < box.bottom; ++y) {
      for (int32_t x = box.left; x < box.right; ++x) {
        if (current.At(x, y) || !f.At(x, y)) continue;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          if (In(box, x + dx, y + dy)) next.At(x + dx, y + dy) = 0;
        }
      }
    }
    current = next;
  }
  return current;
}

TEST(FillGapKernelsTest, ErosionNearAnOpeningEqualsAPlainModel) {
  std::mt19937 rng(13);
  for (int32_t passes = 0; passes < 4; ++passes) {
    const SGrid region = Random(40, 20, rng, 60), f = Random(40, 20, rng, 80), a0 = Random(40, 20, rng, 50);
    const SRect box{8, 3, 32, 17};
    QVBitmap1Bit target = ToMask(a0);
    ErodeFillNearOpenArea(ToMask(region), target, ToMask(f), passes, box);
    SGrid expected = a0;
    const SGrid eroded = ModelErode(region, f, passes, box);
    for (int32_t y = box.top; y < box.bottom; ++y) {
      for (int32_t x = box.left; x < box.right; ++x) expected.At(x, y) = eroded.At(x, y);
    }
    ExpectEqual(target, expected, "erosion");
  }
}

TEST(FillGapKernelsTest, ARegionWithoutFrontierKeepsItsShape) {
  // The region fills a walled room: no fillable pixel outside it touches it.
  SGrid region(24, 16), f(24, 16);
  for (int32_t y = 2; y < 14; ++y) {
    for (int32_t x = 2; x < 22; ++x) region.At(x, y) = f.At(x, y) = 1;
  }
  QVBitmap1Bit target = ToMask(region);
  ErodeFillAtOpenings(ToMask(region), target, ToMask(f), 3, {0, 0, 24, 16}, 6);
  ExpectEqual(target, region, "unchanged");
  // An opening in the room's wall pulls the region back around it only.
  f.At(10, 1) = f.At(10, 0) = 1;
  ErodeFillAtOpenings(ToMask(region), target, ToMask(f), 1, {0, 0, 24, 16}, 4);
  for (int32_t y = 0; y < 16; ++y) {
    for (int32_t x = 0; x < 24; ++x)
      EXPECT_EQ(target.Get(x, y), region.At(x, y) && !(x == 10 && y == 2)) << x << "," << y;
  }
}

}  // namespace
}  // namespace Quivane
