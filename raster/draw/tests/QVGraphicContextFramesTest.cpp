#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

using SFill = RecordingGraphicContext::SFill;
using Fills = std::vector<SFill>;

// The expected colours are worked out here from the definitions, not through the colour
// class: a mix gives the weight to its first value, 8-bit channels, truncating division.
int MixRef(int a, int b, int weight) { return (weight * a + (255 - weight) * b) / 255; }

SFill Grey(const SRect& rect, int grey, int alpha8) {
  const auto g = static_cast<uint8_t>(grey);
  return {rect, g, g, g, static_cast<uint16_t>(alpha8 * 257)};
}

// The four fills of a one-pixel frame, in the frame's own order.
Fills FrameFills(const SRect& r, int grey, int alpha8) {
  return {Grey({r.left, r.top, r.right, r.top + 1}, grey, alpha8),
          Grey({r.left, r.top + 1, r.left + 1, r.bottom - 1}, grey, alpha8),
          Grey({r.right - 1, r.top + 1, r.right, r.bottom - 1}, grey, alpha8),
          Grey({r.left, r.bottom - 1, r.right, r.bottom}, grey, alpha8)};
}

void Append(Fills& to, const Fills& more) { to.insert(to.end(), more.begin(), more.end()); }

class QVGraphicContextFramesTest : public ::testing::Test {
 protected:
  RecordingGraphicContext gc;
  // Mid grey: its bevel shades are 159, 143, 112 and 96.
  const QVRGBColor grey = QVRGBColor::From8(128, 128, 128);
  const QVChannel alpha = QVChannel::From8(200);
};

TEST_F(QVGraphicContextFramesTest, ShadedFrameRingsTakeTheShadesByEdge) {
  struct Case {
    bool raised;
    int top, left, right, bottom;
  };
  // Sunken frames swap top with bottom and left with right.
  for (const Case& c : {Case{true, 159, 143, 112, 96}, Case{false, 96, 112, 143, 159}}) {
    gc.fills.clear();
    gc.DrawShadedFrame(0, 0, 5, 4, 2, c.raised, grey, alpha);
    const Fills expected{Grey({0, 0, 4, 1}, c.top, 200),   Grey({0, 1, 1, 4}, c.left, 200),
                         Grey({4, 0, 5, 3}, c.right, 200), Grey({1, 3, 5, 4}, c.bottom, 200),
                         Grey({1, 1, 3, 2}, c.top, 200),   Grey({1, 2, 2, 3}, c.left, 200),
                         Grey({3, 1, 4, 2}, c.right, 200), Grey({2, 2, 4, 3}, c.bottom, 200)};
    EXPECT_EQ(expected, gc.fills) << c.raised;
  }
}

TEST_F(QVGraphicContextFramesTest, ShadedFrameRingPaintsEachEdgePixelOnce) {
  for (const SRect& r : {SRect{0, 0, 2, 2}, SRect{3, -2, 9, 5}, SRect{0, 0, 7, 3}}) {
    gc.fills.clear();
    gc.DrawShadedFrame(r.left, r.top, r.right, r.bottom, 1, true, grey, alpha);
    std::map<std::pair<int32_t, int32_t>, int> painted;
    for (const auto& fill : gc.fills) {
      for (int32_t y = fill.rect.top; y < fill.rect.bottom; ++y) {
        for (int32_t x = fill.rect.left; x < fill.rect.right; ++x) ++painted[{x, y}];
      }
    }
    for (int32_t y = r.top; y < r.bottom; ++y) {
      for (int32_t x = r.left; x < r.right; ++x) {
        const bool edge = x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1;
        const auto found = painted.find({x, y});
        EXPECT_EQ(edge ? 1 : 0, found == painted.end() ? 0 : found->second) << x << "," << y;
      }
    }
  }
}

TEST_F(QVGraphicContextFramesTest, GradientFrameFadesTheShadesRingByRing) {
  struct Case {
    bool strong;
    std::vector<int> weights;  // step × (3 − i) / 3 for rings i = 0, 1, 2
  };
  const int shades[4] = {159, 143, 112, 96};
  for (const Case& c : {Case{true, {255, 170, 85}}, Case{false, {32, 21, 10}}}) {
    gc.fills.clear();
    gc.DrawGradientFrame(0, 0, 8, 8, 3, true, c.strong, grey, alpha);
    ASSERT_EQ(12u, gc.fills.size());
    for (size_t ring = 0; ring < 3; ++ring) {
      for (size_t edge = 0; edge < 4; ++edge) {
        EXPECT_EQ(MixRef(shades[edge], 128, c.weights[ring]), gc.fills[4 * ring + edge].red)
            << c.strong << " ring " << ring << " edge " << edge;
      }
    }
    EXPECT_EQ((SRect{2, 2, 5, 3}), gc.fills[8].rect);
  }
  gc.fills.clear();
  gc.DrawGradientFrame(0, 0, 8, 8, 0, true, true, grey, alpha);
  gc.DrawGradientFrame(0, 0, 8, 8, -2, true, true, grey, alpha);
  EXPECT_TRUE(gc.fills.empty());
}

TEST_F(QVGraphicContextFramesTest, RoundedFrameMovesItsCornersInwards) {
  gc.DrawRoundedFrame(0, 0, 5, 4, grey, alpha);
  const Fills expected{Grey({1, 0, 4, 1}, 128, 200), Grey({0, 1, 1, 3}, 128, 200),
                       Grey({4, 1, 5, 3}, 128, 200), Grey({1, 3, 4, 4}, 128, 200),
                       Grey({1, 1, 2, 2}, 128, 200), Grey({3, 1, 4, 2}, 128, 200),
                       Grey({3, 2, 4, 3}, 128, 200), Grey({1, 2, 2, 3}, 128, 200)};
  EXPECT_EQ(expected, gc.fills);
}

TEST_F(QVGraphicContextFramesTest, EmptyRectanglesDrawNoRoundedFrameOrBevel) {
  for (const SRect& r : {SRect{4, 0, 4, 5}, SRect{0, 3, 5, 3}, SRect{6, 0, 2, 5}, SRect{0, 6, 5, 1}}) {
    gc.DrawRoundedFrame(r.left, r.top, r.right, r.bottom, grey, alpha);
    gc.DrawBevel(r.left, r.top, r.right, r.bottom, true, true, true, true, grey, alpha);
    gc.DrawBevel(r.left, r.top, r.right, r.bottom, false, false, true, false, grey, alpha);
  }
  EXPECT_TRUE(gc.fills.empty());
}

// The outline of a bevel over (0, 0, right, bottom) in the bottom shadow of mid grey.
Fills BevelOutline(int32_t right, int32_t bottom) {
  return {Grey({1, 0, right - 1, 1}, 96, 200),
          Grey({0, 1, 1, bottom - 1}, 96, 200),
          Grey({right - 1, 1, right, bottom - 1}, 96, 200),
          Grey({1, bottom - 1, right - 1, bottom}, 96, 200),
          Grey({1, 1, 2, 2}, 96, 200),
          Grey({right - 2, 1, right - 1, 2}, 96, 200),
          Grey({right - 2, bottom - 2, right - 1, bottom - 1}, 96, 200),
          Grey({1, bottom - 2, 2, bottom - 1}, 96, 200)};
}

TEST_F(QVGraphicContextFramesTest, StrongBevelWeightsDivideByTheCallersEdges) {
  // 12 pixels across (or down): after the highlight the gradient runs over 2..10 with its
  // middle at 6; the weights are 255 × 4 / 6 = 170, 127, 85, 42, 0, then 42, 85, 127, 170.
  const int light = (192 * 128 + 63 * 255) / 255;
  const int upper = (224 * 128 + 31 * 255) / 255;
  const int lower = (224 * 128) / 255;
  const int firstWeights[5] = {170, 127, 85, 42, 0};
  const int secondWeights[4] = {42, 85, 127, 170};
  for (const bool vertical : {false, true}) {
    gc.fills.clear();
    const int32_t right = vertical ? 8 : 12;
    const int32_t bottom = vertical ? 12 : 8;
    gc.DrawBevel(0, 0, right, bottom, false, false, true, vertical, grey, alpha);
    Fills expected = BevelOutline(right, bottom);
    const auto across = [vertical](int32_t along, int32_t from, int32_t to) {
      return vertical ? SRect{from, along, to, along + 1} : SRect{along, from, along + 1, to};
    };
    if (vertical) {
      Append(expected, {Grey({2, 1, 6, 2}, light, 200), Grey({1, 2, 2, 10}, light, 200),
                        Grey({6, 2, 7, 10}, light, 200)});
    } else {
      Append(expected, {Grey({2, 1, 10, 2}, light, 200), Grey({1, 2, 2, 6}, light, 200),
                        Grey({2, 6, 10, 7}, light, 200)});
    }
    for (int32_t i = 0; i < 5; ++i) {
      expected.push_back(Grey(across(2 + i, 2, 6), MixRef(upper, 128, firstWeights[i]), 200));
    }
    for (int32_t i = 0; i < 4; ++i) {
      expected.push_back(Grey(across(7 + i, 2, 6), MixRef(lower, 128, secondWeights[i]), 200));
    }
    EXPECT_EQ(expected, gc.fills) << vertical;
  }
}

TEST_F(QVGraphicContextFramesTest, NarrowSoftBevelDrawsOneShortenedBaseColumn) {
  gc.DrawBevel(0, 0, 2, 5, false, false, false, false, grey, alpha);
  Fills expected = BevelOutline(2, 5);
  expected.push_back(Grey({1, 2, 2, 3}, 128, 200));
  EXPECT_EQ(expected, gc.fills);
}

TEST_F(QVGraphicContextFramesTest, PressedInsetBevelDarkensAndShadesInside) {
  // Pressed: around D = 224 × 128 / 255 the ends are 224 × D / 255 and (224 × D + 31 × 255) / 255.
  const int dark = (224 * 128) / 255;
  const int upper = (224 * dark) / 255;
  const int lower = (224 * dark + 31 * 255) / 255;
  gc.DrawBevel(0, 0, 6, 6, true, true, true, false, grey, alpha);
  Fills expected = BevelOutline(6, 6);
  // No highlight: middle at 3, weights 2 × 255 / 3, 255 / 3, 0 and 255 / 3; the outer
  // columns stop a pixel short of both ends.
  Append(expected,
         {Grey({1, 2, 2, 4}, MixRef(upper, dark, 170), 200), Grey({2, 1, 3, 5}, MixRef(upper, dark, 85), 200),
          Grey({3, 1, 4, 5}, dark, 200), Grey({4, 2, 5, 4}, MixRef(lower, dark, 85), 200)});
  Append(expected, FrameFills({1, 1, 5, 5}, 0, 48));
  Append(expected, FrameFills({2, 2, 4, 4}, 0, 32));
  Append(expected, FrameFills({3, 3, 3, 3}, 0, 16));
  EXPECT_EQ(expected, gc.fills);
}

TEST_F(QVGraphicContextFramesTest, GradientBoxFramesAndFillsWholeColumns) {
  struct Case {
    bool pressed;
    int upper, middle, lower;
  };
  const int dark = 112;  // the right shadow of mid grey
  for (const Case& c :
       {Case{false, 143, 128, 112}, Case{true, 224 * dark / 255, dark, (224 * dark + 31 * 255) / 255}}) {
    gc.fills.clear();
    gc.DrawGradientBox(0, 0, 8, 5, c.pressed, true, false, grey, alpha);
    Fills expected = FrameFills({0, 0, 8, 5}, 96, 200);
    // Middle at 4: weights (4 − x) × 255 / 4 and (x − 4) × 255 / 4.
    const int firstWeights[4] = {191, 127, 63, 0};
    for (int32_t x = 1; x <= 4; ++x) {
      expected.push_back(Grey({x, 1, x + 1, 4}, MixRef(c.upper, c.middle, firstWeights[x - 1]), 200));
    }
    expected.push_back(Grey({5, 1, 6, 4}, MixRef(c.lower, c.middle, 63), 200));
    expected.push_back(Grey({6, 1, 7, 4}, MixRef(c.lower, c.middle, 127), 200));
    EXPECT_EQ(expected, gc.fills) << c.pressed;
  }
}

TEST_F(QVGraphicContextFramesTest, SoftFrameRingAlphasAreFractionsAtSixteenBits) {
  struct Case {
    QVChannel alpha;
    uint16_t expected[4];
  };
  // a16 × K / 65535 for K = 12288, 24576, 16384, 8192.
  for (const Case& c : {Case{QVChannel::From8(255), {12288, 24576, 16384, 8192}},
                        Case{QVChannel::From16(1000), {187, 375, 250, 125}}}) {
    gc.fills.clear();
    gc.DrawSoftFrame(0, 0, 10, 8, grey, c.alpha);
    ASSERT_EQ(16u, gc.fills.size());
    for (int32_t ring = 0; ring < 4; ++ring) {
      const SRect r{ring, ring, 10 - ring, 8 - ring};
      Fills expected = FrameFills(r, 128, 0);
      for (auto& fill : expected) fill.alpha16 = c.expected[ring];
      EXPECT_EQ(expected, Fills(gc.fills.begin() + 4 * ring, gc.fills.begin() + 4 * ring + 4)) << ring;
    }
  }
}

TEST_F(QVGraphicContextFramesTest, SoftRoundedFrameLeavesTheOuterCornersOut) {
  gc.DrawSoftRoundedFrame(0, 0, 10, 8, grey, QVChannel::From8(255));
  ASSERT_EQ(28u, gc.fills.size());
  Fills outer;
  for (const SRect& strip : {SRect{1, 0, 9, 1}, SRect{1, 7, 9, 8}, SRect{0, 1, 1, 7}, SRect{9, 1, 10, 7}}) {
    Append(outer, FrameFills(strip, 128, 0));
  }
  for (auto& fill : outer) fill.alpha16 = 12288;
  EXPECT_EQ(outer, Fills(gc.fills.begin(), gc.fills.begin() + 16));
  const Fills inner(gc.fills.begin() + 16, gc.fills.end());
  gc.fills.clear();
  gc.DrawSoftFrame(0, 0, 10, 8, grey, QVChannel::From8(255));
  EXPECT_EQ(Fills(gc.fills.begin() + 4, gc.fills.end()), inner);
  for (const auto& fill : outer) {
    for (const SPoint corner : {SPoint{0, 0}, SPoint{9, 0}, SPoint{0, 7}, SPoint{9, 7}}) {
      const bool inside = corner.x >= fill.rect.left && corner.x < fill.rect.right &&
                          corner.y >= fill.rect.top && corner.y < fill.rect.bottom;
      EXPECT_FALSE(inside) << corner.x << "," << corner.y;
    }
  }
}

}  // namespace
}  // namespace Quivane
