#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

#include "appcore/QVEvent.h"
#include "foundation/QVIdentifierRegistry.h"
#include "raster/OffscreenFill.h"
#include "raster/overlay/CursorWindowMode.h"
#include "raster/overlay/QVCursorDraw.h"
#include "raster/overlay/tests/OverlayTestDoubles.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Line = RecordingGraphicContext::SLine;
using Fill = RecordingGraphicContext::SFill;

SCursorShape Outline(double size, uint32_t extraFlags = 0) {
  SCursorShape shape;
  shape.size = size;
  shape.flags = SCursorShape::kOutline | extraFlags;
  return shape;
}

SCursorShape FlagsOnly(uint32_t flags) {
  SCursorShape shape;
  shape.flags = flags;
  return shape;
}

SRect LineExtent(const std::vector<Line>& lines) {
  SRect extent{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const Line& l : lines) {
    extent.left = std::min({extent.left, l.ends.x1, l.ends.x2});
    extent.top = std::min({extent.top, l.ends.y1, l.ends.y2});
    extent.right = std::max({extent.right, l.ends.x1, l.ends.x2});
    extent.bottom = std::max({extent.bottom, l.ends.y1, l.ends.y2});
  }
  return extent;
}

Line CrossArm(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Line{{x1, y1, x2, y2}, 1, 0, 0, 0, 0xFFFF};
}

class QVCursorDrawTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    QVIdentifierRegistry::Create();
    SetCursorWindowMode(0);
    view->display.scalePercent = 200.0;
  }
  void TearDown() override {
    SetCursorWindowMode(0);
    SwapMemoryTest::TearDown();
  }

  CursorWindowMaker WindowMaker() {
    return [this](CursorWindowPainter painter) {
      auto made = std::make_shared<RecordingCursorWindow>(std::move(painter));
      windows.push_back(made);
      return made;
    };
  }
  // The lines and fills of the latest image build.
  const RecordingContextMaker::SMade& LastBuild() const { return contexts.made.back(); }

  std::shared_ptr<FakeCanvasView> view = std::make_shared<FakeCanvasView>();
  RecordingContextMaker contexts;
  std::vector<std::shared_ptr<RecordingCursorWindow>> windows;
  QVCursorDraw cursor{contexts.Maker(), WindowMaker()};
};

TEST(QVCursorDrawTraceTest, CircleHalvesUntilTheChordsSagLessThanTheTolerance) {
  // Radius 20: chords of 1/8 turn sag 20 (1 - cos 22.5 deg) = 1.52, of 1/16 turn 0.38.
  const std::vector<SPointD> points = QVCursorDraw::TraceEllipse(SPointD{0.5, 0.5}, 20.0, 20.0, 0.0, 0.5);
  ASSERT_EQ(17u, points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    const double theta = 2.0 * std::numbers::pi * static_cast<double>(k) / 16.0;
    EXPECT_NEAR(0.5 + 20.0 * std::cos(theta), points[k].x, 1e-6) << k;
    EXPECT_NEAR(0.5 + 20.0 * std::sin(theta), points[k].y, 1e-6) << k;
  }
}

TEST(QVCursorDrawTraceTest, RefinementStopsWhenTheParameterStepFallsBelowOneTenThousandth) {
  // With no tolerance only the parameter limit ends the halving: pairs 2^-13 apart have
  // their middle within 0.0001 of the start.
  EXPECT_EQ(8193u, QVCursorDraw::TraceEllipse(SPointD{0.0, 0.0}, 100.0, 100.0, 0.0, 0.0).size());
}

TEST(QVCursorDrawTraceTest, AngleTurnsTheFirstAxis) {
  const std::vector<SPointD> points = QVCursorDraw::TraceEllipse(SPointD{0.5, 0.5}, 10.0, 2.0, 90.0, 0.5);
  EXPECT_NEAR(0.5, points.front().x, 1e-9);
  EXPECT_NEAR(10.5, points.front().y, 1e-9);
  EXPECT_EQ(points.front(), points.back());
}

TEST_F(QVCursorDrawTest, OutlineAtDoubleScaleFillsAnImageOneLargerThanItsIntegerBounds) {
  // Size 10 at 200 percent spans -19.5 to 20.5: integer bounds -20 to 21, plus one.
  cursor.Show(view, SPoint{50, 40}, Outline(10.0));
  EXPECT_EQ((SRect{0, 0, 42, 42}), cursor.GetImageBounds());
  const RecordingContextMaker::SMade& build = LastBuild();
  EXPECT_EQ((SRect{0, 0, 42, 42}), build.clip);
  ASSERT_GE(build.lines.size(), 3u);
  // -19.5 and 20.5 moved by 20 round outward to 1 and 41.
  EXPECT_EQ((SRect{1, 1, 41, 41}), LineExtent(build.lines));
  for (size_t i = 0; i < build.lines.size(); ++i) {
    const Line& line = build.lines[i];
    EXPECT_EQ(1, line.width);
    EXPECT_EQ(0, line.red);  // black in view mode
    const Line& next = build.lines[(i + 1) % build.lines.size()];
    EXPECT_EQ(line.ends.x2, next.ends.x1) << "the outline is one closed chain";
    EXPECT_EQ(line.ends.y2, next.ends.y1);
    // Every corner lies on the circle of radius 20 around (20.5, 20.5) to within rounding.
    EXPECT_NEAR(20.0, std::hypot(line.ends.x1 - 20.5, line.ends.y1 - 20.5), 0.75);
  }
  EXPECT_TRUE(build.fills.empty());
}

TEST_F(QVCursorDrawTest, OutlinePointsSnapToA256thGridBeforeRounding) {
  // Radius 10.0001 in view pixels: the leftmost point lands 0.4999 right of the image edge,
  // which the 1/256 grid makes 0.5, so it rounds to 1, not 0.
  cursor.Show(view, SPoint{50, 40}, Outline(10.0001, SCursorShape::kSizeInViewPixels));
  EXPECT_EQ((SRect{0, 0, 22, 22}), cursor.GetImageBounds());
  EXPECT_EQ((SRect{1, 1, 21, 21}), LineExtent(LastBuild().lines));
}

TEST_F(QVCursorDrawTest, AspectScalesTheWidthUnlessFlaggedForTheHeight) {
  cursor.Show(view, SPoint{50, 40}, [] {
    SCursorShape s = Outline(4.0, SCursorShape::kSizeInViewPixels);
    s.aspect = 2.0;
    return s;
  }());
  EXPECT_EQ((SRect{0, 0, 18, 10}), cursor.GetImageBounds());
  SCursorShape tall = Outline(4.0, SCursorShape::kSizeInViewPixels | SCursorShape::kAspectScalesHeight);
  tall.aspect = 2.0;
  cursor.Show(view, SPoint{50, 40}, tall);
  EXPECT_EQ((SRect{0, 0, 10, 18}), cursor.GetImageBounds());
}

TEST_F(QVCursorDrawTest, TinyOutlineGetsTheCrossInATwentyOneSquareImage) {
  // Radius 1.5 spans -1 to 2: a 4 x 4 outline image, moved by (10 - 2, 10 - 2).
  cursor.Show(view, SPoint{50, 40},
              Outline(1.5, SCursorShape::kSizeInViewPixels | SCursorShape::kCrossOnTinyOutline));
  EXPECT_EQ((SRect{0, 0, 21, 21}), cursor.GetImageBounds());
  const std::vector<Line>& lines = LastBuild().lines;
  ASSERT_GE(lines.size(), 4u);
  const std::vector<Line> arms(lines.end() - 4, lines.end());
  EXPECT_EQ((std::vector<Line>{CrossArm(4, 10, 0, 10), CrossArm(16, 10, 20, 10), CrossArm(10, 4, 10, 0),
                               CrossArm(10, 16, 10, 20)}),
            arms);
  const std::vector<Line> outline(lines.begin(), lines.end() - 4);
  EXPECT_EQ((SRect{8, 8, 11, 11}), LineExtent(outline));
  EXPECT_TRUE(LastBuild().fills.empty()) << "no centre dot without its flags";
}

TEST_F(QVCursorDrawTest, TinyOutlineGetsFourDotsInASeventeenSquareImage) {
  cursor.Show(view, SPoint{50, 40},
              Outline(1.5, SCursorShape::kSizeInViewPixels | SCursorShape::kDotsOnTinyOutline));
  EXPECT_EQ((SRect{0, 0, 17, 17}), cursor.GetImageBounds());
  const auto dot = [](int32_t x, int32_t y) { return Fill{{x, y, x + 1, y + 1}, 0, 0, 0, 0xFFFF}; };
  EXPECT_EQ((std::vector<Fill>{dot(0, 8), dot(8, 0), dot(16, 8), dot(8, 16)}), LastBuild().fills);
  EXPECT_EQ((SRect{6, 6, 9, 9}), LineExtent(LastBuild().lines)) << "only the outline, no cross";
}

TEST_F(QVCursorDrawTest, LargeOutlineIsNotTiny) {
  cursor.Show(view, SPoint{50, 40},
              Outline(2.5, SCursorShape::kSizeInViewPixels | SCursorShape::kCrossOnTinyOutline));
  EXPECT_EQ((SRect{0, 0, 6, 6}), cursor.GetImageBounds());
}

TEST_F(QVCursorDrawTest, CentreDotAloneIsOnePixel) {
  cursor.Show(view, SPoint{50, 40}, FlagsOnly(SCursorShape::kCentreDot));
  EXPECT_EQ((SRect{0, 0, 1, 1}), cursor.GetImageBounds());
  EXPECT_EQ((std::vector<Fill>{Fill{{0, 0, 1, 1}, 0, 0, 0, 0xFFFF}}), LastBuild().fills);
  EXPECT_TRUE(LastBuild().lines.empty());
}

TEST_F(QVCursorDrawTest, ImagesOverSixteenHundredPixelsAreDroppedAndShowNothing) {
  // Outline images have even sides: radius 799.5 gives 1600, radius 800 gives 1602.
  cursor.Show(view, SPoint{50, 40}, Outline(799.5, SCursorShape::kSizeInViewPixels));
  EXPECT_EQ((SRect{0, 0, 1600, 1600}), cursor.GetImageBounds());
  const size_t builds = contexts.made.size();
  cursor.Show(view, SPoint{50, 40}, Outline(800.0, SCursorShape::kSizeInViewPixels));
  EXPECT_EQ((SRect{}), cursor.GetImageBounds());
  EXPECT_EQ(builds, contexts.made.size()) << "nothing drawn";
  OverlayRecordingContext paint;
  cursor.OnViewDraw(view, paint);
  EXPECT_TRUE(paint.maskColours.empty());
}

TEST_F(QVCursorDrawTest, PointerMovesWithAnUnchangedShapeRebuildNothing) {
  SCursorShape shape = Outline(10.0);
  shape.shapeReference = std::make_shared<int>(1);
  cursor.Show(view, SPoint{50, 40}, shape);
  ASSERT_EQ(1u, contexts.made.size());
  cursor.Show(view, SPoint{51, 40}, shape);
  cursor.MoveTo(view, SPoint{52, 41});
  SCursorShape nearly = shape;
  nearly.size += 1e-9;
  cursor.Show(view, SPoint{53, 41}, nearly);
  EXPECT_EQ(1u, contexts.made.size());

  struct Change {
    const char* what;
    void (*apply)(SCursorShape&, FakeCanvasView&);
  };
  const Change changes[] = {
      {"size", [](SCursorShape& s, FakeCanvasView&) { s.size += 1e-6; }},
      {"angle", [](SCursorShape& s, FakeCanvasView&) { s.angle += 1.0; }},
      {"aspect", [](SCursorShape& s, FakeCanvasView&) { s.aspect = 0.5; }},
      {"shape", [](SCursorShape& s, FakeCanvasView&) { s.shapeReference = std::make_shared<int>(2); }},
      {"flags", [](SCursorShape& s, FakeCanvasView&) { s.flags |= SCursorShape::kCentreDot; }},
      {"display", [](SCursorShape&, FakeCanvasView& v) { v.display.flipVertical += 1; }},
  };
  for (const Change& c : changes) {
    const size_t before = contexts.made.size();
    c.apply(shape, *view);
    cursor.Show(view, SPoint{50, 40}, shape);
    EXPECT_EQ(before + 1, contexts.made.size()) << c.what;
  }
}

TEST_F(QVCursorDrawTest, WithoutAnOutlineOnlyFlagsAndDisplayCount) {
  SCursorShape shape = FlagsOnly(SCursorShape::kCentreDot);
  cursor.Show(view, SPoint{50, 40}, shape);
  shape.size = 30.0;
  shape.shapeReference = std::make_shared<int>(3);
  cursor.Show(view, SPoint{50, 40}, shape);
  EXPECT_EQ(1u, contexts.made.size());
  cursor.Refresh(view);
  EXPECT_EQ(2u, contexts.made.size()) << "a refresh always rebuilds";
}

TEST_F(QVCursorDrawTest, ViewModeInvalidatesAroundTheCursorAndDrawsItInverting) {
  cursor.Show(view, SPoint{50, 40}, Outline(10.0));
  EXPECT_EQ((std::vector<SRect>{{29, 19, 71, 61}}), view->invalidated);
  EXPECT_FALSE(cursor.IsHidden());

  OverlayRecordingContext paint;
  cursor.OnViewDraw(view, paint);
  ASSERT_EQ(1u, paint.maskColours.size());
  const OverlayRecordingContext::SImageCall& call = paint.maskColours[0];
  EXPECT_EQ((SPoint{29, 19}), call.at);
  EXPECT_EQ((SPoint{0, 0}), call.source);
  EXPECT_EQ((SSize{42, 42}), call.size);
  EXPECT_EQ(85, call.red);
  EXPECT_EQ(3, call.mode);

  view->invalidated.clear();
  cursor.Show(view, SPoint{60, 40}, Outline(10.0));
  EXPECT_EQ((std::vector<SRect>{{29, 19, 71, 61}, {39, 19, 81, 61}}), view->invalidated)
      << "the old place, then the new";
}

TEST_F(QVCursorDrawTest, ViewModeInvertsTheViewPixelsThroughTheImage) {
  QVCursorDraw pixels{PixelContextMaker(), WindowMaker()};
  auto screen = QVVOffscreen::CreateShared();
  screen->SetupFourChannel(100, 80, 1);
  ASSERT_EQ(1, FillOffscreenRect(*screen, SRect{0, 0, 100, 80}, QVRGBColor::From8(255, 255, 255), nullptr));
  ASSERT_EQ(1, FillOffscreenRect(*screen, SRect{7, 5, 8, 6}, QVRGBColor::From8(0, 0, 0), nullptr));
  PixelContext paint(screen);

  pixels.Show(view, SPoint{5, 5}, FlagsOnly(SCursorShape::kCentreDot));
  pixels.OnViewDraw(view, paint);
  pixels.Show(view, SPoint{7, 5}, FlagsOnly(SCursorShape::kCentreDot));
  pixels.OnViewDraw(view, paint);

  PixelProbe probe(*screen);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(85u, probe.Image(5, 5, k)) << "white under the cursor";
    EXPECT_EQ(170u, probe.Image(7, 5, k)) << "black under the cursor";
    EXPECT_EQ(255u, probe.Image(6, 5, k)) << "not covered";
  }
}

TEST_F(QVCursorDrawTest, LeavingTheViewHidesUnlessAskedToStay) {
  cursor.Show(view, SPoint{50, 40}, FlagsOnly(SCursorShape::kCentreDot));
  OverlayRecordingContext paint;
  cursor.OnViewDraw(view, paint);
  view->invalidated.clear();

  cursor.Show(view, SPoint{-5, 3}, FlagsOnly(SCursorShape::kCentreDot));
  EXPECT_TRUE(cursor.IsHidden());
  EXPECT_EQ((std::vector<SRect>{{50, 40, 51, 41}}), view->invalidated) << "the old place only";
  cursor.OnViewDraw(view, paint);
  EXPECT_EQ(1u, paint.maskColours.size());

  view->invalidated.clear();
  cursor.Show(view, SPoint{-5, 3}, FlagsOnly(SCursorShape::kCentreDot | SCursorShape::kShowOutsideView));
  EXPECT_FALSE(cursor.IsHidden());
  EXPECT_EQ((SPoint{-5, 3}), cursor.GetPosition());
  EXPECT_EQ((std::vector<SRect>{{-5, 3, -4, 4}}), view->invalidated);
}

TEST_F(QVCursorDrawTest, OffScreenViewTakesNoCursor) {
  view->onScreen = false;
  cursor.Show(view, SPoint{50, 40}, FlagsOnly(SCursorShape::kCentreDot));
  EXPECT_TRUE(cursor.IsHidden());
  EXPECT_TRUE(view->invalidated.empty());
}

TEST_F(QVCursorDrawTest, HideRepaintsTheWholeViewAndResetForgetsTheShape) {
  cursor.Show(view, SPoint{50, 40}, FlagsOnly(SCursorShape::kCentreDot));
  view->invalidated.clear();
  cursor.Hide(view);
  EXPECT_EQ((std::vector<SRect>{{0, 0, 100, 80}}), view->invalidated);
  EXPECT_TRUE(cursor.IsHidden());
  EXPECT_TRUE(cursor.HasShape());

  cursor.Reset(view);
  EXPECT_FALSE(cursor.HasShape());
  EXPECT_EQ((SRect{}), cursor.GetImageBounds());
  const size_t builds = contexts.made.size();
  cursor.MoveTo(view, SPoint{10, 10});
  EXPECT_EQ(builds, contexts.made.size());
  EXPECT_TRUE(cursor.IsHidden());
}

TEST_F(QVCursorDrawTest, GoneViewChangesNothing) {
  std::weak_ptr<QVViewInterface> gone;
  {
    auto temporary = std::make_shared<FakeCanvasView>();
    gone = temporary;
  }
  cursor.Show(gone, SPoint{5, 5}, FlagsOnly(SCursorShape::kCentreDot));
  cursor.Hide(gone);
  EXPECT_FALSE(cursor.HasShape());
  EXPECT_TRUE(contexts.made.empty());
}

TEST_F(QVCursorDrawTest, DisplayChangeRebuildsAndViewStateEventsFollowTheScreen) {
  cursor.Show(view, SPoint{50, 40}, Outline(10.0));
  ASSERT_EQ(1u, contexts.made.size());
  view->display.scalePercent = 100.0;
  cursor.OnViewEvent(view, QVEvent(CanvasDisplayChangedEvent.GetID()));
  EXPECT_EQ(2u, contexts.made.size());
  EXPECT_EQ((SRect{0, 0, 22, 22}), cursor.GetImageBounds());

  cursor.OnViewEvent(view, QVEvent(ViewTreeStateEvent.GetID()));
  EXPECT_EQ(3u, contexts.made.size()) << "forced rebuild while on screen";

  view->onScreen = false;
  view->invalidated.clear();
  cursor.OnViewEvent(view, QVEvent(ViewPointerStateEvent.GetID()));
  EXPECT_TRUE(cursor.IsHidden());
  EXPECT_EQ((std::vector<SRect>{{0, 0, 100, 80}}), view->invalidated);
}

TEST_F(QVCursorDrawTest, WindowModeMovesTheCursorWindowCentredOnThePointer) {
  SetCursorWindowMode(1);
  cursor.Show(view, SPoint{50, 40}, Outline(10.0));
  ASSERT_EQ(1u, windows.size());
  RecordingCursorWindow& window = *windows[0];
  EXPECT_EQ((std::vector<bool>{true}), window.visibility);
  EXPECT_EQ((std::vector<SSize>{{42, 42}}), window.storedSizes);
  // The pointer (50, 40) is (150, 240) on screen; the 42 x 42 image's centre is (21, 21).
  EXPECT_EQ((std::vector<SRect>{{129, 219, 171, 261}}), window.frames);
  EXPECT_TRUE(view->invalidated.empty());
  EXPECT_EQ(85, LastBuild().lines.front().red) << "drawn in the cursor colour";

  OverlayRecordingContext paint;
  window.painter(paint);
  ASSERT_EQ(1u, paint.copies.size());
  EXPECT_EQ((SPoint{0, 0}), paint.copies[0].at);
  EXPECT_EQ((SSize{42, 42}), paint.copies[0].size);
  EXPECT_EQ(255, paint.copies[0].red);
  EXPECT_EQ(1, paint.copies[0].mode);

  cursor.Show(view, SPoint{60, 40}, Outline(10.0));
  EXPECT_EQ(1u, window.storedSizes.size()) << "same size, stored size kept";
  EXPECT_EQ((SRect{139, 219, 181, 261}), window.frames.back());

  cursor.Show(view, SPoint{-3, 40}, Outline(10.0));
  EXPECT_FALSE(window.visible);

  SetCursorWindowMode(0);
  cursor.Show(view, SPoint{50, 40}, Outline(10.0));
  EXPECT_TRUE(window.closed);
  EXPECT_EQ(1u, windows.size());
  // The window's last paint rectangle is repainted in the view once more: harmless.
  EXPECT_EQ((std::vector<SRect>{{0, 0, 42, 42}, {29, 19, 71, 61}}), view->invalidated) << "back in the view";
}

TEST_F(QVCursorDrawTest, WindowFollowsADisplayChange) {
  SetCursorWindowMode(1);
  cursor.Show(view, SPoint{50, 40}, Outline(10.0));
  RecordingCursorWindow& window = *windows.at(0);
  view->display.scalePercent = 100.0;
  cursor.OnViewEvent(view, QVEvent(CanvasDisplayChangedEvent.GetID()));
  // The frame's centre (150, 240) goes back to the view at (50, 40); the image is 22 x 22.
  EXPECT_EQ((SRect{139, 229, 161, 251}), window.frames.back());
  EXPECT_EQ((SSize{22, 22}), window.storedSizes.back());
}

}  // namespace
}  // namespace Quivane
