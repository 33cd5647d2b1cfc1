#include <gtest/gtest.h>

#include <memory>

#include "raster/OffscreenFill.h"
#include "raster/overlay/QVCursorDraw.h"
#include "raster/overlay/QVRubberBandDraw.h"
#include "raster/overlay/tests/OverlayTestDoubles.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

class QVRubberBandDrawTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    view->bounds = SRect{0, 0, 60, 50};
    band.SetView(view);
  }

  // Every segment drawn into the overlay so far, in order.
  std::vector<SLineSegment> DrawnSegments() const {
    std::vector<SLineSegment> all;
    for (const auto& made : contexts.made) {
      for (const auto& call : made.segments)
        all.insert(all.end(), call.segments.begin(), call.segments.end());
    }
    return all;
  }

  std::shared_ptr<FakeCanvasView> view = std::make_shared<FakeCanvasView>();
  RecordingContextMaker contexts;
  QVRubberBandDraw band{contexts.Maker()};
};

TEST_F(QVRubberBandDrawTest, ViewCoordinatesRoundHalfAwayFromZeroWithTheBias) {
  struct Case {
    double v;
    int32_t expected;
  };
  const Case cases[] = {{-2.5, -3}, {2.5, 3}, {2.4999999, 2}, {2.49999999, 3}, {-2.4999999, -2}, {0.0, 0}};
  for (const Case& c : cases) {
    band.DrawLine(SPointD{c.v, 1.0}, SPointD{1.0, c.v});
    band.Flush(view);
    ASSERT_FALSE(contexts.made.empty());
    EXPECT_EQ((std::vector<SLineSegment>{{c.expected, 1, 1, c.expected}}),
              contexts.made.back().segments.at(0).segments)
        << c.v;
  }
}

TEST_F(QVRubberBandDrawTest, SetViewTakesTheTransformWithItsScrollOffsetAndTheZoom) {
  auto zoomed = std::make_shared<FakeCanvasView>();
  zoomed->bounds = SRect{0, 0, 30, 20};
  zoomed->matrix = SCanvasMatrix{2.0, 0.0, 10.0, 0.0, 2.0, 0.0};
  zoomed->scroll = SPoint{5, -3};
  zoomed->visibleCanvas = SRect{-7, 1, 8, 11};
  zoomed->zoomPercent = 200.0;
  QVRubberBandDraw other{contexts.Maker()};
  other.SetView(zoomed);
  EXPECT_EQ((SRect{-7, 1, 8, 11}), other.GetClipRect());
  EXPECT_DOUBLE_EQ(2.0, other.GetStep());

  other.DrawLine(SPointD{1.0, 1.0}, SPointD{2.0, 3.0});
  other.Flush(zoomed);
  ASSERT_EQ(1u, contexts.made.size());
  const auto& made = contexts.made[0];
  EXPECT_EQ((SRect{0, 0, 30, 20}), made.clip) << "the overlay is as large as the view";
  ASSERT_EQ(1u, made.segments.size());
  const auto& call = made.segments[0];
  EXPECT_EQ((std::vector<SLineSegment>{{17, -1, 19, 3}}), call.segments);
  EXPECT_EQ((SRect{16, -2, 21, 5}), call.bounds) << "the dirty bounds enclosed and grown by one";
  EXPECT_EQ(1, call.width);
  EXPECT_EQ(0, call.red);
  EXPECT_EQ(255, call.alpha);
}

TEST_F(QVRubberBandDrawTest, FlushesWithoutEraseUniteTheirAreas) {
  band.DrawLine(SPointD{10.0, 10.0}, SPointD{20.0, 10.0});
  band.Flush(view);
  band.DrawLine(SPointD{30.0, 30.0}, SPointD{40.0, 30.0});
  band.Flush(view);
  EXPECT_EQ((std::vector<SRect>{{9, 9, 22, 12}, {29, 29, 42, 32}}), view->invalidated);
  EXPECT_EQ((SRect{9, 9, 42, 32}), band.GetDrawnRect());
}

TEST_F(QVRubberBandDrawTest, EraseThenASmallerFlushRepaintsBothAndKeepsTheNewArea) {
  band.DrawLine(SPointD{10.0, 10.0}, SPointD{20.0, 10.0});
  band.Flush(view);
  band.Erase();
  band.DrawLine(SPointD{15.0, 20.0}, SPointD{16.0, 20.0});
  band.Flush(view);
  EXPECT_EQ((std::vector<SRect>{{9, 9, 22, 12}, {9, 9, 22, 22}}), view->invalidated);
  EXPECT_EQ((SRect{14, 19, 18, 22}), band.GetDrawnRect());
}

TEST_F(QVRubberBandDrawTest, HandlesAddTheirMarkers) {
  band.DrawHandle(SPointD{10.2, 10.0}, QVRubberBandDraw::kHollowSquare);
  band.DrawHandle(SPointD{30.0, 20.0}, QVRubberBandDraw::kCross);
  band.DrawHandle(SPointD{5.0, 5.0}, QVRubberBandDraw::kFilledSquare);
  band.Flush(view);
  EXPECT_EQ((std::vector<SLineSegment>{{8, 8, 12, 8},
                                       {12, 8, 12, 12},
                                       {12, 12, 8, 12},
                                       {8, 12, 8, 8},
                                       {27, 20, 33, 20},
                                       {30, 17, 30, 23}}),
            DrawnSegments());
  ASSERT_EQ(2u, contexts.made.size());
  EXPECT_EQ((std::vector<RecordingGraphicContext::SFill>{{{3, 3, 7, 7}, 0, 0, 0, 0xFFFF}}),
            contexts.made[0].fills)
      << "the filled square goes into the overlay at once";
  EXPECT_EQ((SRect{0, 0, 60, 50}), contexts.made[0].clip);
  EXPECT_EQ((std::vector<SRect>{{2, 2, 34, 24}}), view->invalidated);
}

TEST_F(QVRubberBandDrawTest, UnknownHandleKindAddsNothing) {
  band.DrawLine(SPointD{10.0, 10.0}, SPointD{20.0, 10.0});
  band.DrawHandle(SPointD{40.0, 40.0}, 5);
  band.Flush(view);
  EXPECT_EQ((std::vector<SLineSegment>{{10, 10, 20, 10}}), DrawnSegments());
  EXPECT_EQ((std::vector<SRect>{{9, 9, 22, 12}}), view->invalidated);
}

TEST_F(QVRubberBandDrawTest, OutlineStepsJoinTheirEdgesButNotAcrossATipOutline) {
  band.SetTipRadius(2.0);
  const SPointD right{1.0, 0.0};
  band.DrawOutlineStep(SPointD{10.0, 10.0}, right);
  band.DrawOutlineStep(SPointD{20.0, 10.0}, right);
  band.Flush(view);
  // Left edge y - r, right edge y + r for a step along x.
  EXPECT_EQ((std::vector<SLineSegment>{{10, 8, 20, 8}, {10, 12, 20, 12}}), DrawnSegments());

  contexts.made.clear();
  band.DrawTipOutline(SPointD{30.0, 10.0});
  band.DrawOutlineStep(SPointD{40.0, 10.0}, right);
  band.Flush(view);
  const std::vector<SLineSegment> drawn = DrawnSegments();
  const size_t outlinePoints = QVCursorDraw::TraceEllipse(SPointD{0.0, 0.0}, 2.0, 2.0, 0.0, 0.5).size();
  EXPECT_EQ(outlinePoints, drawn.size()) << "the closed tip outline and no edge from the earlier step";
  for (const SLineSegment& s : drawn) {
    EXPECT_LE(28, std::min(s.x1, s.x2));
    EXPECT_GE(32, std::max(s.x1, s.x2));
  }
}

TEST_F(QVRubberBandDrawTest, OnePointPolylineOnlyMarksItsPixel) {
  band.AddPoint(SPointD{5.0, 5.0});
  band.FlushPolyline();
  EXPECT_TRUE(band.GetPoints().empty());
  band.Flush(view);
  EXPECT_TRUE(contexts.made.empty()) << "nothing to draw";
  EXPECT_EQ((std::vector<SRect>{{4, 4, 7, 7}}), view->invalidated);
}

TEST_F(QVRubberBandDrawTest, PolylineJoinsItsPointsInOrder) {
  band.AddPoint(SPointD{1.0, 1.0});
  band.AddPoint(SPointD{5.0, 1.0});
  band.AddPoint(SPointD{5.0, 4.0});
  band.FlushPolyline();
  band.Flush(view);
  EXPECT_EQ((std::vector<SLineSegment>{{1, 1, 5, 1}, {5, 1, 5, 4}}), DrawnSegments());
}

TEST_F(QVRubberBandDrawTest, VevudInvertsTheViewThroughTheOverlay) {
  QVRubberBandDraw pixels{PixelContextMaker()};
  pixels.SetView(view);
  pixels.DrawHandle(SPointD{5.0, 5.0}, QVRubberBandDraw::kFilledSquare);
  pixels.DrawLine(SPointD{10.0, 2.0}, SPointD{14.0, 2.0});
  pixels.Flush(view);

  auto screen = QVVOffscreen::CreateShared();
  screen->SetupFourChannel(60, 50, 1);
  ASSERT_EQ(1, FillOffscreenRect(*screen, SRect{0, 0, 60, 50}, QVRGBColor::From8(255, 255, 255), nullptr));
  ASSERT_EQ(1, FillOffscreenRect(*screen, SRect{0, 0, 60, 3}, QVRGBColor::From8(0, 0, 0), nullptr));
  PixelContext paint(screen);
  pixels.Vevud(paint, SRect{0, 0, 60, 50}, view);

  PixelProbe probe(*screen);
  const auto gray = [&](int32_t x, int32_t y) { return probe.Image(x, y, 1); };
  EXPECT_EQ(85u, gray(3, 3));
  EXPECT_EQ(85u, gray(6, 6));
  EXPECT_EQ(255u, gray(7, 7));
  EXPECT_EQ(170u, gray(10, 2)) << "black under the band";
  EXPECT_EQ(170u, gray(14, 2));
  EXPECT_EQ(0u, gray(15, 2));

  // Erased, the overlay inverts nothing; without a view or an overlay nothing is drawn.
  pixels.Erase();
  pixels.Vevud(paint, SRect{0, 0, 60, 50}, view);
  EXPECT_EQ(85u, gray(3, 3));
  OverlayRecordingContext recorder;
  band.Vevud(recorder, SRect{1, 2, 11, 22}, nullptr);
  EXPECT_TRUE(recorder.maskColours.empty());
  band.Vevud(recorder, SRect{1, 2, 11, 22}, view);
  ASSERT_EQ(1u, recorder.maskColours.size());
  EXPECT_EQ((SPoint{1, 2}), recorder.maskColours[0].at);
  EXPECT_EQ((SPoint{1, 2}), recorder.maskColours[0].source);
  EXPECT_EQ((SSize{10, 20}), recorder.maskColours[0].size);
  EXPECT_EQ(85, recorder.maskColours[0].red);
  EXPECT_EQ(3, recorder.maskColours[0].mode);
  band.Reset();
  band.Vevud(recorder, SRect{1, 2, 11, 22}, view);
  EXPECT_EQ(1u, recorder.maskColours.size());
}

TEST_F(QVRubberBandDrawTest, ClearRepaintsTheDrawnAreaAndTakeDrawnRectHandsItOver) {
  band.DrawLine(SPointD{10.0, 10.0}, SPointD{20.0, 10.0});
  band.Flush(view);
  view->invalidated.clear();
  band.Clear(view);
  EXPECT_EQ((std::vector<SRect>{{9, 9, 22, 12}}), view->invalidated);
  EXPECT_EQ((SRect{}), band.GetDrawnRect());

  band.SetView(view);
  band.DrawLine(SPointD{1.0, 1.0}, SPointD{2.0, 2.0});
  band.Flush(view);
  EXPECT_EQ((SRect{0, 0, 4, 4}), band.TakeDrawnRect());
  EXPECT_EQ((SRect{}), band.GetDrawnRect());
}

TEST_F(QVRubberBandDrawTest, WithoutAnOverlayFlushStillRepaints) {
  QVRubberBandDraw bare{contexts.Maker()};
  bare.DrawLine(SPointD{10.0, 10.0}, SPointD{20.0, 10.0});
  bare.Flush(view);
  EXPECT_TRUE(contexts.made.empty());
  EXPECT_EQ((std::vector<SRect>{{9, 9, 22, 12}}), view->invalidated);
}

}  // namespace
}  // namespace Quivane
