#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "VectorTestSupport.h"
#include "raster/SAffineMatrix.h"
#include "vector/QVVectorObjectList.h"

namespace Quivane {
namespace {

// A straight stroke of width 10 (outline half width 5).
QVVectorStroke* Wide(TestVectorOwner& owner, std::initializer_list<SPointD> points, uint32_t flags = 0) {
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight | flags);
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(10);
  AddPoints(*stroke, points);
  return stroke;
}

// Nodes (0, 0), (20, 0) and one 20 units on, turned by `degrees` (positive: to the right,
// y growing downwards).
QVVectorStroke* Turn(TestVectorOwner& owner, double degrees, uint32_t flags = 0) {
  const double r = degrees * std::numbers::pi / 180;
  return Wide(owner, {{0, 0}, {20, 0}, {20 + 20 * std::cos(r), 20 * std::sin(r)}}, flags);
}

TEST(QVVectorCornerTipTest, ARightAngleGetsItsOuterMiterCorner) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = Turn(owner, 90);
  QVVectorCurve* middle = stroke->GetFirstCurve()->next;
  middle->flags |= QVVectorCurve::kTipWanted;
  stroke->UpdateCornerTips();
  ASSERT_NE(middle->flags & QVVectorCurve::kTipValid, 0u);
  EXPECT_NE(middle->flags & QVVectorCurve::kCorner, 0u);
  // The outline edges meet at (25, -5): 5 beyond the node across both lines.
  EXPECT_NEAR(middle->tipLength, std::sqrt(50.0), 1e-5);
  EXPECT_NEAR(middle->tipDirectionX, std::sqrt(0.5), 1e-6);
  EXPECT_NEAR(middle->tipDirectionY, -std::sqrt(0.5), 1e-6);
  // A turn to the left points the other way.
  QVVectorStroke* left = Turn(owner, -90);
  left->GetFirstCurve()->next->flags |= QVVectorCurve::kTipWanted;
  left->UpdateCornerTips();
  EXPECT_NEAR(left->GetFirstCurve()->next->tipDirectionY, std::sqrt(0.5), 1e-6);
  // Nodes that ask for no tip lose theirs; the first node has no predecessor.
  QVVectorCurve* first = stroke->GetFirstCurve();
  first->flags |= QVVectorCurve::kTipValid;
  middle->flags &= ~QVVectorCurve::kTipWanted;
  stroke->UpdateCornerTips();
  EXPECT_EQ(middle->flags & QVVectorCurve::kTipValid, 0u);
  EXPECT_EQ(first->flags & QVVectorCurve::kTipValid, 0u);
}

TEST(QVVectorCornerTipTest, GentleTurnsInCornerModeNeedTheWish) {
  const struct {
    double degrees;
    uint32_t nodeFlags;
    bool tipped;
  } cases[] = {{20, QVVectorCurve::kCorner, false},
               {20, QVVectorCurve::kCorner | QVVectorCurve::kTipWanted, true},
               {5, QVVectorCurve::kCorner | QVVectorCurve::kTipWanted, false},
               {45, QVVectorCurve::kCorner, true},
               {45, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " " << c.nodeFlags);
    TestVectorOwner owner;
    QVVectorStroke* stroke = Turn(owner, c.degrees, QVVectorObject::kCornerMode);
    QVVectorCurve* middle = stroke->GetFirstCurve()->next;
    middle->flags |= c.nodeFlags;
    stroke->UpdateCornerTips();
    EXPECT_EQ((middle->flags & QVVectorCurve::kTipValid) != 0, c.tipped);
    if (c.tipped) {
      // The miter of a turn by a: half width / cos(a / 2) along the outer bisector.
      const double half = c.degrees * std::numbers::pi / 360;
      EXPECT_NEAR(middle->tipLength, 5 / std::cos(half), 1e-4);
      EXPECT_NEAR(std::atan2(middle->tipDirectionY, middle->tipDirectionX), half - std::numbers::pi / 2,
                  1e-5);
    }
  }
}

TEST(QVVectorCornerTipTest, FillsKeepTheirNodesAndTransformsRecomputeTips) {
  TestVectorOwner owner;
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kStraight);
  AddPoints(*fill, {{0, 0}, {20, 0}, {20, 20}});
  fill->GetFirstCurve()->next->flags |= QVVectorCurve::kTipValid;
  fill->UpdateCornerTips();
  EXPECT_EQ(fill->GetFirstCurve()->next->flags, QVVectorCurve::kTipValid);

  auto list = QVVectorObjectList::CreateEmpty(nullptr, owner.GetMemoryManager().GetStrokePool());
  QVVectorObject* stroke = list->CreateObject(&owner, QVVectorObject::kStroke | QVVectorObject::kStraight);
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(10);
  AddPoints(*stroke, {{0.5, 0.5}, {20.5, 0.5}, {20.5, 20.5}});
  QVVectorCurve* middle = stroke->GetFirstCurve()->next;
  middle->flags |= QVVectorCurve::kTipWanted;
  SAffineMatrix turn;
  turn.Rotate(90);
  SRect changed;
  list->TransformObjects(turn, 1, false, false, false, nullptr, changed);
  ASSERT_NE(middle->flags & QVVectorCurve::kTipValid, 0u);
  // The tip turned with the line: it points away from both neighbours.
  const SPointD toFirst{stroke->GetFirstCurve()->x - middle->x, stroke->GetFirstCurve()->y - middle->y};
  const SPointD toLast{stroke->GetLastCurve()->x - middle->x, stroke->GetLastCurve()->y - middle->y};
  EXPECT_LT(middle->tipDirectionX * toFirst.x + middle->tipDirectionY * toFirst.y, 0);
  EXPECT_LT(middle->tipDirectionX * toLast.x + middle->tipDirectionY * toLast.y, 0);
}

TEST(QVVectorCornerTipTest, SelectedInnerNodesBecomeCornersOrSmooth) {
  TestVectorOwner owner;
  QVVectorStroke* quad = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*quad, {{0, 0}, {20, 10}, {40, 0}, {60, 0}});
  QVVectorCurve* first = quad->GetFirstCurve();
  QVVectorCurve* second = first->next;
  QVVectorCurve* third = second->next;
  first->SetControlPoint({10, 20}, 0);
  second->SetControlPoint({30, 20}, 0);
  second->flags |= QVVectorCurve::kCorner | QVVectorCurve::kTipWanted;
  second->SetSelectionBits(QVVectorCurve::kSelected, true);
  first->SetSelectionBits(QVVectorCurve::kSelected, true);  // an end: never changed
  SRect changed;
  QVVectorObject* object = quad;
  QVVectorObject::ApplyCornerState(object, false, changed);
  // Between the incoming handle (10, 20) and the outgoing one (30, 20).
  EXPECT_EQ(second->x, 20);
  EXPECT_EQ(second->y, 20);
  EXPECT_EQ(second->flags & (QVVectorCurve::kCorner | QVVectorCurve::kTipWanted), 0u);
  EXPECT_EQ(second->GetSelection(), QVVectorCurve::kPointSelected);
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(quad->GetBounds(), changed);
  // The segment after the second node is selected: the third node becomes a corner.
  second->SetSelectionBits(QVVectorCurve::kPointSelected, false);
  second->SetSelectionBits(QVVectorCurve::kSegmentSelected, true);
  QVVectorObject::ApplyCornerState(object, true, changed);
  EXPECT_NE(third->flags & QVVectorCurve::kCorner, 0u);
  EXPECT_EQ(second->flags & QVVectorCurve::kCorner, 0u);
}

}  // namespace
}  // namespace Quivane
