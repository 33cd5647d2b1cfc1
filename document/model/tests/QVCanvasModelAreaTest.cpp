#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "appcore/UnitConversion.h"
#include "document/model/tests/CanvasModelFixture.h"
#include "raster/selection/QVSelectArea.h"

namespace Quivane {
namespace {

using Testing::TestFloatingLayer;

class QVCanvasModelAreaTest : public Testing::CanvasModelTest {
 protected:
  // "name:x,y" of every stored layer but the unnamed root, by name, read by the sqlite3 program.
  std::string StoredOffsets() {
    return Sql(
        "SELECT group_concat(LayerName || ':' || LayerOffsetX || ',' || LayerOffsetY, ' ') FROM "
        "(SELECT * FROM Layer WHERE LayerName <> '' ORDER BY LayerName);");
  }
};

TEST_F(QVCanvasModelAreaTest, AMovedOriginShiftsEveryLayerRoundedAwayFromZero) {
  ink->SetOffset(SPoint{20, 30});
  model->SetCanvasArea(10.5, 3.4, 74.5, 51.4, 3);
  canvas->NotifyModified();
  Save(canvas);
  // Folders keep their place; every other layer moves by (-11, -3).
  EXPECT_EQ(StoredOffsets(), "Group:0,0 Ink:9,27 Paper:-11,-3 Sky:-11,-3 Tone:-11,-3\n");
  // The size is kept in the new unit: 64 x 48 pixels at 72 pixels per inch.
  EXPECT_EQ(canvas->GetWidth().unit, 3);
  EXPECT_DOUBLE_EQ(canvas->GetWidth().value, 64.0 / 72.0);
  EXPECT_DOUBLE_EQ(canvas->GetHeight().value, 48.0 / 72.0);
  EXPECT_EQ(canvas->GetWidthPixels(), 64);
  EXPECT_EQ(Sql("SELECT CanvasUnit FROM Canvas;"), "3\n");
}

TEST_F(QVCanvasModelAreaTest, ALayerWithoutPixelsKeepsItsRasterAtTheCanvasOrigin) {
  QVLayer::Pointer text = QVLayer::Create(canvas);
  text->SetOffset(SPoint{4, 5});
  root->AppendChild(text);
  model->SetCanvasArea(-2.5, 1.5, 61.5, 49.5, 0);
  EXPECT_EQ(text->GetOffset(), (SPoint{7, 3}));
  EXPECT_EQ(text->GetRenderOffscreenOffset(), (SPoint{-7, -3}));
  EXPECT_EQ(paper->GetOffset(), (SPoint{3, -2}));
}

TEST_F(QVCanvasModelAreaTest, AnOriginAtZeroMovesNothing) {
  model->SetCanvasArea(0, 0, 100, 40, 0);
  EXPECT_EQ(canvas->GetWidthPixels(), 100);
  EXPECT_EQ(canvas->GetHeightPixels(), 40);
  EXPECT_EQ(ink->GetOffset(), (SPoint{0, 0}));
  EXPECT_EQ(sky->GetOffset(), (SPoint{0, 0}));
}

TEST_F(QVCanvasModelAreaTest, WithoutCanvasTheResolutionIs300AndNothingHappens) {
  const auto alone = QVCanvasModel::Create(nullptr);
  EXPECT_DOUBLE_EQ(alone->GetResolution(), 300.0);
  EXPECT_EQ(alone->GetSelection(), nullptr);
  SRect bounds{1, 2, 3, 4};
  alone->GetSelectionBounds(bounds);
  EXPECT_EQ(bounds, (SRect{1, 2, 3, 4}));
  alone->SetCanvasArea(1, 1, 5, 5, 0);
  EXPECT_EQ(alone->GetCurrentLayer(), nullptr);
  EXPECT_DOUBLE_EQ(model->GetResolution(), 72.0);
}

TEST_F(QVCanvasModelAreaTest, APendingFloatingLayerGivesTheSelectionBounds) {
  const auto selection = model->GetSelection();
  ASSERT_NE(selection, nullptr);
  SRect bounds{1, 2, 3, 4};
  model->GetSelectionBounds(bounds);
  EXPECT_EQ(bounds, (SRect{1, 2, 3, 4}));
  selection->SelectAll(64, 48);
  model->GetSelectionBounds(bounds);
  EXPECT_EQ(bounds, (SRect{0, 0, 64, 48}));
  auto floating = std::make_shared<TestFloatingLayer>();
  canvas->SetFloatingLayer(floating);
  model->GetSelectionBounds(bounds);
  EXPECT_EQ(bounds, floating->bounds);
}

}  // namespace
}  // namespace Quivane
