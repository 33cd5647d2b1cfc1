#include <gtest/gtest.h>

#include <stdexcept>
#include <variant>
#include <vector>

#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/tests/RecordingGraphicContext.h"

namespace Quivane {
namespace {

using SFill = RecordingGraphicContext::SFill;
using SLine = RecordingGraphicContext::SLine;
using Fills = std::vector<SFill>;

SFill Fill(const SRect& rect, uint8_t r, uint8_t g, uint8_t b, uint16_t alpha16) {
  return {rect, r, g, b, alpha16};
}

class QVGraphicContextShapesTest : public ::testing::Test {
 protected:
  // A pixel at (x, y) with an 8-bit alpha, in the test colour.
  SFill Pixel(int32_t x, int32_t y, int alpha8) const {
    return Fill({x, y, x + 1, y + 1}, 10, 20, 30, static_cast<uint16_t>(alpha8 * 257));
  }
  // Each rectangle twice, as the triangles fill them, in the test colour and alpha.
  Fills Twice(const std::vector<SRect>& rects) const {
    Fills fills;
    for (const SRect& r : rects) {
      fills.push_back(Fill(r, 10, 20, 30, 150 * 257));
      fills.push_back(Fill(r, 10, 20, 30, 150 * 257));
    }
    return fills;
  }

  RecordingGraphicContext gc;
  const QVRGBColor colour = QVRGBColor::From8(10, 20, 30);
  const QVChannel alpha = QVChannel::From8(150);
};

TEST_F(QVGraphicContextShapesTest, TrianglesFitTheirRectangles) {
  enum Kind { kUp, kDown, kLeft, kRight };
  struct Case {
    Kind kind;
    SRect rect;
    std::vector<SRect> rows;  // apex first
  };
  const std::vector<Case> cases{
      {kUp, {0, 0, 7, 4}, {{3, 0, 4, 1}, {2, 1, 5, 2}, {1, 2, 6, 3}, {0, 3, 7, 4}}},
      {kUp, {0, 0, 7, 10}, {{3, 3, 4, 4}, {2, 4, 5, 5}, {1, 5, 6, 6}, {0, 6, 7, 7}}},
      {kUp, {10, 20, 16, 23}, {{13, 20, 14, 21}, {12, 21, 15, 22}, {11, 22, 16, 23}}},
      {kDown, {0, 0, 7, 4}, {{3, 3, 4, 4}, {2, 2, 5, 3}, {1, 1, 6, 2}, {0, 0, 7, 1}}},
      {kDown, {0, 0, 7, 10}, {{3, 6, 4, 7}, {2, 5, 5, 6}, {1, 4, 6, 5}, {0, 3, 7, 4}}},
      {kLeft, {0, 0, 4, 7}, {{0, 3, 1, 4}, {1, 2, 2, 5}, {2, 1, 3, 6}, {3, 0, 4, 7}}},
      {kLeft, {0, 0, 10, 7}, {{3, 3, 4, 4}, {4, 2, 5, 5}, {5, 1, 6, 6}, {6, 0, 7, 7}}},
      {kRight, {0, 0, 4, 7}, {{3, 3, 4, 4}, {2, 2, 3, 5}, {1, 1, 2, 6}, {0, 0, 1, 7}}},
      {kRight, {0, 0, 10, 7}, {{6, 3, 7, 4}, {5, 2, 6, 5}, {4, 1, 5, 6}, {3, 0, 4, 7}}},
      // Nothing without width or height.
      {kUp, {3, 0, 3, 9}, {}},
      {kDown, {0, 4, 9, 4}, {}},
      {kLeft, {3, 0, 3, 9}, {}},
      {kRight, {0, 4, 9, 4}, {}},
  };
  for (const Case& c : cases) {
    gc.fills.clear();
    const auto [l, t, r, b] = c.rect;
    switch (c.kind) {
      case kUp:
        gc.FillTriangleUp(l, t, r, b, colour, alpha);
        break;
      case kDown:
        gc.FillTriangleDown(l, t, r, b, colour, alpha);
        break;
      case kLeft:
        gc.FillTriangleLeft(l, t, r, b, colour, alpha);
        break;
      case kRight:
        gc.FillTriangleRight(l, t, r, b, colour, alpha);
        break;
    }
    EXPECT_EQ(Twice(c.rows), gc.fills) << c.kind << " " << l << "," << t << "," << r << "," << b;
  }
}

TEST_F(QVGraphicContextShapesTest, EllipseFillsOneSpanPerRow) {
  struct Case {
    SRect rect;
    std::vector<SRect> spans;
  };
  // Worked out with an independent script of √(rx² − dy² rx² / ry²) per row.
  const std::vector<Case> cases{
      {{0, 0, 7, 5}, {{1, 0, 6, 1}, {0, 1, 7, 2}, {0, 2, 7, 3}, {0, 3, 7, 4}, {1, 4, 6, 5}}},
      {{3, 2, 11, 10},
       {{5, 2, 9, 3},
        {4, 3, 10, 4},
        {3, 4, 11, 5},
        {3, 5, 11, 6},
        {3, 6, 11, 7},
        {3, 7, 11, 8},
        {4, 8, 10, 9},
        {5, 9, 9, 10}}},
      {{0, 5, 4, 5}, {}},
  };
  for (const Case& c : cases) {
    gc.fills.clear();
    gc.FillEllipse(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, colour, alpha);
    Fills expected;
    for (const SRect& span : c.spans) expected.push_back(Fill(span, 10, 20, 30, 150 * 257));
    EXPECT_EQ(expected, gc.fills);
  }
}

TEST_F(QVGraphicContextShapesTest, ShadedEllipseOutlinesEachRowAndShadesTheRowAbove) {
  struct Case {
    bool strong;
    int faces[6];  // rows 1..6: the highlight, then the gradient
  };
  // Mid grey: outline 192 × 128 / 255 = 96, highlight 159; the faces mix 143 above and 112
  // below the middle row with the base, by weights (4 − r) × step / 3 and
  // step − (7 − r) × step / 3 (worked out with an independent script).
  for (const Case& c :
       {Case{true, {159, 138, 133, 128, 122, 117}}, Case{false, {159, 129, 128, 128, 127, 126}}}) {
    gc.fills.clear();
    gc.DrawShadedEllipse(0, 0, 10, 8, false, c.strong, false, QVRGBColor::From8(128, 128, 128),
                         QVRGBColor::From8(1, 2, 3), alpha);
    const auto grey = [](const SRect& r, int g) {
      const auto v = static_cast<uint8_t>(g);
      return Fill(r, v, v, v, 150 * 257);
    };
    const Fills expected{
        grey({3, 0, 7, 1}, 96),         grey({1, 1, 9, 2}, 96),         grey({0, 2, 10, 3}, 96),
        grey({4, 1, 6, 2}, c.faces[0]), grey({0, 3, 10, 4}, 96),        grey({2, 2, 8, 3}, c.faces[1]),
        grey({0, 4, 10, 5}, 96),        grey({1, 3, 9, 4}, c.faces[2]), grey({0, 5, 10, 6}, 96),
        grey({1, 4, 9, 5}, c.faces[3]), grey({1, 6, 9, 7}, 96),         grey({2, 5, 8, 6}, c.faces[4]),
        grey({3, 7, 7, 8}, 96),         grey({4, 6, 6, 7}, c.faces[5])};
    EXPECT_EQ(expected, gc.fills) << c.strong;
  }
}

TEST_F(QVGraphicContextShapesTest, ShadedEllipseDarkensAndTakesTheOutlineColour) {
  const QVRGBColor base = QVRGBColor::From8(200, 100, 50);
  gc.DrawShadedEllipse(0, 0, 10, 8, true, true, true, base, QVRGBColor::From8(1, 2, 3), alpha);
  ASSERT_EQ(14u, gc.fills.size());
  EXPECT_EQ(Fill({3, 0, 7, 1}, 1, 2, 3, 150 * 257), gc.fills[0]);
  // Darkened by 208 / 255, then lightened: (192 × (208 × c / 255) + 63 × 255) / 255.
  const auto highlight = [](int c) { return static_cast<uint8_t>((192 * (208 * c / 255) + 63 * 255) / 255); };
  EXPECT_EQ(Fill({4, 1, 6, 2}, highlight(200), highlight(100), highlight(50), 150 * 257), gc.fills[3]);
  // The middle row (r = half = 4) takes the darkened base itself.
  EXPECT_EQ(Fill({1, 4, 9, 5}, 208 * 200 / 255, 208 * 100 / 255, 208 * 50 / 255, 150 * 257), gc.fills[9]);
}

TEST_F(QVGraphicContextShapesTest, EllipseGlowCoversTheOuterPartOnly) {
  // Worked out with an independent script: (x, y, 16-bit alpha) at full alpha.
  struct Expected {
    int32_t x, y;
    uint16_t alpha16;
  };
  const std::vector<Expected> glow{
      {2, 0, 24576}, {3, 0, 24576}, {4, 0, 23520}, {5, 0, 24576}, {1, 1, 24576}, {2, 1, 19680},
      {3, 1, 13920}, {4, 1, 12000}, {5, 1, 13920}, {6, 1, 19680}, {0, 2, 24576}, {1, 2, 21600},
      {2, 2, 12000}, {6, 2, 12000}, {7, 2, 21600}, {0, 3, 24576}, {1, 3, 17760}, {7, 3, 17760},
      {0, 4, 24576}, {1, 4, 17760}, {7, 4, 17760}, {0, 5, 24576}, {1, 5, 21600}, {2, 5, 12000},
      {6, 5, 12000}, {7, 5, 21600}, {1, 6, 24576}, {2, 6, 19680}, {3, 6, 13920}, {4, 6, 12000},
      {5, 6, 13920}, {6, 6, 19680}, {2, 7, 24576}, {3, 7, 24576}, {4, 7, 23520}, {5, 7, 24576}};
  gc.DrawEllipseGlow(20, 30, 28, 38, colour, QVChannel::From8(255));
  Fills expected;
  for (const Expected& e : glow)
    expected.push_back(Fill({20 + e.x, 30 + e.y, 21 + e.x, 31 + e.y}, 10, 20, 30, e.alpha16));
  EXPECT_EQ(expected, gc.fills);
  // A lower alpha scales at 16 bits: 1000 × 24576 / 65535 = 375.
  gc.fills.clear();
  gc.DrawEllipseGlow(0, 0, 8, 8, colour, QVChannel::From16(1000));
  ASSERT_EQ(glow.size(), gc.fills.size());
  EXPECT_EQ(375, gc.fills[0].alpha16);
}

TEST_F(QVGraphicContextShapesTest, EdgesCoverPixelsByFourSubRows) {
  // Vertical edges at 2.5 and 5 pixels: a half-covered pixel has 127 of 255 on each
  // sub-row, so alpha 4 × 127 × 255 / 1020 = 127.
  gc.FillBetweenEdges(0, 1, {640, 0}, {640, 1024}, {1280, 0}, {1280, 1024}, colour, QVChannel::From8(255));
  EXPECT_EQ((Fills{Pixel(2, 0, 127), Pixel(3, 0, 255), Pixel(4, 0, 255), Pixel(2, 1, 127), Pixel(3, 1, 255),
                   Pixel(4, 1, 255)}),
            gc.fills);
  // A slanted left edge x = Y / 4: sub-rows start at 0, 16, 32, 48, covering
  // 255 + 239 + 223 + 207 = 924 of pixel 0; a right edge at 200 cuts pixel 0 short instead:
  // 200 + 184 + 168 + 152 = 704, alpha 704 × 200 / 1020 = 138.
  gc.fills.clear();
  gc.FillBetweenEdges(0, 0, {0, 0}, {256, 1024}, {512, 0}, {512, 1024}, colour, QVChannel::From8(255));
  gc.FillBetweenEdges(0, 0, {0, 0}, {256, 1024}, {200, 0}, {200, 1024}, colour, QVChannel::From8(200));
  EXPECT_EQ((Fills{Pixel(0, 0, 924 * 255 / 1020), Pixel(1, 0, 255), Pixel(0, 0, 138)}), gc.fills);
  // Left of zero the pixel positions still count from the pixel's own left side.
  gc.fills.clear();
  gc.FillBetweenEdges(3, 3, {-384, 0}, {-384, 1024}, {-128, 0}, {-128, 1024}, colour, QVChannel::From8(255));
  EXPECT_EQ((Fills{Pixel(-2, 3, 127), Pixel(-1, 3, 128)}), gc.fills);
}

TEST_F(QVGraphicContextShapesTest, EdgesDrawNothingWhenHorizontalOrReversed) {
  const QVChannel full = QVChannel::From8(255);
  gc.FillBetweenEdges(0, 3, {0, 5}, {256, 5}, {512, 0}, {512, 1024}, colour, full);
  gc.FillBetweenEdges(0, 3, {0, 0}, {0, 1024}, {512, 7}, {900, 7}, colour, full);
  gc.FillBetweenEdges(3, 2, {0, 0}, {0, 1024}, {512, 0}, {512, 1024}, colour, full);
  // Crossed edges cover nothing.
  gc.FillBetweenEdges(0, 3, {512, 0}, {512, 1024}, {0, 0}, {0, 1024}, colour, full);
  EXPECT_TRUE(gc.fills.empty());
}

TEST_F(QVGraphicContextShapesTest, TickCoverageMatchesTheFixedPointGeometry) {
  struct Expected {
    int32_t x, y;
    int alpha8;
  };
  struct Case {
    SRect rect;
    int alpha8;
    std::vector<Expected> pixels;  // in drawing order: short arm, long arm, lower part
  };
  // Worked out with an independent script of the tick's corners and sub-row coverage.
  const std::vector<Case> cases{
      {{0, 0, 10, 10}, 255, {{2, 5, 98}, {3, 5, 16},  {2, 6, 19},  {3, 6, 192}, {4, 6, 16},  {9, 0, 30},
                             {8, 1, 44}, {9, 1, 66},  {7, 2, 19},  {8, 2, 173}, {6, 3, 4},   {7, 3, 191},
                             {8, 3, 78}, {6, 4, 149}, {7, 4, 206}, {5, 5, 103}, {6, 5, 255}, {7, 5, 78},
                             {4, 6, 62}, {5, 6, 249}, {6, 6, 206}, {3, 7, 117}, {4, 7, 255}, {5, 7, 255},
                             {6, 7, 78}, {3, 8, 7},   {4, 8, 223}, {5, 8, 206}, {4, 9, 88},  {5, 9, 78}}},
      {{4, 2, 12, 10}, 200, {{5, 6, 15},  {6, 6, 63},  {6, 7, 92},   {7, 7, 75},  {11, 2, 23}, {10, 3, 34},
                             {11, 3, 52}, {9, 4, 15},  {10, 4, 136}, {8, 5, 3},   {9, 5, 149}, {10, 5, 61},
                             {8, 6, 117}, {9, 6, 161}, {7, 7, 80},   {8, 7, 200}, {9, 7, 61},  {6, 8, 5},
                             {7, 8, 175}, {8, 8, 161}, {7, 9, 69},   {8, 9, 61}}},
  };
  for (const Case& c : cases) {
    gc.fills.clear();
    gc.DrawTick(c.rect.left, c.rect.top, c.rect.right, c.rect.bottom, colour,
                QVChannel::From8(static_cast<uint8_t>(c.alpha8)));
    Fills expected;
    for (const Expected& e : c.pixels) expected.push_back(Pixel(e.x, e.y, e.alpha8));
    EXPECT_EQ(expected, gc.fills) << c.rect.left;
  }
}

class QVGradientMeshTest : public QVGraphicContextShapesTest {
 protected:
  static SMeshVertex Vertex(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return {x, y, QVRGBColor::From8(r, g, b), QVChannel::From8(a)};
  }
  // Bands from (2, 10) to (6, 4): four lines with colours and alphas a quarter apart.
  const std::vector<SMeshVertex> bandEnds{Vertex(6, 4, 200, 0, 40, 55), Vertex(2, 10, 0, 100, 200, 255)};
  const std::vector<SLine> verticalBands{{{2, 4, 2, 10}, 1, 0, 100, 200, 255 * 257},
                                         {{3, 4, 3, 10}, 1, 50, 75, 160, 205 * 257},
                                         {{4, 4, 4, 10}, 1, 100, 50, 120, 155 * 257},
                                         {{5, 4, 5, 10}, 1, 150, 25, 80, 105 * 257}};
};

TEST_F(QVGradientMeshTest, BandsRunFromTheLowerToTheHigherEnd) {
  gc.DrawGradientMesh(bandEnds, {SMeshPair{0, 1}}, QVGraphicContext::kMeshVerticalBands);
  EXPECT_EQ(verticalBands, gc.lines);
  // Exchanged axes: the ends at rows 2 and 6 give four lines from x 4 to 10.
  gc.lines.clear();
  const std::vector<SMeshVertex> rows{Vertex(4, 6, 200, 0, 40, 55), Vertex(10, 2, 0, 100, 200, 255)};
  gc.DrawGradientMesh(rows, {SMeshPair{1, 0}}, QVGraphicContext::kMeshHorizontalBands);
  std::vector<SLine> expected = verticalBands;
  for (SLine& line : expected) line.ends = {4, line.ends.x1, 10, line.ends.x1};
  EXPECT_EQ(expected, gc.lines);
  EXPECT_TRUE(gc.fills.empty());
}

TEST_F(QVGradientMeshTest, DegenerateAndUnknownMeshesDrawNothing) {
  const std::vector<SMeshVertex> column{Vertex(3, 0, 1, 2, 3, 255), Vertex(3, 9, 4, 5, 6, 255),
                                        Vertex(7, 0, 7, 8, 9, 255)};
  gc.DrawGradientMesh(column, {SMeshPair{0, 1}}, QVGraphicContext::kMeshVerticalBands);
  gc.DrawGradientMesh(column, {SMeshPair{0, 2}}, QVGraphicContext::kMeshHorizontalBands);
  gc.DrawGradientMesh(column, {SMeshTriple{0, 2, 0}}, QVGraphicContext::kMeshTriangles);
  // Unknown modes read no primitive at all, so not even a bad one.
  gc.DrawGradientMesh(column, {SMeshTriple{0, 1, 9}, SMeshPair{5, 5}}, 3);
  gc.DrawGradientMesh(column, {SMeshPair{0, 1}}, -1);
  EXPECT_TRUE(gc.lines.empty());
  EXPECT_TRUE(gc.fills.empty());
}

TEST_F(QVGradientMeshTest, TrianglesInterpolateRowsAndSpans) {
  // Red at the top, green in the middle, blue at the bottom, worked out by hand; the long edge
  // runs down x = 0 (then down x = 4), and each span's colour starts at its left end.
  const std::vector<SMeshVertex> leftLong{Vertex(0, 4, 0, 0, 255, 9), Vertex(0, 0, 255, 0, 0, 9),
                                          Vertex(4, 2, 0, 255, 0, 9)};
  gc.DrawGradientMesh(leftLong, {SMeshTriple{1, 2, 0}}, QVGraphicContext::kMeshTriangles);
  const uint16_t opaque = 65535;
  const Fills expectedLeft{Fill({0, 1, 1, 2}, 191, 0, 63, opaque),  Fill({1, 1, 2, 2}, 159, 63, 31, opaque),
                           Fill({0, 2, 1, 3}, 127, 0, 127, opaque), Fill({1, 2, 2, 3}, 95, 63, 95, opaque),
                           Fill({2, 2, 3, 3}, 63, 127, 63, opaque), Fill({3, 2, 4, 3}, 31, 191, 31, opaque),
                           Fill({0, 3, 1, 4}, 63, 0, 191, opaque),  Fill({1, 3, 2, 4}, 31, 63, 159, opaque)};
  EXPECT_EQ(expectedLeft, gc.fills);

  gc.fills.clear();
  const std::vector<SMeshVertex> rightLong{Vertex(4, 0, 255, 0, 0, 9), Vertex(0, 2, 0, 255, 0, 9),
                                           Vertex(4, 4, 0, 0, 255, 9)};
  gc.DrawGradientMesh(rightLong, {SMeshTriple{2, 0, 1}}, QVGraphicContext::kMeshTriangles);
  const Fills expectedRight{Fill({2, 1, 3, 2}, 127, 127, 0, opaque), Fill({3, 1, 4, 2}, 159, 63, 31, opaque),
                            Fill({0, 2, 1, 3}, 0, 255, 0, opaque),   Fill({1, 2, 2, 3}, 31, 191, 31, opaque),
                            Fill({2, 2, 3, 3}, 63, 127, 63, opaque), Fill({3, 2, 4, 3}, 95, 63, 95, opaque),
                            Fill({2, 3, 3, 4}, 0, 127, 127, opaque), Fill({3, 3, 4, 4}, 31, 63, 159, opaque)};
  EXPECT_EQ(expectedRight, gc.fills);
}

TEST_F(QVGradientMeshTest, BadPrimitiveThrowsAfterWhatWasDrawn) {
  EXPECT_THROW(gc.DrawGradientMesh(bandEnds, {SMeshPair{0, 1}, SMeshTriple{0, 1, 0}, SMeshPair{1, 0}},
                                   QVGraphicContext::kMeshVerticalBands),
               std::bad_variant_access);
  EXPECT_EQ(verticalBands, gc.lines);

  gc.lines.clear();
  try {
    gc.DrawGradientMesh(bandEnds, {SMeshPair{1, 0}, SMeshPair{0, 2}}, QVGraphicContext::kMeshVerticalBands);
    ADD_FAILURE() << "no exception";
  } catch (const std::out_of_range& error) {
    EXPECT_STREQ("invalid vector<T> subscript", error.what());
  }
  EXPECT_EQ(verticalBands, gc.lines);

  const std::vector<SMeshVertex> triangle{Vertex(0, 0, 255, 0, 0, 9), Vertex(4, 2, 0, 255, 0, 9),
                                          Vertex(0, 4, 0, 0, 255, 9)};
  EXPECT_THROW(gc.DrawGradientMesh(triangle, {SMeshTriple{0, 1, 2}, SMeshPair{0, 1}},
                                   QVGraphicContext::kMeshTriangles),
               std::bad_variant_access);
  EXPECT_EQ(8u, gc.fills.size());
  gc.fills.clear();
  EXPECT_THROW(gc.DrawGradientMesh(triangle, {SMeshTriple{0, 3, 2}}, QVGraphicContext::kMeshTriangles),
               std::out_of_range);
  EXPECT_TRUE(gc.fills.empty());
}

}  // namespace
}  // namespace Quivane
