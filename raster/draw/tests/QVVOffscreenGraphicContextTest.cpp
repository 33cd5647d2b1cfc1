#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "raster/draw/QVFont.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"
#include "raster/draw/tests/RecordingFontSeam.h"
#include "raster/draw/tests/SoftwareContextTestSupport.h"

namespace Quivane {
namespace {

// Records every line the context draws through its line slot, then draws it.
class LineRecordingContext : public QVVOffscreenGraphicContext {
 public:
  void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, const QVRGBColor& colour,
                const QVChannel& alpha) override {
    lines.push_back({x1, y1, x2, y2});
    widths.push_back(width);
    QVVOffscreenGraphicContext::DrawLine(x1, y1, x2, y2, width, colour, alpha);
  }

  std::vector<SLineSegment> lines;
  std::vector<int32_t> widths;
};

class QVVOffscreenGraphicContextTest : public SoftwareContextTest {
 protected:
  // Draws a little of everything the context can draw.
  void DrawEverything(QVVOffscreenGraphicContext& context) {
    auto image = White(8, 8);
    auto mask = QVVOffscreen::CreateShared();
    mask->SetupSingleChannel(8, 8, 1);
    ASSERT_EQ(1, FillOffscreenRect(*mask, mask->GetBounds(), QVRGBColor(), nullptr));
    context.FillRect(0, 0, 40, 40, ink, opaque);
    context.DrawLine(0, 0, 30, 20, 3, ink, opaque);
    context.DrawSegments({{1, 1, 20, 5}}, {0, 0, 40, 40}, 1, ink, opaque);
    context.DrawLinesD({{1.5, 1.5, 20.5, 5.5}}, {0, 0, 40, 40}, 1, ink, opaque);
    context.DrawCircle(20, 20, 5, ink, opaque);
    context.DrawEllipse(20, 20, 8, 0.5, 30, ink, opaque);
    context.FillPolygon({{2, 2}, {30, 4}, {12, 30}}, ink, opaque, nullptr, 0);
    context.DrawImageToned(3, 3, image, 0, 0, 8, 8, 0, ink, QVChannel::From8(200), opaque);
    context.DrawOffscreen(3, 3, image, 0, 0, 8, 8, opaque, 1);
    context.DrawMaskColour(3, 3, mask, 0, 0, 8, 8, ink, 3);
    context.DrawMask(3, 3, mask, 0, 0, 8, 8, false, ink, opaque);
    context.DrawPolyline({{1, 1}, {9, 4}, {3, 12}}, {0, 0}, true, ink, opaque);
  }

  RecordingFontSeam seam;
};

TEST_F(QVVOffscreenGraphicContextTest, ContextWithoutAClipDrawsNothing) {
  DrawEverything(gc);
  EXPECT_TRUE(Inked().empty());
  gc.SetClipRect({0, 0, kSide, kSide});
  DrawEverything(gc);
  EXPECT_FALSE(Inked().empty());
}

TEST_F(QVVOffscreenGraphicContextTest, AfterFinishingNothingDrawsUntilANewTarget) {
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.FinishTarget();
  EXPECT_EQ(nullptr, gc.GetTarget());
  EXPECT_EQ(nullptr, gc.PrepareTarget());
  DrawEverything(gc);
  EXPECT_TRUE(Inked().empty());
  gc.SetTarget(target);
  gc.FillRect(1, 1, 2, 2, ink, opaque);
  EXPECT_EQ((Pixels{{1, 1}}), Inked());
}

TEST_F(QVVOffscreenGraphicContextTest, NativeSurfaceIsMadeOnceAndDroppedWithTheTarget) {
  auto* surface = static_cast<QVNativeSurface*>(gc.PrepareTarget());
  ASSERT_NE(nullptr, surface);
  EXPECT_EQ(target, surface->GetOffscreen());
  EXPECT_EQ(QVNativeSurface::kFormatARGB32, surface->GetPixelFormat());
  EXPECT_EQ(surface, gc.PrepareTarget());
  // Attaching another target finishes the first: the old surface no longer holds it.
  const long before = target.use_count();
  auto other = White(4, 4);
  gc.SetTarget(other);
  EXPECT_EQ(before - 2, target.use_count());
  auto* next = static_cast<QVNativeSurface*>(gc.PrepareTarget());
  ASSERT_NE(nullptr, next);
  EXPECT_EQ(other, next->GetOffscreen());
  gc.SetTarget(nullptr);
  EXPECT_EQ(nullptr, gc.GetTarget());
  EXPECT_EQ(1, other.use_count());
}

TEST_F(QVVOffscreenGraphicContextTest, AttachingTheAttachedTargetAgainKeepsIt) {
  gc.SetClipRect({0, 0, kSide, kSide});
  ASSERT_NE(nullptr, gc.PrepareTarget());
  gc.SetTarget(gc.GetTarget());
  EXPECT_EQ(target, gc.GetTarget());
  gc.FillRect(2, 3, 3, 4, ink, opaque);
  EXPECT_EQ((Pixels{{2, 3}}), Inked());
}

TEST_F(QVVOffscreenGraphicContextTest, OriginMovesShapesAndKeepsTheClipOnItsPixels) {
  gc.SetClipRect({2, 2, 6, 6});
  gc.SetOrigin({3, 1});
  gc.FillRect(-100, -100, 100, 100, ink, opaque);
  EXPECT_EQ(Rect({2, 2, 6, 6}), Inked());
  SetUp();
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.SetOrigin({3, 1});
  gc.FillRect(0, 0, 2, 2, ink, opaque);
  gc.DrawLine(0, 10, 4, 10, 1, ink, opaque);
  Pixels expected = Rect({3, 1, 5, 3});
  for (int32_t x = 3; x <= 7; ++x) expected.insert({x, 11});
  EXPECT_EQ(expected, Inked());
}

TEST_F(QVVOffscreenGraphicContextTest, FillRectWritesOpaqueOrBlendsAndSkipsAlphaZero) {
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.FillRect(1, 1, 3, 3, ink, opaque);
  gc.FillRect(5, 1, 7, 3, ink, QVChannel::From8(100));
  gc.FillRect(9, 1, 11, 3, ink, QVChannel::From8(0));
  EXPECT_EQ(inkBgr, At(2, 2));
  EXPECT_EQ((SBgr{Blend(255, 150, 100), Blend(255, 90, 100), Blend(255, 30, 100)}), At(6, 2));
  Pixels expected = Rect({1, 1, 3, 3});
  for (const auto& p : Rect({5, 1, 7, 3})) expected.insert(p);
  EXPECT_EQ(expected, Inked());
}

TEST_F(QVVOffscreenGraphicContextTest, LineWidthsAboveFiveDrawAsFiveAndNoneDrawNothing) {
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.DrawLine(4, 9, 50, 30, 5, ink, opaque);
  const Pixels five = Inked();
  SetUp();
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.DrawLine(4, 9, 50, 30, 7, ink, opaque);
  EXPECT_EQ(five, Inked());
  for (const int32_t width : {0, -1}) {
    SetUp();
    gc.SetClipRect({0, 0, kSide, kSide});
    gc.DrawLine(4, 9, 50, 30, width, ink, opaque);
    EXPECT_TRUE(Inked().empty()) << width;
  }
}

TEST_F(QVVOffscreenGraphicContextTest, IntegerSegmentsDrawAsLinesInsideTheirBounds) {
  const std::vector<SLineSegment> segments = {{2, 3, 40, 20}, {50, 5, 10, 60}, {7, 7, 7, 7}};
  for (const SLineSegment& s : segments) {
    gc.SetClipRect({0, 0, kSide, kSide});
    gc.DrawLine(s.x1, s.y1, s.x2, s.y2, 2, ink, opaque);
  }
  const Pixels lines = Inked();
  SetUp();
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.DrawSegments(segments, {0, 0, kSide, kSide}, 2, ink, opaque);
  EXPECT_EQ(lines, Inked());
  SetUp();
  gc.SetClipRect({0, 0, 30, 30});
  gc.DrawSegments(segments, {30, 30, 60, 60}, 2, ink, opaque);  // bounds only touch the clip
  EXPECT_TRUE(Inked().empty());
}

TEST_F(QVVOffscreenGraphicContextTest, CircleOfRadiusZeroBlendsItsCentreFourTimes) {
  gc.SetClipRect({0, 0, kSide, kSide});
  gc.DrawCircle(10, 12, 0, ink, QVChannel::From8(128));
  uint32_t red = 255;
  for (int i = 0; i < 4; ++i) red = Blend(red, 30, 128);
  EXPECT_EQ((Pixels{{10, 12}}), Inked());
  EXPECT_EQ(red, At(10, 12).red);
}

TEST_F(QVVOffscreenGraphicContextTest, CircleOutlineIsSymmetricAndBlendsItsAxisPixelsTwice) {
  gc.SetClipRect({0, 0, kSide, kSide});
  const int32_t cx = 30;
  const int32_t cy = 28;
  const int32_t r = 9;
  gc.DrawCircle(cx, cy, r, ink, QVChannel::From8(128));
  const Pixels inked = Inked();
  ASSERT_GT(inked.size(), 40u);
  const uint32_t once = Blend(255, 30, 128);
  const uint32_t twice = Blend(once, 30, 128);
  for (const auto& [x, y] : inked) {
    const int32_t dx = x - cx;
    const int32_t dy = y - cy;
    EXPECT_LT(std::fabs(std::hypot(dx, dy) - r), 1.0) << x << "," << y;
    for (const auto& mirror :
         {std::make_pair(cx - dx, y), std::make_pair(x, cy - dy), std::make_pair(cx + dy, cy + dx)}) {
      EXPECT_EQ(1u, inked.count(mirror)) << x << "," << y;
    }
    EXPECT_EQ(dx == 0 || dy == 0 ? twice : once, At(x, y).red) << x << "," << y;
  }
}

TEST_F(QVVOffscreenGraphicContextTest, EllipseIsA64GonDrawnThroughTheLineSlot) {
  LineRecordingContext context;
  context.SetTarget(target);
  context.SetClipRect({0, 0, kSide, kSide});
  context.SetOrigin({2, 3});
  const double aspect = 0.6;
  const double angle = 25.0;
  context.DrawEllipse(28, 26, 20, aspect, angle, ink, opaque);
  ASSERT_EQ(64u, context.lines.size());
  const auto round = [](double v) { return static_cast<int32_t>(v < 0 ? v - 0.50000001 : v + 0.50000001); };
  std::vector<SPoint> corners;
  for (int i = 0; i < 64; ++i) {
    const double t = 2 * std::numbers::pi * i / 64;
    const double a = angle * std::numbers::pi / 180;
    corners.push_back({round(28 + 20 * std::cos(t) * std::cos(a) + 20 * aspect * std::sin(t) * std::sin(a)),
                       round(26 + 20 * std::cos(t) * std::sin(a) - 20 * aspect * std::sin(t) * std::cos(a))});
  }
  for (int i = 0; i < 64; ++i) {
    const SPoint from = corners[i];
    const SPoint to = corners[(i + 1) % 64];
    EXPECT_EQ((SLineSegment{from.x, from.y, to.x, to.y}), context.lines[i]) << i;
    EXPECT_EQ(1, context.widths[i]);
  }
  // The chords land moved by the origin.
  EXPECT_EQ(1u, Inked().count({corners[0].x + 2, corners[0].y + 3}));
}

TEST_F(QVVOffscreenGraphicContextTest, PolygonClipOutsideTheContextClipFillsOnlyTheOverlap) {
  for (const SPoint origin : {SPoint{0, 0}, SPoint{4, 4}}) {
    SetUp();
    // The same target pixels whatever the origin: context clip (0, 0, 20, 64), polygon clip
    // (15, 0, 40, 25), square (10, 10)-(30, 30).
    gc.SetOrigin(origin);
    gc.SetClipRect({0 - origin.x, 0 - origin.y, 20 - origin.x, 64 - origin.y});
    const SRect polygonClip{15 - origin.x, 0 - origin.y, 40 - origin.x, 25 - origin.y};
    const std::vector<SPoint> square = {{10 - origin.x, 10 - origin.y},
                                        {30 - origin.x, 10 - origin.y},
                                        {30 - origin.x, 30 - origin.y},
                                        {10 - origin.x, 30 - origin.y}};
    gc.FillPolygon(square, ink, opaque, &polygonClip, 0);
    const Pixels inked = Inked();
    const Pixels overlap = Rect({15, 10, 20, 25});
    EXPECT_TRUE(std::includes(overlap.begin(), overlap.end(), inked.begin(), inked.end())) << origin.x;
    const Pixels inside = Rect({15, 11, 20, 25});
    EXPECT_TRUE(std::includes(inked.begin(), inked.end(), inside.begin(), inside.end())) << origin.x;
  }
}

// The column walk of a sub-pixel segment: in each column (row, when steep) it crosses, the
// pixel under the middle of its part there; an end exactly on a column's left edge adds
// nothing. Computed directly from the line's equation.
SoftwareContextTest::Pixels ModelSubpixel(SPointD a, SPointD b, int32_t width) {
  const bool xMajor = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
  double us = xMajor ? a.x : a.y;
  double vs = xMajor ? a.y : a.x;
  double ue = xMajor ? b.x : b.y;
  double ve = xMajor ? b.y : b.x;
  if (ue < us) {
    std::swap(us, ue);
    std::swap(vs, ve);
  }
  SoftwareContextTest::Pixels pixels;
  const int32_t first = static_cast<int32_t>(std::floor(us));
  const int32_t last = static_cast<int32_t>(std::floor(ue));
  for (int32_t c = first; c <= last; ++c) {
    const double lo = std::max<double>(c, us);
    const double hi = std::min<double>(c + 1, ue);
    if (hi <= lo && c != first) continue;
    const double v = ue == us ? (vs + ve) / 2 : vs + (ve - vs) * ((lo + hi) / 2 - us) / (ue - us);
    const auto across = static_cast<int32_t>(std::floor(v));
    for (int32_t k = -(width - 1) / 2; k <= width / 2; ++k) {
      pixels.insert(xMajor ? std::make_pair(c, across + k) : std::make_pair(across + k, c));
    }
  }
  return pixels;
}

TEST_F(QVVOffscreenGraphicContextTest, SubpixelSegmentsFollowTheColumnWalk) {
  struct Case {
    SLineSegmentD segment;
    int32_t width;
  };
  const Case cases[] = {
      {{1.3, 2.2, 40.7, 19.9}, 1},  {{40.7, 19.9, 1.3, 2.2}, 1},  {{5.6, 1.2, 19.1, 50.8}, 1},
      {{2.0, 3.5, 10.0, 7.5}, 1},   {{3.1, 4.2, 3.9, 4.6}, 1},    {{7.5, 8.25, 7.5, 8.25}, 1},
      {{1.3, 20.2, 50.7, 31.9}, 3}, {{30.2, 2.7, 21.6, 48.1}, 4},
  };
  const SPoint origin{3, -2};
  for (const Case& c : cases) {
    SetUp();
    gc.SetOrigin(origin);
    gc.SetClipRect({-origin.x, -origin.y, kSide - origin.x, kSide - origin.y});
    gc.DrawLinesD({c.segment}, {-10, -10, 100, 100}, c.width, ink, opaque);
    const SLineSegmentD& s = c.segment;
    Pixels expected;
    for (const auto& p :
         ModelSubpixel({s.x1 + origin.x, s.y1 + origin.y}, {s.x2 + origin.x, s.y2 + origin.y}, c.width)) {
      if (p.first >= 0 && p.first < kSide && p.second >= 0 && p.second < kSide) expected.insert(p);
    }
    EXPECT_EQ(expected, Inked()) << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2;
  }
}

TEST_F(QVVOffscreenGraphicContextTest, SubpixelSegmentsOutsideTheClipOrAtAlphaZeroDrawNothing) {
  gc.SetClipRect({0, 0, 20, 20});
  gc.DrawLinesD({{25.5, 1.5, 40.5, 9.5}, {1.5, 1.5, 9.5, 9.5}}, {0, 0, kSide, kSide}, 1, ink,
                QVChannel::From8(0));
  gc.DrawLinesD({{25.5, 1.5, 40.5, 9.5}, {-9.5, -3.5, -1.5, -0.5}}, {0, 0, kSide, kSide}, 5, ink, opaque);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(QVVOffscreenGraphicContextTest, PolylineRoundsItsPointsAndClosesFromThreePoints) {
  LineRecordingContext context;
  context.SetTarget(target);
  context.SetClipRect({0, 0, kSide, kSide});
  context.DrawPolyline({{0.5, 1.49}, {10.2, 2.5}, {4.5, 9.5}}, {2, -5}, true, ink, opaque);
  EXPECT_EQ((std::vector<SLineSegment>{{3, -4, 12, -3}, {12, -3, 7, 5}, {7, 5, 3, -4}}), context.lines);
  EXPECT_EQ((std::vector<int32_t>{1, 1, 1}), context.widths);
  context.lines.clear();
  context.DrawPolyline({{-0.5, 0}, {3, 3}}, {0, 0}, true, ink, opaque);
  EXPECT_EQ((std::vector<SLineSegment>{{-1, 0, 3, 3}}), context.lines);
  context.lines.clear();
  context.DrawPolyline({{1, 1}}, {0, 0}, true, ink, opaque);
  EXPECT_TRUE(context.lines.empty());
}

}  // namespace
}  // namespace Quivane
