#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/resources/QVPiece.h"
#include "gui/view/QVView.h"
#include "gui/view/ViewValueAccessors.h"
#include "gui/view/tests/RecordingRootView.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {
namespace {

// Counts the values that pass through the view's own set slot and the redraws it asks for.
class SlotCountingView : public QVView {
 public:
  void SetValue(uint32_t key, QVAnyValue& value) override {
    ++sets;
    QVView::SetValue(key, value);
  }
  void InvalidateRect(const SRect& rect) override { redraws.push_back(rect); }
  int sets = 0;
  std::vector<SRect> redraws;
};

class ViewValueAccessorsTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    view = QVView::MakeShared<SlotCountingView>();
    view->Move(SRect{0, 0, 40, 30});
    view->redraws.clear();  // the move's own
  }
  std::shared_ptr<SlotCountingView> view;
};

constexpr uint32_t kKey = 7;

TEST_F(ViewValueAccessorsTest, ColoursCompareByValueAndGoThroughTheViewsSlot) {
  EXPECT_TRUE(SetColorValue(view, kKey, QVRGBColor::From8(1, 2, 3)));
  EXPECT_FALSE(SetColorValue(view, kKey, QVRGBColor::From8(1, 2, 3)));
  EXPECT_TRUE(SetColorValue(view, kKey, QVRGBColor::From8(1, 2, 4)));
  EXPECT_EQ(2, view->sets);
  EXPECT_EQ((std::vector<SRect>{{0, 0, 40, 30}, {0, 0, 40, 30}}), view->redraws);
  QVRGBColor colour;
  EXPECT_TRUE(GetColorValue(view, kKey, colour));
  EXPECT_EQ(4, colour.GetBlue8());

  QVVault::SetInt(view, kKey, 3);
  colour = QVRGBColor::From8(9, 9, 9);
  EXPECT_FALSE(GetColorValue(view, kKey, colour));
  EXPECT_TRUE(colour.IsEqual(QVRGBColor::From8(0, 0, 0)));
}

TEST_F(ViewValueAccessorsTest, PiecesAreEqualWhenTheyShowTheSamePartOfTheSameImage) {
  auto image = QVVOffscreen::CreateShared();
  image->Create(16, 16, 1, QVVOffscreen::kFourChannel);
  EXPECT_TRUE(SetPieceValue(view, kKey, QVPiece(image, SRect{0, 0, 8, 8})));
  EXPECT_FALSE(SetPieceValue(view, kKey, QVPiece(image, SRect{0, 0, 8, 8})));
  EXPECT_TRUE(SetPieceValue(view, kKey, QVPiece(image, SRect{8, 0, 16, 8})));
  QVPiece piece;
  EXPECT_TRUE(GetPieceValue(view, kKey, piece));
  EXPECT_EQ((SRect{8, 0, 16, 8}), piece.GetRect());
  EXPECT_EQ(image, piece.GetImage());
}

TEST_F(ViewValueAccessorsTest, AWeakViewReadsAsAbsentOnceItsViewIsGone) {
  QVView::Pointer other = QVView::Create();
  EXPECT_TRUE(SetWeakViewValue(view, kKey, other));
  EXPECT_FALSE(SetWeakViewValue(view, kKey, other));
  QVView::Pointer out;
  EXPECT_TRUE(GetWeakViewValue(view, kKey, out));
  EXPECT_EQ(other, out);
  out.reset();
  const std::weak_ptr<QVView> watch = other;
  other.reset();
  EXPECT_TRUE(watch.expired()) << "the store keeps no strong reference";
  EXPECT_FALSE(GetWeakViewValue(view, kKey, out));
  EXPECT_EQ(nullptr, out);
}

TEST_F(ViewValueAccessorsTest, ASharedViewKeepsItsViewAlive) {
  QVView::Pointer other = QVView::Create();
  EXPECT_TRUE(SetSharedViewValue(view, kKey, other));
  EXPECT_FALSE(SetSharedViewValue(view, kKey, other));
  const std::weak_ptr<QVView> watch = other;
  other.reset();
  QVView::Pointer out;
  EXPECT_TRUE(GetSharedViewValue(view, kKey, out));
  EXPECT_EQ(watch.lock(), out);
  EXPECT_NE(nullptr, out);
}

TEST_F(ViewValueAccessorsTest, ANullViewStoresNothing) {
  const QVVault::View none;
  EXPECT_FALSE(SetColorValue(none, kKey, QVRGBColor::From8(1, 1, 1)));
  QVPiece piece;
  EXPECT_FALSE(GetPieceValue(none, kKey, piece));
}

}  // namespace
}  // namespace Quivane
