#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gui/tools/QVToolOperation.h"
#include "raster/overlay/tests/OverlayTestDoubles.h"
#include "raster/selection/QVResizableFloatingLayer.h"
#include "raster/selection/tests/SelectionFakes.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

// The selection tests write into mask blocks, which needs the block memory set up.
class QVToolOperationSelectionTest : public SwapMemoryTest {};

TEST(QVToolOperationTest, ArrowKeyOffsetFollowsZoomRotationAndFlips) {
  struct Case {
    int32_t key;
    int32_t step;
    double zoom;
    double rotation;
    int32_t flipH;
    int32_t flipV;
    SPoint expected;
  };
  const Case cases[] = {
      {120, 1, 100, 0, 0, 0, {1, 0}},
      {120, 1, 400, 0, 0, 0, {1, 0}},  // zoomed in the step never shrinks
      {120, 1, 25, 0, 0, 0, {4, 0}},
      {122, 1, 50, 0, 0, 0, {0, 2}},
      {121, 10, 100, 90, 0, 0, {-10, 0}},
      {121, 10, 100, 90, 1, 0, {10, 0}},
      {122, 10, 100, 0, 0, 1, {0, -10}},
      {119, 1, 30, 0, 0, 0, {-3, 0}},  // -3.33 rounds toward -3
      {120, 10, 100, 45, 0, 0, {7, -7}},
      // Rotations outside one turn are brought into range first.
      {121, 10, 100, -270, 0, 0, {-10, 0}},
      {121, 10, 100, 450, 0, 0, {-10, 0}},
      {5, 10, 25, 30, 1, 1, {0, 0}},
  };
  for (const Case& c : cases) {
    auto view = std::make_shared<FakeCanvasView>();
    view->display.scalePercent = c.zoom;
    view->display.rotationDegrees = c.rotation;
    view->display.flipHorizontal = c.flipH;
    view->display.flipVertical = c.flipV;
    EXPECT_EQ(c.expected, QVToolOperation::GetArrowKeyOffset(c.key, c.step, view))
        << c.key << " " << c.step << " " << c.zoom << "% " << c.rotation;
  }
}

TEST(QVToolOperationTest, ABrokenViewRecordGivesABoundedOffset) {
  auto view = std::make_shared<FakeCanvasView>();
  view->display.scalePercent = 0.0;
  EXPECT_EQ((SPoint{2147483647, 0}), QVToolOperation::GetArrowKeyOffset(120, 1, view));
  view->display.scalePercent = 100.0;
  view->display.rotationDegrees = NAN;
  EXPECT_EQ((SPoint{0, 0}), QVToolOperation::GetArrowKeyOffset(120, 1, view));
}

// A canvas whose selection area and floating layer the test sets.
class NudgeCanvas : public FakeCanvas {
 public:
  NudgeCanvas() : FakeCanvas(64, 64, 1) {}
  std::shared_ptr<QVSelectArea> GetSelectArea() const override { return area; }
  std::shared_ptr<QVResizableFloatingLayer> GetFloatingLayer() const override { return floating; }

  std::shared_ptr<QVSelectArea> area;
  std::shared_ptr<QVResizableFloatingLayer> floating;
};

class FakeFloatingLayer : public QVResizableFloatingLayer {
 public:
  SRect MoveBy(const SPoint& offset) override {
    moves.push_back(offset);
    return changed;
  }
  SRect changed;
  std::vector<SPoint> moves;
};

TEST_F(QVToolOperationSelectionTest, MovingTheSelectionRedrawsItsOldAndNewPlace) {
  struct Case {
    SPoint origin;
    SPoint offset;
    SRect expected;
  };
  const Case cases[] = {
      {{0, 0}, {-3, 2}, {7, 10, 20, 22}},
      {{0, 0}, {4, -5}, {10, 5, 24, 20}},
      {{5, 1}, {0, 0}, {15, 11, 25, 21}},
  };
  for (const Case& c : cases) {
    auto canvas = std::make_shared<NudgeCanvas>();
    canvas->area = QVSelectArea::Create(canvas);
    PutValue(*canvas->layer->image, 10, 10, 255);
    PutValue(*canvas->layer->image, 19, 19, 255);
    ASSERT_EQ(1, canvas->area->UpdateBounds());
    canvas->layer->offset = c.origin;
    auto view = std::make_shared<FakeCanvasView>();
    QVToolOperation::MoveSelectionBy(c.offset, view, canvas);
    ASSERT_EQ(1u, view->refreshed.size());
    EXPECT_EQ(c.expected, view->refreshed[0]);
    EXPECT_TRUE(view->rendered.empty());
    EXPECT_EQ((SPoint{c.origin.x + c.offset.x, c.origin.y + c.offset.y}), canvas->layer->offset);
  }
}

TEST_F(QVToolOperationSelectionTest, AnEmptySelectionStillRedraws) {
  auto canvas = std::make_shared<NudgeCanvas>();
  canvas->area = QVSelectArea::Create(canvas);
  auto view = std::make_shared<FakeCanvasView>();
  QVToolOperation::MoveSelectionBy(SPoint{2, -1}, view, canvas);
  ASSERT_EQ(1u, view->refreshed.size());
  EXPECT_EQ((SRect{0, -1, 2, 0}), view->refreshed[0]);
}

TEST(QVToolOperationTest, MovingTheFloatingLayerRendersOnlyAChangedArea) {
  auto canvas = std::make_shared<NudgeCanvas>();
  auto layer = std::make_shared<FakeFloatingLayer>();
  canvas->floating = layer;
  auto view = std::make_shared<FakeCanvasView>();
  layer->changed = SRect{3, 4, 30, 40};
  QVToolOperation::MoveFloatingLayerBy(SPoint{1, 2}, view, canvas);
  layer->changed = SRect{};
  QVToolOperation::MoveFloatingLayerBy(SPoint{0, 0}, view, canvas);
  EXPECT_EQ((std::vector<SPoint>{{1, 2}, {0, 0}}), layer->moves);
  EXPECT_EQ((std::vector<SRect>{{3, 4, 30, 40}, {}}), view->refreshed);
  EXPECT_EQ((std::vector<SRect>{{3, 4, 30, 40}}), view->rendered);
}

TEST(QVToolOperationTest, FindObjectAnswersOnlyTheExactKeyAndNeverInserts) {
  QVToolOperation tool;
  auto stored = std::make_shared<int>(7);
  tool.SetObject(5, stored);
  EXPECT_EQ(nullptr, tool.FindObject(4));
  EXPECT_EQ(nullptr, tool.FindObject(6));
  EXPECT_EQ(stored, tool.FindObject(5));
  // The lookup hands out a copy: the stored pointer gains one owner.
  EXPECT_EQ(2, stored.use_count());
  tool.SetObject(5, std::make_shared<int>(8));
  EXPECT_EQ(1, stored.use_count());
  EXPECT_EQ(8, *std::static_pointer_cast<int>(tool.FindObject(5)));
  EXPECT_EQ(nullptr, tool.FindObject(4));
}

}  // namespace
}  // namespace Quivane
