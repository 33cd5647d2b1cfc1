#include <gtest/gtest.h>

#include "VectorTestSupport.h"

namespace Quivane {
namespace {

QVVectorFill* Square(TestVectorOwner& owner, bool clockwise) {
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kStraight);
  if (clockwise) {
    AddPoints(*fill, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  } else {
    AddPoints(*fill, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  }
  SRect changed;
  fill->UpdateBounds(changed);
  return fill;
}

TEST(QVVectorObjectTest, ContainsPointTestsJustPastTheStoredCoordinates) {
  TestVectorOwner owner;
  const QVVectorFill* fill = Square(owner, true);
  struct SCase {
    SPointD point;
    bool inside;
  };
  const SCase cases[] = {{{5, 5}, true},  {{0, 5}, true},   {{5, 10}, true},  {{10, 5}, false},
                         {{5, 0}, false}, {{-1, 5}, false}, {{20, 5}, false}, {{9.9, 0.1}, true}};
  for (const SCase& c : cases)
    EXPECT_EQ(fill->ContainsPoint(c.point), c.inside) << c.point.x << "," << c.point.y;
  EXPECT_TRUE(fill->HitTest({5, 5}, 0));
  // An open path contains nothing.
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  SRect changed;
  stroke->UpdateBounds(changed);
  EXPECT_FALSE(stroke->ContainsPoint({5, 5}));
}

TEST(QVVectorObjectTest, SignedAreaAndLength) {
  TestVectorOwner owner;
  EXPECT_DOUBLE_EQ(Square(owner, true)->GetDoubleSignedArea(), 200);
  EXPECT_DOUBLE_EQ(Square(owner, false)->GetDoubleSignedArea(), -200);
  EXPECT_DOUBLE_EQ(Square(owner, true)->GetLength(), 40);
  QVVectorStroke* open = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*open, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_EQ(open->GetDoubleSignedArea(), 0);
  EXPECT_DOUBLE_EQ(open->GetLength(), 20);
}

TEST(QVVectorObjectTest, RoundWidthToHalf) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  for (const auto& [in, out] : {std::pair{0.2, 0.5}, {1.26, 1.5}, {0.0, 0.0}, {1.24, 1.0}, {2.75, 3.0}}) {
    stroke->SetWidth(in);
    stroke->RoundWidthToHalf();
    EXPECT_DOUBLE_EQ(stroke->GetWidth(), out) << in;
  }
}

TEST(QVVectorObjectTest, SnapNodesToPixelsCentresOddHalfWidths) {
  struct SCase {
    double width;
    SPointD first;
  };
  for (const SCase& c :
       {SCase{1.0, {0.001, 5.001}}, SCase{1.5, {0.499, 5.499}}, SCase{0.0, {0.001, 5.001}}}) {
    TestVectorOwner owner;
    QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
    AddPoints(*stroke, {{0.3, 5.2}, {20.7, 5.2}});
    EXPECT_FALSE(stroke->SnapNodesToPixels());  // no brush style
    stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
    stroke->SetWidth(c.width);
    EXPECT_TRUE(stroke->SnapNodesToPixels());
    EXPECT_NEAR(stroke->GetFirstCurve()->x, c.first.x, 1e-12) << c.width;
    EXPECT_NEAR(stroke->GetFirstCurve()->y, c.first.y, 1e-12) << c.width;
    EXPECT_NEAR(stroke->GetLastCurve()->y, c.first.y, 1e-12) << c.width;
  }
  // A first aligned candidate with a neighbour within 2 leaves everything.
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0.3, 5.2}, {1.3, 5.2}});
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  EXPECT_TRUE(stroke->SnapNodesToPixels());
  EXPECT_EQ(stroke->GetFirstCurve()->x, 0.3);
}

TEST(QVVectorObjectTest, CopyFromGivesAnUnselectedIdenticalCopy) {
  TestVectorOwner owner;
  QVVectorFill* source = Square(owner, true);
  source->SetOpacity(0.5);
  source->Select();
  source->GetFirstCurve()->SetSelectionBits(QVVectorCurve::kSelected, true);
  source->GetFirstCurve()->pressure = 0.3f;
  QVVectorFill* copy = owner.NewFill(QVVectorObject::kStraight);
  copy->CopyFrom(*source);
  EXPECT_FALSE(copy->IsSelected());
  EXPECT_EQ(copy->flags, source->flags & QVVectorObject::kStoredMask);
  EXPECT_EQ(copy->GetOpacity(), 0.5);
  EXPECT_EQ(copy->GetBounds(), source->GetBounds());
  ASSERT_EQ(copy->GetCurveCount(), 4);
  EXPECT_EQ(copy->GetFirstCurve()->GetSelection(), 0u);
  EXPECT_EQ(copy->GetFirstCurve()->pressure, 0.3f);
  EXPECT_EQ(copy->GetLastCurve()->GetPoint(), (SPointD{0, 10}));
  EXPECT_EQ(copy->GetFirstCurve()->owner, copy);
  // Deselecting clears the node selection too.
  source->Deselect();
  EXPECT_EQ(source->GetFirstCurve()->GetSelection(), 0u);
  EXPECT_FALSE(source->flags & QVVectorObject::kNodesSelected);
}

TEST(QVVectorObjectTest, DeleteSelectedNodesReportsWhetherTheObjectStands) {
  TestVectorOwner owner;
  QVVectorFill* fill = Square(owner, true);
  int selected = 0;
  for (QVVectorCurve* node = fill->GetFirstCurve(); node != nullptr && selected < 3;
       node = node->next, ++selected) {
    node->SetSelectionBits(QVVectorCurve::kSelected, true);
  }
  EXPECT_FALSE(fill->DeleteSelectedNodes());
  EXPECT_EQ(fill->GetCurveCount(), 1);
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {1, 0}, {2, 0}});
  stroke->GetFirstCurve()->next->SetSelectionBits(QVVectorCurve::kSelected, true);
  EXPECT_TRUE(stroke->DeleteSelectedNodes());
  EXPECT_EQ(stroke->GetCurveCount(), 2);
  EXPECT_EQ(stroke->GetLastCurve()->x, 2);
}

TEST(QVVectorObjectTest, HitTestStrokeUsesTheFootprintRadius) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  stroke->SetBrushStyle(std::make_shared<QVBrushStyle>());
  stroke->SetWidth(4);  // round brush: radius 2
  AddPoints(*stroke, {{0, 0}, {100, 0}});
  SRect changed;
  stroke->UpdateBounds(changed);
  EXPECT_EQ(stroke->GetBounds(), (SRect{-2, -2, 103, 3}));
  double distance = 0;
  EXPECT_TRUE(stroke->HitTestStroke({50, 2.5}, 1, &distance));
  EXPECT_DOUBLE_EQ(distance, 2.5);
  EXPECT_FALSE(stroke->HitTest({50, 3.5}, 1));
}

TEST(QVVectorObjectTest, OffsetAccumulatesOldAndNewBounds) {
  TestVectorOwner owner;
  QVVectorFill* fill = Square(owner, true);
  SRect changed;
  fill->Offset(20, 0, changed);
  EXPECT_EQ(changed, (SRect{0, 0, 31, 11}));
  EXPECT_EQ(fill->GetFirstCurve()->GetPoint(), (SPointD{20, 0}));
  EXPECT_EQ(fill->GetFirstCurve()->bounds.left, 20);
}

}  // namespace
}  // namespace Quivane
