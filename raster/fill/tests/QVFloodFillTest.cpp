#include <gtest/gtest.h>

#include <algorithm>
#include <queue>
#include <random>
#include <vector>

#include "foundation/QVException.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/QVFloodFill.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

struct SColour {
  int32_t a = 0, r = 255, g = 255, b = 255;
};

void Paint(QVVOffscreen& image, int32_t x, int32_t y, const SColour& c) {
  PokePixel(image, x, y, static_cast<uint32_t>(c.a),
            {static_cast<uint32_t>(c.b), static_cast<uint32_t>(c.g), static_cast<uint32_t>(c.r)});
}

// Reads a one-channel image's sample; 0 outside it or where it has no storage.
uint32_t ReadAlpha(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor read(&image);
  read.BeginAll(0);
  if (read.MoveTo(x, y) == 0 || read.GetAlpha() == nullptr) return 0;
  return *read.GetAlpha();
}

// A canvas of one raster layer: read directly, or composed into the fill's own image on
// request. It counts what the fill asks of it.
class FakeReference : public QVFillReference {
 public:
  FakeReference(int32_t width, int32_t height, SPoint origin = {}, int32_t layerWidth = 0,
                int32_t layerHeight = 0)
      : m_width(width), m_height(height), m_origin(origin) {
    layer = QVVOffscreen::CreateShared();
    layer->SetupFourChannel(layerWidth > 0 ? layerWidth : width, layerHeight > 0 ? layerHeight : height, 1);
  }
  int32_t GetCanvasWidth() const override { return m_width; }
  int32_t GetCanvasHeight() const override { return m_height; }
  int32_t GetChannelBytes() const override { return 1; }
  int32_t CollectLayers(int32_t, int32_t purpose) override {
    lastPurpose = purpose;
    return refuse ? 0 : 1;
  }
  bool HasExclusions() override { return !exclusions.empty(); }
  int32_t GetSingleLayer(SFillReferenceLayer& out) override {
    out.pixels = layer;
    out.pixelOrigin = m_origin;
    out.isCurrent = true;
    return 1;
  }
  void UpdateLayerRect(const SRect&, bool) override { ++updates; }
  void RenderBlock(QVVOffscreen& target, const SRect& rect) override {
    ++renders;
    QVVOffscreenAccessor read(layer.get());
    read.BeginAll(0);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      for (int32_t x = rect.left; x < rect.right; ++x) {
        if (read.MoveTo(x - m_origin.x, y - m_origin.y) == 0 || read.GetAlpha() == nullptr) continue;
        const uint8_t* c = read.GetPixel();
        PokePixel(target, x, y, *read.GetAlpha(), {c[0], c[1], c[2]});
      }
    }
  }
  void RenderExclusions(QVVOffscreen& target, const SRect& rect) override {
    for (const SPoint p : exclusions) {
      if (p.x >= rect.left && p.x < rect.right && p.y >= rect.top && p.y < rect.bottom) {
        PokePixel(target, p.x, p.y, 255, {});
      }
    }
  }

  QVVOffscreen::Pointer layer;
  std::vector<SPoint> exclusions;
  bool refuse = false;
  int32_t lastPurpose = -1;
  int32_t updates = 0;
  int32_t renders = 0;

 private:
  int32_t m_width, m_height;
  SPoint m_origin;
};

class ScriptedProgress : public QVProgress {
 public:
  explicit ScriptedProgress(int32_t stopAfter) : m_stopAfter(stopAfter) {}
  int32_t GetLimit() const override { return 0; }
  void SetLimit(int32_t) override {}
  int32_t GetPosition() const override { return 0; }
  void SetPosition(int32_t) override {}
  bool IsStopRequested() const override { return m_updates > m_stopAfter; }
  void Update() override { ++m_updates; }

 private:
  int32_t m_stopAfter;
  int32_t m_updates = 0;
};

// The classification rules written out plainly for a colour reference.
bool Candidate(int32_t kind, int32_t t, const SColour& s, const SColour& p) {
  const auto near = [t](int32_t x, int32_t c) { return x >= c - t && x <= c + t; };
  const int32_t u = 255 - t;
  if (kind == 0)
    return (p.a <= t && s.a <= t) || (near(p.a, s.a) && near(p.r, s.r) && near(p.g, s.g) && near(p.b, s.b));
  const bool dark = p.a >= u && p.r <= t && p.g <= t && p.b <= t;
  const bool white = p.a >= u && p.r >= u && p.g >= u && p.b >= u;
  const bool table[9] = {
      false, p.a <= t, p.a > t, dark, !dark, white, !white, p.a <= t || white, !(p.a <= t || white)};
  return table[kind];
}

// A plain four-connected flood over a flat array, limited to a window.
std::vector<uint8_t> PlainFlood(const std::vector<uint8_t>& open, int32_t w, int32_t h, SPoint seed,
                                const SRect& window) {
  std::vector<uint8_t> filled(open.size(), 0);
  const auto inside = [&](int32_t x, int32_t y) {
    return x >= window.left && x < window.right && y >= window.top && y < window.bottom && x >= 0 && y >= 0 &&
           x < w && y < h;
  };
  if (!inside(seed.x, seed.y) || !open[static_cast<size_t>(seed.y) * w + seed.x]) return filled;
  std::queue<SPoint> queue;
  queue.push(seed);
  filled[static_cast<size_t>(seed.y) * w + seed.x] = 1;
  while (!queue.empty()) {
    const SPoint p = queue.front();
    queue.pop();
    for (const SPoint d : {SPoint{1, 0}, SPoint{-1, 0}, SPoint{0, 1}, SPoint{0, -1}}) {
      const int32_t x = p.x + d.x, y = p.y + d.y;
      const size_t i = static_cast<size_t>(y) * w + x;
      if (!inside(x, y) || !open[i] || filled[i]) continue;
      filled[i] = 1;
      queue.push({x, y});
    }
  }
  return filled;
}

// Line art over two blocks across: random black strokes, white and tinted patches on a
// transparent ground, the right part of the canvas never written.
struct SLineArt {
  static constexpr int32_t kWidth = 300, kHeight = 90;
  std::vector<SColour> pixels = std::vector<SColour>(static_cast<size_t>(kWidth) * kHeight);

  explicit SLineArt(uint32_t seed) {
    std::mt19937 rng(seed);
    const SColour palette[] = {
        {255, 0, 0, 0}, {255, 255, 255, 255}, {128, 200, 30, 30}, {255, 20, 20, 20}, {240, 250, 245, 250}};
    for (int32_t k = 0; k < 60; ++k) {
      const SColour c = palette[rng() % 5];
      const int32_t x0 = static_cast<int32_t>(rng() % 260), y0 = static_cast<int32_t>(rng() % kHeight);
      const bool across = rng() % 2 == 0;
      const int32_t length = static_cast<int32_t>(rng() % 40) + 5,
                    thick = static_cast<int32_t>(rng() % 3) + 1;
      for (int32_t i = 0; i < length; ++i) {
        for (int32_t j = 0; j < thick; ++j) {
          const int32_t x = across ? x0 + i : x0 + j, y = across ? y0 + j : y0 + i;
          if (x < 256 && y < kHeight) pixels[static_cast<size_t>(y) * kWidth + x] = c;
        }
      }
    }
  }
  const SColour& At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * kWidth + x]; }
  void PaintInto(QVVOffscreen& image) const {
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < 256; ++x) Paint(image, x, y, At(x, y));
    }
  }
};

class QVFloodFillTest : public SwapMemoryTest {
 protected:
  // Prepares the fill on the canvas with the render flags, then sets its gap closing, tolerance
  // and scaling without a selection; fails where either step refuses.
  static ::testing::AssertionResult Ready(QVFloodFill& fill, QVFillReference& canvas, int32_t renderFlags,
                                          int32_t gap, double percent, int32_t scaling) {
    if (fill.Prepare(canvas, renderFlags) != 1) return ::testing::AssertionFailure() << "Prepare refused";
    if (fill.SetParameters(gap, percent, scaling, nullptr) != 1)
      return ::testing::AssertionFailure() << "SetParameters refused";
    return ::testing::AssertionSuccess();
  }
};

TEST_F(QVFloodFillTest, ToleranceRoundsAndStaysBelowTheMaximum) {
  for (const auto& [bytes, percent, expected] : std::vector<std::tuple<int32_t, double, uint32_t>>{
           {1, 0, 0}, {1, 10, 26}, {1, 100, 254}, {2, 100, 65534}, {2, 50, 32768}}) {
    FakeReference canvas(40, 40);
    canvas.layer->SetupFourChannel(40, 40, bytes);
    QVFloodFill fill(0, 0);
    ASSERT_EQ(fill.Prepare(canvas, 0), 1);
    fill.SetTolerance(percent);
    EXPECT_EQ(fill.GetTolerance(), expected) << bytes << " bytes, " << percent << " %";
  }
}

TEST_F(QVFloodFillTest, OppositeKindsPairUp) {
  for (int32_t kind = 1; kind <= 8; ++kind) {
    EXPECT_EQ(QVFloodFill::GetOppositeFillKind(QVFloodFill::GetOppositeFillKind(kind)), kind);
    EXPECT_EQ((QVFloodFill::GetOppositeFillKind(kind) + 1) / 2, (kind + 1) / 2);
    EXPECT_NE(QVFloodFill::GetOppositeFillKind(kind), kind);
  }
  EXPECT_EQ(QVFloodFill::GetOppositeFillKind(0), 0);
  EXPECT_EQ(QVFloodFill::GetOppositeFillKind(9), 9);
}

TEST_F(QVFloodFillTest, PrepareChoosesTheReferenceAndThePurpose) {
  FakeReference canvas(64, 64);
  for (const auto& [flags, kind, purpose] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
           {0, 0, 16}, {0, 2, 16}, {0x8000, 1, 20}, {0, 3, 19}, {0x8000, 8, 23}}) {
    QVFloodFill fill(flags, kind);
    ASSERT_EQ(fill.Prepare(canvas, 0), 1);
    EXPECT_EQ(canvas.lastPurpose, purpose);
    EXPECT_EQ(fill.GetReferenceImage(), canvas.layer);  // one layer is read directly
    EXPECT_EQ(fill.GetCompositeReference(), nullptr);
  }
  QVFloodFill composite(0, 0);
  ASSERT_EQ(composite.Prepare(canvas, kFillRenderNoShortcut), 1);
  ASSERT_NE(composite.GetCompositeReference(), nullptr);
  EXPECT_EQ(composite.GetReferenceImage(), composite.GetCompositeReference());
  canvas.refuse = true;
  EXPECT_EQ(QVFloodFill(0, 0).Prepare(canvas, 0), 0);
}

TEST_F(QVFloodFillTest, SeedFillEqualsAPlainFloodOnRandomMasks) {
  FakeReference canvas(77, 53);
  QVFloodFill fill(0, 0);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  std::mt19937 rng(3);
  for (int32_t round = 0; round < 40; ++round) {
    const int32_t w = 77, h = 53;
    QVBitmap1Bit source, target;
    source.Create(w, h);
    target.Create(w, h);
    std::vector<uint8_t> open(static_cast<size_t>(w) * h);
    const uint32_t density = 35 + rng() % 30;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (rng() % 100 < density) continue;
        source.Set(x, y);
        open[static_cast<size_t>(y) * w + x] = 1;
      }
    }
    const SPoint seed{static_cast<int32_t>(rng() % w), static_cast<int32_t>(rng() % h)};
    const SRect window = round % 2 == 0 ? SRect{0, 0, w, h} : SRect{5, 7, 60, 40};
    SRect bounds;
    int64_t count = 0;
    const int32_t ok = fill.SeedFill(target, source, seed, 1, 1, false, false, window, bounds, count);
    const auto expected = PlainFlood(open, w, h, seed, window);
    const int64_t expectedCount = std::count(expected.begin(), expected.end(), 1);
    EXPECT_EQ(ok, expectedCount > 0 ? 1 : 0);
    EXPECT_EQ(count, expectedCount);
    SRect expectedBounds{w, h, 0, 0};
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        const bool e = expected[static_cast<size_t>(y) * w + x] != 0;
        ASSERT_EQ(target.Get(x, y), e) << "round " << round << " at " << x << "," << y;
        if (e)
          expectedBounds = {std::min(expectedBounds.left, x), std::min(expectedBounds.top, y),
                            std::max(expectedBounds.right, x + 1), std::max(expectedBounds.bottom, y + 1)};
      }
    }
    if (ok != 0) EXPECT_EQ(bounds, expectedBounds);
  }
}

TEST_F(QVFloodFillTest, SeedFillEdgeCases) {
  FakeReference canvas(16, 8);
  QVFloodFill fill(0, 0);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  QVBitmap1Bit source, target;
  source.Create(16, 8);
  target.Create(16, 8);
  const SRect window{0, 0, 16, 8};
  SRect bounds;
  int64_t count = 0;
  source.Set(3, 7);  // a one-pixel area on the last row
  ASSERT_EQ(fill.SeedFill(target, source, {3, 7}, 1, 1, false, false, window, bounds, count), 1);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(bounds, (SRect{3, 7, 4, 8}));
  // Already set in the target: nothing to do.
  EXPECT_EQ(fill.SeedFill(target, source, {3, 7}, 1, 1, false, false, window, bounds, count), 0);
  EXPECT_EQ(fill.SeedFill(target, source, {4, 7}, 1, 1, false, false, window, bounds, count), 0);
  EXPECT_EQ(fill.SeedFill(target, source, {-1, 0}, 1, 1, false, false, window, bounds, count), 0);
  // Clearing with set value 0 over the pixels whose source is clear.
  target.FillRect({0, 0, 16, 8});
  ASSERT_EQ(fill.SeedFill(target, source, {0, 0}, 0, 0, false, false, window, bounds, count), 1);
  EXPECT_EQ(count, 16 * 8 - 1);
  EXPECT_TRUE(target.Get(3, 7));
}

struct SFillCase {
  int32_t kind;
  double percent;
};

TEST_F(QVFloodFillTest, FillAtPointEqualsAPlainFloodOfTheCandidates) {
  const SLineArt art(11);
  const int32_t w = SLineArt::kWidth, h = SLineArt::kHeight;
  std::mt19937 rng(17);
  for (int32_t kind = 0; kind <= 8; ++kind) {
    for (const double percent : {0.0, 10.0, 100.0}) {
      for (const int32_t render : {0, kFillRenderNoShortcut}) {
        FakeReference canvas(w, h);
        art.PaintInto(*canvas.layer);
        QVFloodFill fill(0, kind);
        ASSERT_TRUE(Ready(fill, canvas, render, 0, percent, 0));
        const uint32_t t = fill.GetTolerance();
        const SPoint seed{static_cast<int32_t>(rng() % w), static_cast<int32_t>(rng() % h)};
        const SColour s = seed.x < 256 ? art.At(seed.x, seed.y) : SColour{};
        std::vector<uint8_t> open(static_cast<size_t>(w) * h);
        for (int32_t y = 0; y < h; ++y) {
          for (int32_t x = 0; x < w; ++x) {
            const SColour p = x < 256 ? art.At(x, y) : SColour{};
            open[static_cast<size_t>(y) * w + x] = Candidate(kind, static_cast<int32_t>(t), s, p) ? 1 : 0;
          }
        }
        const auto expected = PlainFlood(open, w, h, seed, {0, 0, w, h});
        QVVOffscreen::Pointer result;
        SRect rect;
        fill.FillAtPoint(result, seed, rect);
        const bool any = std::count(expected.begin(), expected.end(), 1) > 0;
        ASSERT_EQ(result != nullptr, any) << "kind " << kind << " at " << percent << " %";
        if (!result) continue;
        for (int32_t y = 0; y < h; ++y) {
          for (int32_t x = 0; x < w; ++x) {
            ASSERT_EQ(ReadAlpha(*result, x, y), expected[static_cast<size_t>(y) * w + x] ? 255u : 0u)
                << "kind " << kind << " at " << percent << " %, pixel " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(QVFloodFillTest, EveryMatchingPixelTakesTheSeedsColour) {
  FakeReference canvas(64, 32);
  const SColour red{255, 220, 10, 10}, blue{255, 10, 10, 220};
  for (int32_t x = 0; x < 64; ++x) {
    for (int32_t y = 0; y < 32; ++y) Paint(*canvas.layer, x, y, x == 20 || x == 40 ? blue : red);
  }
  QVFloodFill fill(kFillFlagAllMatching, 0);
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 5, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {40, 3}, rect);  // a blue pixel: both blue columns, apart, fill
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fill.GetReferenceColor().blue, 220u);
  for (int32_t x = 0; x < 64; ++x) EXPECT_EQ(ReadAlpha(*result, x, 9), x == 20 || x == 40 ? 255u : 0u) << x;
}

TEST_F(QVFloodFillTest, ATransparentSeedTakesTransparentWhite) {
  FakeReference canvas(300, 40);
  Paint(*canvas.layer, 2, 2, {255, 0, 0, 0});
  QVFloodFill fill(0, 0);
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {280, 5}, rect);  // a block never written
  ASSERT_NE(result, nullptr);
  const SFillSeed& c = fill.GetReferenceColor();
  EXPECT_EQ(c.alpha, 0u);
  EXPECT_EQ(c.red, 255u);
  EXPECT_EQ(c.green, 255u);
  EXPECT_EQ(c.blue, 255u);
  EXPECT_EQ(ReadAlpha(*result, 0, 0), 255u);
  EXPECT_EQ(ReadAlpha(*result, 2, 2), 0u);
  EXPECT_EQ(rect, (SRect{0, 0, 300, 40}));
}

TEST_F(QVFloodFillTest, FillAroundFloodsTheWiderWindowThenShrinks) {
  const int32_t w = 70, h = 60;
  FakeReference canvas(w, h);
  // An open field crossed by a wall with a notch, so the shrink has edges to eat from.
  std::vector<uint8_t> open(static_cast<size_t>(w) * h, 1);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if ((x == 30 && y != 25) || (y == 40 && x > 20)) {
        Paint(*canvas.layer, x, y, {255, 0, 0, 0});
        open[static_cast<size_t>(y) * w + x] = 0;
      }
    }
  }
  QVFloodFill fill(0, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, -3));
  const SPoint point{26, 30};
  SRect rect;
  ASSERT_EQ(fill.FillAround(point, 10, rect), 1);
  const SRect window{point.x - 13, point.y - 13, point.x + 13, point.y + 13};
  const auto flooded = PlainFlood(open, w, h, point, window);
  QVBitmap1Bit::Pointer mask;
  SPoint origin;
  fill.GetFillMask(mask, origin);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Kept when every pixel of the square of radius 3 on the canvas was flooded.
      bool kept = flooded[static_cast<size_t>(y) * w + x] != 0;
      for (int32_t v = y - 3; kept && v <= y + 3; ++v) {
        for (int32_t u = x - 3; kept && u <= x + 3; ++u) {
          if (u >= 0 && v >= 0 && u < w && v < h) kept = flooded[static_cast<size_t>(v) * w + u] != 0;
        }
      }
      ASSERT_EQ(mask->Get(x - origin.x, y - origin.y), kept) << x << "," << y;
    }
  }
}

TEST_F(QVFloodFillTest, ASelectionOutsideTheCanvasFillsNothing) {
  FakeReference canvas(64, 64);
  SFillSelection selection;
  selection.valid = true;
  selection.image = QVVOffscreen::CreateShared();
  selection.image->SetupSingleChannel(32, 32, 1);
  selection.bounds = {0, 0, 32, 32};
  selection.origin = {100, 10};
  QVFloodFill fill(0, 1);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  EXPECT_EQ(fill.SetParameters(0, 0, 0, &selection), 0);
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAll(result, 0, 0, &selection, rect);
  EXPECT_EQ(result, nullptr);
}

TEST_F(QVFloodFillTest, ASelectionLimitsAndScalesTheResult) {
  FakeReference canvas(64, 40);
  SFillSelection selection;
  selection.valid = true;
  selection.image = QVVOffscreen::CreateShared();
  selection.image->SetupSingleChannel(32, 32, 1);
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 20; ++x) PokePixel(*selection.image, x, y, x < 10 ? 255 : 100, {});
  }
  selection.bounds = {0, 0, 20, 10};
  selection.origin = {4, 6};
  QVFloodFill fill(0, 1);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAll(result, 0, 0, &selection, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(rect, (SRect{4, 6, 24, 16}));
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const bool in = x >= 4 && x < 24 && y >= 6 && y < 16;
      const uint32_t expected = !in ? 0 : (x < 14 ? 255 : 100);
      ASSERT_EQ(ReadAlpha(*result, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(QVFloodFillTest, AFillInsideARingOnAHugeCanvasClassifiesFewBlocks) {
  const int32_t side = 16384;
  FakeReference canvas(side, side);
  const int32_t left = 5000, top = 7000;  // the ring lies inside one block
  for (int32_t i = 0; i < 100; ++i) {
    for (const SPoint p : {SPoint{left + i, top}, SPoint{left + i, top + 99}, SPoint{left, top + i},
                           SPoint{left + 99, top + i}}) {
      Paint(*canvas.layer, p.x, p.y, {255, 0, 0, 0});
    }
  }
  QVFloodFill fill(0, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {left + 50, top + 50}, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fill.GetCompositeReference(), nullptr);
  EXPECT_EQ(rect, (SRect{left + 1, top + 1, left + 99, top + 99}));
  EXPECT_LE(canvas.updates, 4);
  const auto& flags = fill.GetBlockFlags();
  EXPECT_LE(std::count_if(flags.begin(), flags.end(), [](uint32_t f) { return (f & 2) != 0; }), 4);
}

TEST_F(QVFloodFillTest, AScriptedStopGivesNoResultAndReportsTheCancel) {
  FakeReference canvas(600, 600);
  QVFloodFill fill(0, 1);
  fill.SetProgressFactory([] { return std::make_shared<ScriptedProgress>(2); });
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {1, 1}, rect);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(fill.IsCancelled(), 1);
  // Without a stop the same fill covers the canvas, and the cancel is forgotten.
  fill.SetProgressFactory([] { return std::make_shared<ScriptedProgress>(1000); });
  ASSERT_EQ(fill.SetParameters(0, 0, 0, nullptr), 1);
  fill.FillAtPoint(result, {1, 1}, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(fill.IsCancelled(), 0);
  EXPECT_EQ(rect, (SRect{0, 0, 600, 600}));
}

TEST_F(QVFloodFillTest, PixelsBeyondASmallerReferenceLayerAreNotFillable) {
  // The layer covers canvas (50, 20) to (130, 60) of a 300 x 300 canvas.
  FakeReference canvas(300, 300, {50, 20}, 80, 40);
  QVFloodFill fill(0, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {200, 200}, rect);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(fill.IsCancelled(), 0);
  fill.FillAtPoint(result, {60, 30}, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(rect, (SRect{50, 20, 130, 60}));
}

TEST_F(QVFloodFillTest, ExclusionLinesStopTheFill) {
  FakeReference canvas(40, 30);
  for (int32_t y = 0; y < 30; ++y) canvas.exclusions.push_back({17, y});
  QVFloodFill fill(kFillFlagExclusions, 1);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  EXPECT_NE(fill.GetCompositeReference(), nullptr);  // exclusions rule the shortcut out
  ASSERT_EQ(fill.SetParameters(0, 0, 0, nullptr), 1);
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {3, 3}, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(rect, (SRect{0, 0, 17, 30}));
  EXPECT_EQ(canvas.renders, 1);
}

// Line art for the enclosed-area tests: a closed ring, an open cup and a cup that opens onto
// the canvas's top edge, black on a transparent ground.
std::vector<uint8_t> DrawShapes(QVVOffscreen& layer, int32_t w, int32_t h) {
  std::vector<uint8_t> line(static_cast<size_t>(w) * h, 0);
  const auto mark = [&](int32_t x, int32_t y) {
    Paint(layer, x, y, {255, 0, 0, 0});
    line[static_cast<size_t>(y) * w + x] = 1;
  };
  for (int32_t i = 0; i < 10; ++i) {
    mark(4 + i, 4), mark(4 + i, 13), mark(4, 4 + i), mark(13, 4 + i);  // ring
    mark(20, 10 + i), mark(29, 10 + i), mark(20 + i, 19);              // cup open at its top
    mark(34, i), mark(43, i), mark(34 + i, 9);                         // cup open onto the border
  }
  return line;
}

// The enclosed areas written out plainly: flood the open pixels (candidates, and everything
// outside the region) from outside the region and from the region's pixels on the fill
// rectangle's open edges; what the flood leaves of the candidates is enclosed.
std::vector<uint8_t> PlainEnclosed(const std::vector<uint8_t>& candidate, const std::vector<uint8_t>& region,
                                   int32_t w, int32_t h, const SRect& area, bool borderClosed) {
  const auto index = [w](int32_t x, int32_t y) { return static_cast<size_t>(y) * w + x; };
  std::vector<uint8_t> open(candidate.size(), 0), reached(candidate.size(), 0), result(candidate.size(), 0);
  for (size_t i = 0; i < open.size(); ++i) open[i] = candidate[i] || !region[i];
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      const bool edge = (x == area.left && !(borderClosed && x == 0)) ||
                        (y == area.top && !(borderClosed && y == 0)) ||
                        (x == area.right - 1 && !(borderClosed && x == w - 1)) ||
                        (y == area.bottom - 1 && !(borderClosed && y == h - 1));
      if (reached[index(x, y)] || !open[index(x, y)] || (region[index(x, y)] && !edge)) continue;
      const auto part = PlainFlood(open, w, h, {x, y}, area);
      for (size_t i = 0; i < part.size(); ++i) reached[i] |= part[i];
    }
  }
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      result[index(x, y)] = candidate[index(x, y)] && !reached[index(x, y)];
    }
  }
  return result;
}

TEST_F(QVFloodFillTest, EnclosedAreasEqualAPlainModel) {
  constexpr int32_t w = 50, h = 30;
  struct SCase {
    SRect region;
    int32_t flags;
  } cases[] = {{{0, 0, w, h}, 0}, {{0, 0, w, h}, 0x20}, {{2, 2, 40, 25}, 0}, {{30, 0, 48, 12}, 0x20}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.flags);
    FakeReference canvas(w, h);
    const auto line = DrawShapes(*canvas.layer, w, h);
    auto region = QVVOffscreen::CreateShared();
    region->SetupSingleChannel(w, h, 1);
    std::vector<uint8_t> inside(line.size(), 0), candidate(line.size(), 0);
    for (int32_t y = c.region.top; y < c.region.bottom; ++y) {
      for (int32_t x = c.region.left; x < c.region.right; ++x) {
        PokePixel(*region, x, y, 255, {});
        inside[static_cast<size_t>(y) * w + x] = 1;
      }
    }
    for (size_t i = 0; i < line.size(); ++i) candidate[i] = !line[i];  // kind 1: transparent
    QVFloodFill fill(c.flags, 1);
    ASSERT_EQ(fill.Prepare(canvas, 0), 1);
    QVVOffscreen::Pointer result;
    SRect rect;
    fill.FillEnclosed(result, region, c.region, 0, 0, 0, nullptr, rect);
    SRect area = c.region;
    area.Inflate(1, 1);
    area.Intersect({0, 0, w, h});
    const auto expected = PlainEnclosed(candidate, inside, w, h, area, c.flags != 0);
    ASSERT_EQ(result != nullptr, std::count(expected.begin(), expected.end(), 1) > 0);
    if (result == nullptr) continue;
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        EXPECT_EQ(ReadAlpha(*result, x, y), expected[static_cast<size_t>(y) * w + x] ? 255u : 0u)
            << x << "," << y;
      }
    }
  }
}

TEST_F(QVFloodFillTest, EnclosedRingFillsInsideAndAnOpenShapeNothing) {
  FakeReference canvas(50, 30);
  DrawShapes(*canvas.layer, 50, 30);
  auto region = QVVOffscreen::CreateShared();
  region->SetupSingleChannel(50, 30, 1);
  for (int32_t y = 0; y < 30; ++y) {
    for (int32_t x = 0; x < 50; ++x) PokePixel(*region, x, y, 255, {});
  }
  QVFloodFill fill(0, 1);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillEnclosed(result, region, {0, 0, 50, 30}, 0, 0, 0, nullptr, rect);
  ASSERT_NE(result, nullptr);
  // The rows of the filled area, its columns widened to whole bytes of the mask.
  EXPECT_EQ(rect, (SRect{0, 5, 16, 13}));
  EXPECT_EQ(ReadAlpha(*result, 8, 8), 255u);
  EXPECT_EQ(ReadAlpha(*result, 25, 15), 0u);
}

TEST_F(QVFloodFillTest, DustOfTheSizeGoesAndALongerLineStays) {
  constexpr int32_t w = 40, h = 30;
  FakeReference canvas(w, h);
  auto target = QVVOffscreen::CreateShared();
  target->SetupSingleChannel(w, h, 1);
  // A white drawn area holding a 3 x 3 black speck and a 4 x 1 black line.
  for (int32_t y = 5; y < 25; ++y) {
    for (int32_t x = 5; x < 35; ++x) {
      const bool speck = x >= 10 && x < 13 && y >= 10 && y < 13;
      const bool line = y == 18 && x >= 20 && x < 24;
      Paint(*canvas.layer, x, y, speck || line ? SColour{255, 0, 0, 0} : SColour{255, 255, 255, 255});
      PokePixel(*target, x, y, 255, {});
    }
  }
  QVFloodFill fill(0, 3);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.RemoveDust(result, target, {5, 5, 35, 25}, 3, false, 1, 0, nullptr, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(rect, (SRect{10, 10, 13, 13}));
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const bool speck = x >= 10 && x < 13 && y >= 10 && y < 13;
      EXPECT_EQ(ReadAlpha(*result, x, y), speck ? 255u : 0u) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

// Gap closing written out plainly over flat arrays: the flood through thickened walls, the
// extension back into the thickening, the trimming near openings and the pockets.
struct SGapModel {
  int32_t w, h, g;
  std::vector<uint8_t> candidate;
  std::vector<uint8_t> fill;

  uint8_t& At(std::vector<uint8_t>& v, int32_t x, int32_t y) const {
    return v[static_cast<size_t>(y) * w + x];
  }
  bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  bool Cand(int32_t x, int32_t y) { return Inside(x, y) && At(candidate, x, y); }

  static SRect Bytes(SRect r, int32_t w, int32_t h) {
    r.left &= ~7;
    r.right = ((r.right - 1) & ~7) + 8;
    r.Intersect({0, 0, w, h});
    return r;
  }

  std::vector<uint8_t> Extend(const std::vector<uint8_t>& a, std::vector<uint8_t> out, int32_t n,
                              const SRect& r) {
    const auto in = [&](int32_t x, int32_t y) {
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    };
    auto& av = const_cast<std::vector<uint8_t>&>(a);
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        if (!At(av, x, y)) continue;
        int32_t first = y, last = y;
        if (in(x, y + 1) && !At(av, x, y + 1)) {
          for (int32_t k = 1; k <= n && in(x, y + k) && Cand(x, y + k); ++k)
            At(out, x, y + k) = 1, last = y + k;
        }
        if (in(x, y - 1) && !At(av, x, y - 1)) {
          for (int32_t k = 1; k <= n && in(x, y - k) && Cand(x, y - k); ++k)
            At(out, x, y - k) = 1, first = y - k;
        }
        for (const int32_t s : {1, -1}) {
          if (!in(x + s, y) || At(av, x + s, y)) continue;
          for (int32_t row = first; row <= last; ++row) {
            for (int32_t k = 1; k <= n && in(x + s * k, row) && Cand(x + s * k, row); ++k)
              At(out, x + s * k, row) = 1;
          }
        }
      }
    }
    return out;
  }

  // 0 when the seed cannot be filled; else the fill and the rectangle to write.
  bool Run(SPoint seed, SRect& written) {
    const int32_t hh = g / 2 + 2;
    SRect seedSquare{seed.x - hh, seed.y - hh, seed.x + hh, seed.y + hh};
    seedSquare.Intersect({0, 0, w, h});
    std::vector<uint8_t> barrier(candidate.size(), 0);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (Cand(x, y)) continue;
        At(barrier, x, y) = 1;
        if (!Cand(x - 1, y) && !Cand(x + 1, y) && !Cand(x, y - 1) && !Cand(x, y + 1)) continue;
        for (int32_t v = y - g / 2; v <= y + g - g / 2; ++v) {
          for (int32_t u = x - g / 2; u <= x + g - g / 2; ++u) {
            const bool outline = u == x - g / 2 || u == x + g - g / 2 || v == y - g / 2 || v == y + g - g / 2;
            if (outline && Inside(u, v)) At(barrier, u, v) = 1;
          }
        }
      }
    }
    for (int32_t y = seedSquare.top; y < seedSquare.bottom; ++y) {
      for (int32_t x = seedSquare.left; x < seedSquare.right; ++x) {
        if (Cand(x, y)) At(barrier, x, y) = 0;
      }
    }
    std::vector<uint8_t> open(barrier.size());
    for (size_t i = 0; i < open.size(); ++i) open[i] = !barrier[i];
    fill = PlainFlood(open, w, h, seed, {0, 0, w, h});
    SRect b{w, h, 0, 0};
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (At(fill, x, y))
          b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x + 1), std::max(b.bottom, y + 1)};
      }
    }
    if (b.IsEmpty()) return false;
    b.Inflate(g + 2, g + 2);
    const SRect win = Bytes(b, w, h);
    fill = Extend(fill, fill, g, win);
    if (g > 1) {
      const int32_t r = std::max(1, static_cast<int32_t>(0.35 * g + 0.50000001));
      const int32_t passes = g >= 11 ? r + g / 4 : r;
      const std::vector<uint8_t> grown = fill;
      std::vector<SRect> boxes;
      const auto inWin = [&](int32_t x, int32_t y) {
        return x >= win.left && x < win.right && y >= win.top && y < win.bottom;
      };
      auto& gv = const_cast<std::vector<uint8_t>&>(grown);
      for (int32_t y = win.top; y < win.bottom; ++y) {
        for (int32_t x = win.left; x < win.right; ++x) {
          if (At(gv, x, y) || !Cand(x, y)) continue;
          bool touches = false;
          for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
            touches = touches || (inWin(x + dx, y + dy) && At(gv, x + dx, y + dy));
          }
          if (!touches) continue;
          bool covered = false;
          for (const SRect& o : boxes)
            covered = covered || (x >= o.left && x < o.right && y >= o.top && y < o.bottom);
          if (covered) continue;
          SRect box = Bytes({x - 2 * g, y - 2 * g, x + 2 * g, y + 2 * g}, w, h);
          box.Intersect(win);
          std::vector<uint8_t> current = grown;
          for (int32_t p = 0; p < passes; ++p) {
            std::vector<uint8_t> next = current;
            for (int32_t v = box.top; v < box.bottom; ++v) {
              for (int32_t u = box.left; u < box.right; ++u) {
                if (At(current, u, v) || !Cand(u, v)) continue;
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                  const int32_t s = u + dx, t = v + dy;
                  if (s >= box.left && s < box.right && t >= box.top && t < box.bottom) At(next, s, t) = 0;
                }
              }
            }
            current = next;
          }
          for (int32_t v = box.top; v < box.bottom; ++v) {
            for (int32_t u = box.left; u < box.right; ++u) At(fill, u, v) = At(current, u, v);
          }
          boxes.push_back(box);
        }
      }
      if (g >= 11) fill = Extend(fill, fill, g / 4, win);
    }
    // Pockets.
    SRect pw = win;
    pw.Inflate(4 * g, 4 * g);
    pw = Bytes(pw, w, h);
    std::vector<uint8_t> pocket(candidate.size(), 0);
    for (int32_t y = pw.top; y < pw.bottom; ++y) {
      for (int32_t x = pw.left; x < pw.right; ++x) At(pocket, x, y) = Cand(x, y) && !At(fill, x, y);
    }
    written = win;
    for (int32_t y = pw.top; y < pw.bottom; ++y) {
      for (int32_t x = pw.left; x < pw.right; ++x) {
        if (!At(pocket, x, y)) continue;
        bool touches = false;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
          touches = touches || (Inside(x + dx, y + dy) && At(fill, x + dx, y + dy));
        }
        if (!touches) continue;
        const auto part = PlainFlood(pocket, w, h, {x, y}, pw);
        const int64_t size = std::count(part.begin(), part.end(), 1);
        SRect pb{w, h, 0, 0};
        for (int32_t v = pw.top; v < pw.bottom; ++v) {
          for (int32_t u = pw.left; u < pw.right; ++u) {
            if (!part[static_cast<size_t>(v) * w + u]) continue;
            pb = {std::min(pb.left, u), std::min(pb.top, v), std::max(pb.right, u + 1),
                  std::max(pb.bottom, v + 1)};
            At(pocket, u, v) = 0;
          }
        }
        const bool inner =
            pb.left > pw.left && pb.top > pw.top && pb.right < pw.right && pb.bottom < pw.bottom;
        if (size > 8LL * g * g || !inner) continue;
        for (size_t i = 0; i < part.size(); ++i) fill[i] |= part[i];
        written = {std::min(written.left, pb.left), std::min(written.top, pb.top),
                   std::max(written.right, pb.right), std::max(written.bottom, pb.bottom)};
      }
    }
    return true;
  }
};

// A square ring of one-pixel black line with a break on its right side, across a block edge,
// with a small chamber opening off its inside through a one-pixel door.
std::vector<uint8_t> DrawBrokenRing(QVVOffscreen& layer, int32_t w, int32_t h, int32_t gap) {
  std::vector<uint8_t> line(static_cast<size_t>(w) * h, 0);
  const auto mark = [&](int32_t x, int32_t y) {
    Paint(layer, x, y, {255, 0, 0, 0});
    line[static_cast<size_t>(y) * w + x] = 1;
  };
  const int32_t l = 220, t = 20, r = 290, b = 80;
  for (int32_t x = l; x <= r; ++x) mark(x, t), mark(x, b);
  for (int32_t y = t; y <= b; ++y) {
    mark(l, y);
    if (y < 50 || y >= 50 + gap) mark(r, y);
  }
  // The chamber: 6 x 6 inside, below the ring's top edge, its door at (240, 30).
  for (int32_t x = 234; x <= 241; ++x) mark(x, 30);
  for (int32_t y = 20; y <= 30; ++y) mark(234, y), mark(241, y);
  line[static_cast<size_t>(30) * w + 238] = 0;
  Paint(layer, 238, 30, {0, 255, 255, 255});
  return line;
}

TEST_F(QVFloodFillTest, GapClosingEqualsAPlainModel) {
  constexpr int32_t w = 320, h = 100;
  for (const int32_t g : {1, 3, 10, 11}) {
    for (int32_t gap = 1; gap <= 12; ++gap) {
      SCOPED_TRACE(testing::Message() << "g " << g << ", break " << gap);
      FakeReference canvas(w, h);
      const auto line = DrawBrokenRing(*canvas.layer, w, h, gap);
      QVFloodFill fill(0, 1);
      // Odd breaks read the layer directly, even ones through the composed reference.
      ASSERT_TRUE(Ready(fill, canvas, gap % 2 == 0 ? kFillRenderNoShortcut : 0, g, 0, 0));
      const SPoint seed{260, 60};
      SGapModel model{w, h, g, {}, {}};
      model.candidate.resize(line.size());
      for (size_t i = 0; i < line.size(); ++i) model.candidate[i] = !line[i];
      SRect expectedRect;
      ASSERT_TRUE(model.Run(seed, expectedRect));
      QVVOffscreen::Pointer result;
      SRect rect;
      fill.FillAtPoint(result, seed, rect);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(rect, expectedRect);
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          ASSERT_EQ(ReadAlpha(*result, x, y), model.fill[static_cast<size_t>(y) * w + x] ? 255u : 0u)
              << x << "," << y;
        }
      }
    }
  }
}

bool FilledOutsideTheRing(QVVOffscreen& result) {
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      // The break's own pixels close the ring.
      const bool inside = x > 220 && x <= 290 && y > 20 && y < 80;
      if (!inside && ReadAlpha(result, x, y) != 0) return true;
    }
  }
  return false;
}

TEST_F(QVFloodFillTest, ABreakNarrowerThanTheGapHolds) {
  for (const auto& [g, gap, holds] : std::vector<std::tuple<int32_t, int32_t, bool>>{
           {3, 1, true}, {3, 3, true}, {3, 8, false}, {10, 9, true}, {0, 1, false}, {-3, 1, false}}) {
    FakeReference canvas(320, 100);
    DrawBrokenRing(*canvas.layer, 320, 100, gap);
    QVFloodFill fill(0, 1);
    ASSERT_TRUE(Ready(fill, canvas, 0, g, 0, 0));
    QVVOffscreen::Pointer result;
    SRect rect;
    fill.FillAtPoint(result, {260, 60}, rect);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(FilledOutsideTheRing(*result), !holds) << "g " << g << ", break " << gap;
    EXPECT_EQ(ReadAlpha(*result, 225, 75), 255u);  // the ring's corner is won back
  }
}

// Cutting finds the narrowest crossing of each gap and refills the seed's side up to it: it
// wins back what the trimming pulled out of the gap's mouth, and adds the crossing itself,
// but never spreads beyond the gap.
TEST_F(QVFloodFillTest, CuttingAlongGapsStaysAtTheGap) {
  for (const int32_t g : {3, 5, 10}) {
    for (const int32_t gap : {1, 2, 3, 5}) {
      SCOPED_TRACE(testing::Message() << "g " << g << ", break " << gap);
      std::vector<QVVOffscreen::Pointer> results;
      for (const int32_t flags : {0, kFillFlagCutGaps}) {
        FakeReference canvas(320, 100);
        DrawBrokenRing(*canvas.layer, 320, 100, gap);
        QVFloodFill fill(flags, 1);
        ASSERT_TRUE(Ready(fill, canvas, 0, g, 0, 0));
        QVVOffscreen::Pointer result;
        SRect rect;
        fill.FillAtPoint(result, {260, 60}, rect);
        ASSERT_NE(result, nullptr);
        results.push_back(result);
      }
      for (int32_t y = 0; y < 100; ++y) {
        for (int32_t x = 0; x < 320; ++x) {
          const uint32_t uncut = ReadAlpha(*results[0], x, y), cut = ReadAlpha(*results[1], x, y);
          if (uncut != 0) {
            ASSERT_EQ(cut, 255u) << x << "," << y;
          }
          const bool nearGap = x >= 290 - g && x <= 291 && y >= 49 && y <= 50 + gap;
          if (cut != 0 && uncut == 0) {
            ASSERT_TRUE(nearGap) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST_F(QVFloodFillTest, PocketsUpToTheLimitJoinTheFill) {
  FakeReference canvas(64, 64);
  QVFloodFill fill(0, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 3, 0, 0));
  QVBitmap1Bit::Pointer mask;
  SPoint origin;
  fill.GetFillMask(mask, origin);
  mask->FillRect({0, 30, 64, 31});  // the fill: one row
  // Pockets (window coordinates 0..64): 72 pixels, 73 pixels, and one on the window's border.
  QVBitmap1Bit pockets;
  pockets.Create(64, 64);
  pockets.FillRect({2, 31, 10, 40});   // 8 x 9 = 72, touches the fill
  pockets.FillRect({20, 31, 29, 39});  // 9 x 8 = 72 ...
  pockets.Set(20, 39);                 // ... plus one = 73
  pockets.FillRect({40, 31, 44, 35});  // touches the fill
  pockets.FillRect({44, 31, 45, 64});  // runs to the border
  pockets.FillRect({50, 40, 55, 45});  // far from the fill
  SRect bounds{0, 30, 64, 31};
  ASSERT_EQ(fill.AbsorbPockets(pockets, {0, 0, 64, 64}, 72, bounds), 1);
  for (int32_t y = 31; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      EXPECT_EQ(mask->Get(x, y), x >= 2 && x < 10 && y < 40) << x << "," << y;
    }
  }
  EXPECT_EQ(bounds, (SRect{0, 30, 64, 40}));
}

TEST_F(QVFloodFillTest, FrontierWalksThatNeverPartEnd) {
  // A walled room of scattered walls (#) and fill (F): some of its frontier runs are small
  // closed loops along which the two walks neither part nor meet at each other's start.
  const char* const room[] = {"############", "##..#.FFF#.#", "#..#.....#.#", "#F.#..F#F#.#",
                              "#.#F.#....F#", "#.F..##.F..#", "#...#..F.###", "#F.##F.#...#",
                              "#F..#...#.F#", "#F.#..F.#.##", "##F..#.##F.#", "############"};
  FakeReference canvas(32, 32);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      if (room[y][x] == '#') Paint(*canvas.layer, x + 8, y + 8, {255, 0, 0, 0});
    }
  }
  QVFloodFill fill(kFillFlagCutGaps, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 3, 0, 0));
  ASSERT_EQ(fill.ClassifyBlock(12, 12), 1);
  QVBitmap1Bit::Pointer mask;
  SPoint origin;
  fill.GetFillMask(mask, origin);
  for (int32_t y = 0; y < 12; ++y) {
    for (int32_t x = 0; x < 12; ++x) {
      if (room[y][x] == 'F') mask->Set(x + 8, y + 8);
    }
  }
  SRect window{0, 0, 32, 32};
  std::vector<SGapSegment> segments;
  EXPECT_EQ(fill.FindGapSegments(window, segments), 1);
  EXPECT_EQ(fill.IsCancelled(), 0);
}

TEST_F(QVFloodFillTest, ASeedOnAWallFillsNothingWithGapClosing) {
  FakeReference canvas(320, 100);
  DrawBrokenRing(*canvas.layer, 320, 100, 2);
  QVFloodFill fill(0, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 3, 0, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {220, 40}, rect);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(fill.IsCancelled(), 0);
}

TEST_F(QVFloodFillTest, EnclosedAreasCloseGapsToo) {
  FakeReference canvas(320, 100);
  DrawBrokenRing(*canvas.layer, 320, 100, 2);
  auto region = QVVOffscreen::CreateShared();
  region->SetupSingleChannel(320, 100, 1);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 200; x < 310; ++x) PokePixel(*region, x, y, 255, {});
  }
  for (const auto& [g, filled] : std::vector<std::pair<int32_t, bool>>{{0, false}, {3, true}}) {
    QVFloodFill fill(0, 1);
    ASSERT_EQ(fill.Prepare(canvas, 0), 1);
    QVVOffscreen::Pointer result;
    SRect rect;
    fill.FillEnclosed(result, region, {200, 0, 310, 100}, g, 0, 0, nullptr, rect);
    ASSERT_EQ(result != nullptr, filled) << g;
    if (result != nullptr) {
      EXPECT_EQ(ReadAlpha(*result, 260, 60), 255u);
    }
  }
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVFloodFillTest, RepaintedDustTakesTheSurroundingColour) {
  constexpr int32_t w = 40, h = 30;
  FakeReference canvas(w, h);
  auto target = QVVOffscreen::CreateShared();
  target->SetupSingleChannel(w, h, 1);
  // A drawn area, green on the left and blue on the right, each with a black speck; a speck
  // on the border between them sees more blue than green.
  const SColour green{255, 20, 200, 40}, blue{255, 30, 40, 220}, black{255, 0, 0, 0};
  const auto speck = [](int32_t x, int32_t y) {
    return (x >= 8 && x < 10 && y >= 8 && y < 10) || (x == 28 && y == 15) || (x == 20 && y == 20);
  };
  for (int32_t y = 5; y < 25; ++y) {
    for (int32_t x = 5; x < 35; ++x) {
      Paint(*canvas.layer, x, y, speck(x, y) ? black : x < 20 ? green : blue);
      PokePixel(*target, x, y, 255, {});
    }
  }
  QVFloodFill fill(0, 3);
  ASSERT_EQ(fill.Prepare(canvas, 0), 1);
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.RemoveDust(result, target, {5, 5, 35, 25}, 2, true, 0x21, 0, nullptr, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetPixelFormat(), 0x21);
  QVVOffscreenAccessor read(result.get());
  read.BeginAll(0);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const bool stored = read.MoveTo(x, y) != 0 && read.GetAlpha() != nullptr;
      const uint32_t alpha = stored ? *read.GetAlpha() : 0;
      ASSERT_EQ(alpha, speck(x, y) ? 255u : 0u) << x << "," << y;
      if (!speck(x, y)) continue;
      const SColour& c = x < 20 ? green : blue;
      const uint8_t* p = read.GetPixel();
      EXPECT_EQ((std::vector<int32_t>{p[2], p[1], p[0]}), (std::vector<int32_t>{c.r, c.g, c.b}))
          << x << "," << y;
    }
  }
  // Repainting into a one-channel image marks the specks instead.
  QVFloodFill marks(0, 3);
  ASSERT_EQ(marks.Prepare(canvas, 0), 1);
  marks.RemoveDust(result, target, {5, 5, 35, 25}, 2, true, 1, 0, nullptr, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->GetPixelFormat(), QVVOffscreen::kSingleChannel);
  EXPECT_EQ(ReadAlpha(*result, 28, 15), 255u);
  EXPECT_EQ(ReadAlpha(*result, 27, 15), 0u);
}

TEST_F(QVFloodFillTest, SmoothEdgesGradeTheFillsBorder) {
  FakeReference canvas(40, 20);
  // A grey ramp across white: the fill by white at 40 % takes the near greys and grades the
  // first one it leaves out.
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      const int32_t v = x < 20 ? 255 : 255 - (x - 19) * 40;
      Paint(*canvas.layer, x, y, {255, std::max(v, 0), std::max(v, 0), std::max(v, 0)});
    }
  }
  QVFloodFill fill(kFillFlagSmoothEdges, 0);
  ASSERT_TRUE(Ready(fill, canvas, 0, 0, 40, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {2, 2}, rect);
  ASSERT_NE(result, nullptr);
  // The graded pixels just outside the fill belong to the changed rectangle.
  EXPECT_EQ(rect, (SRect{0, 0, 23, 20}));                       // filled up to x = 21, graded at 22
  const int32_t t = static_cast<int32_t>(fill.GetTolerance());  // 102
  for (int32_t x = 0; x < 40; ++x) {
    const int32_t v = x < 20 ? 255 : std::max(255 - (x - 19) * 40, 0);
    const int32_t distance = 255 - v;
    int32_t expected = 0;
    if (distance <= t) {
      expected = 255;
    } else if (255 - std::max(255 - (x - 20) * 40, 0) <= t) {  // the left neighbour is filled
      expected = std::clamp((t - distance) * 255 / (255 - t) + 255, 0, 255);
    }
    EXPECT_EQ(ReadAlpha(*result, x, 7), static_cast<uint32_t>(expected)) << x;
  }
}

TEST_F(QVFloodFillTest, SmoothEdgesOfAGrownAreaFollowItsSteps) {
  // A stair of black line on white: the area left of it, grown by two pixels, keeps the stair.
  FakeReference canvas(64, 24);
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const bool line = (y < 12 && x == 20) || (y > 12 && x == 30) || (y == 12 && x >= 20 && x <= 30);
      Paint(*canvas.layer, x, y, line ? SColour{255, 0, 0, 0} : SColour{255, 255, 255, 255});
    }
  }
  std::vector<QVVOffscreen::Pointer> results;
  for (const int32_t flags : {0, kFillFlagSmoothEdges, kFillFlagSmoothEdges | kFillFlagKeepSmoothedAlpha}) {
    QVFloodFill fill(flags, 0);
    ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, 2));
    QVVOffscreen::Pointer result;
    SRect rect;
    fill.FillAtPoint(result, {2, 20}, rect);
    ASSERT_NE(result, nullptr);
    results.push_back(result);
  }
  int32_t graded = 0;
  for (int32_t y = 0; y < 24; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t hard = ReadAlpha(*results[0], x, y), smooth = ReadAlpha(*results[1], x, y);
      // Keeping the hard result's alpha keeps it whole; smoothing changes only the stair.
      ASSERT_EQ(ReadAlpha(*results[2], x, y), hard) << x << "," << y;
      if (smooth != hard) {
        ++graded;
        EXPECT_TRUE(smooth > 0 && smooth < 255 && y >= 10 && y <= 12 && x > 20 && x < 33) << x << "," << y;
      }
    }
  }
  EXPECT_GT(graded, 2);
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVFloodFillTest, GapClosingStaysOnASmallerReferenceLayer) {
  // The layer covers canvas (50, 20) to (130, 60) of a 300 x 300 canvas and is empty.
  FakeReference canvas(300, 300, {50, 20}, 80, 40);
  QVFloodFill fill(0, 1);
  ASSERT_TRUE(Ready(fill, canvas, 0, 4, 0, 0));
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, {60, 30}, rect);
  ASSERT_NE(result, nullptr);
  for (int32_t y = 0; y < 100; ++y) {
    for (int32_t x = 0; x < 200; ++x) {
      const bool onLayer = x >= 50 && x < 130 && y >= 20 && y < 60;
      ASSERT_EQ(ReadAlpha(*result, x, y), onLayer ? 255u : 0u) << x << "," << y;
    }
  }
}

TEST_F(QVFloodFillTest, ColourAwareGrowthCreepsIntoTheLine) {
  // White paper left of an anti-aliased black line: 200, 128, 0, then white again.
  FakeReference canvas(30, 10);
  const int32_t row[30] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 200, 128, 0,   0,   128,
                           200, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 30; ++x) Paint(*canvas.layer, x, y, {255, row[x], row[x], row[x]});
  }
  for (const auto& [flags, last] :
       std::vector<std::pair<int32_t, int32_t>>{{kFillFlagColorAwareGrow, 12}, {0, 14}}) {
    QVFloodFill fill(flags, 0);
    ASSERT_TRUE(Ready(fill, canvas, 0, 0, 0, 5));
    QVVOffscreen::Pointer result;
    SRect rect;
    fill.FillAtPoint(result, {2, 2}, rect);
    ASSERT_NE(result, nullptr);
    // The plain growth runs five pixels into the line; the colour-aware one stops at its
    // first darkest pixel.
    for (int32_t x = 0; x < 30; ++x)
      EXPECT_EQ(ReadAlpha(*result, x, 5), x <= last ? 255u : 0u) << flags << ": " << x;
  }
}

}  // namespace
}  // namespace Quivane
