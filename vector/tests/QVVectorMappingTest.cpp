#include <gtest/gtest.h>

#include "VectorTestSupport.h"
#include "appcore/geometry/ProjectiveTransform.h"
#include "raster/QVTMSplineInfo.h"

namespace Quivane {
namespace {

TEST(QVVectorMappingTest, ProjectiveMappingMovesPointsControlsAndSizes) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kBezier);
  stroke->SetWidth(2);
  AddPoints(*stroke, {{0, 0}, {10, 0}});
  stroke->GetFirstCurve()->SetControlPoint({5, 5}, 0);
  stroke->GetLastCurve()->SetControlPoint({7, 7}, 0);  // an open path's end keeps it
  SProjectiveTransform doubled;
  doubled.a = 2;
  doubled.e = 2;
  doubled.c = 1;
  stroke->MapThrough(doubled, true, 1.0);
  EXPECT_EQ(stroke->GetFirstCurve()->GetPoint(), (SPointD{1, 0}));
  EXPECT_EQ(stroke->GetLastCurve()->GetPoint(), (SPointD{21, 0}));
  SPointD c;
  stroke->GetFirstCurve()->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{11, 10}));
  stroke->GetLastCurve()->GetControlPoint(c, 0);
  EXPECT_EQ(c, (SPointD{7, 7}));
  EXPECT_FLOAT_EQ(stroke->GetFirstCurve()->size, 2);  // unit steps mapped twice as long
  // Without a width the given scale applies.
  stroke->SetWidth(0);
  stroke->MapThrough(SProjectiveTransform{}, true, 0.5);
  EXPECT_FLOAT_EQ(stroke->GetFirstCurve()->size, 1);
}

TEST(QVVectorMappingTest, RefusedPointsStayWhereTheyAre) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{10, 0}, {20, 0}});
  SProjectiveTransform horizon;
  horizon.g = -0.1;  // w = 1 - x / 10 vanishes at x = 10
  stroke->MapThrough(horizon, false, 3.0);
  EXPECT_EQ(stroke->GetFirstCurve()->GetPoint(), (SPointD{10, 0}));
  EXPECT_EQ(stroke->GetFirstCurve()->size, 1);  // untouched with its point
  EXPECT_EQ(stroke->GetLastCurve()->GetPoint(), (SPointD{-20, 0}));
  EXPECT_EQ(stroke->GetLastCurve()->size, 3);
}

TEST(QVVectorMappingTest, ExplicitTipsTurnWithTheMapping) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  stroke->SetWidth(1);
  AddPoints(*stroke, {{0, 0}, {10, 0}});
  QVVectorCurve* node = stroke->GetFirstCurve();
  node->SetCornerTip(2, SPointD{1, 0});
  node->flags |= QVVectorCurve::kExplicitTip;
  SProjectiveTransform swap;  // x' = y, y' = x
  swap.a = 0;
  swap.b = 1;
  swap.d = 1;
  swap.e = 0;
  node->MapThrough(swap, true, 1.0);
  EXPECT_FLOAT_EQ(node->tipDirectionX, 0);
  EXPECT_FLOAT_EQ(node->tipDirectionY, 1);
  EXPECT_FLOAT_EQ(node->tipLength, 2);
}

TEST(QVVectorMappingTest, MeshMappingKeepsSmoothPointsBetweenTheirControls) {
  QVTMSplineInfo mesh;
  std::vector<SPointD> shifted;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) shifted.push_back(SPointD{column * 50.0 + 10, row * 50.0 + 3});
  }
  ASSERT_EQ(mesh.SetMesh(3, 3, SRect{0, 0, 100, 100}, shifted), 1);
  TestVectorOwner owner;
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kBezier);
  AddPoints(*fill, {{10, 10}, {30, 10}, {30, 30}});
  const SPointD controls[] = {{20, 0}, {40, 20}, {20, 30}};
  int i = 0;
  for (QVVectorCurve* node = fill->GetFirstCurve(); node != nullptr; node = node->next) {
    node->SetControlPoint(controls[i++], 0);
  }
  fill->MapThroughSmooth(mesh, false, 1.0);
  // Every smooth point sits midway between the mapped controls on its two sides, the first
  // one too (re-centred by the last node).
  for (QVVectorCurve* node = fill->GetFirstCurve(); node != nullptr; node = node->next) {
    SPointD mine;
    SPointD before;
    node->GetControlPoint(mine, 0);
    node->GetPrevious()->GetControlPoint(before, 0);
    EXPECT_NEAR(node->x, (mine.x + before.x) / 2, 1e-6);
    EXPECT_NEAR(node->y, (mine.y + before.y) / 2, 1e-6);
  }
  SPointD c;
  fill->GetFirstCurve()->GetControlPoint(c, 0);
  EXPECT_NEAR(c.x, 30, 1e-6);
  EXPECT_NEAR(c.y, 3, 1e-6);
}

TEST(QVVectorMappingTest, CornersEndsAndSelectedSegments) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  double squared = 1e9;
  SPointD found;
  ASSERT_TRUE(stroke->FindNearestCornerOrEnd({12, 1}, squared, found));
  EXPECT_EQ(found, (SPointD{0, 0}));  // the inner nodes are smooth
  stroke->GetFirstCurve()->next->flags |= QVVectorCurve::kCorner;
  EXPECT_TRUE(stroke->FindNearestCornerOrEnd({12, 1}, squared, found));
  EXPECT_EQ(found, (SPointD{10, 0}));
  EXPECT_DOUBLE_EQ(squared, 5);
  EXPECT_FALSE(stroke->FindNearestCornerOrEnd({29, 0}, squared = 0.5, found));

  EXPECT_EQ(stroke->FindSelectedSegment(), nullptr);
  stroke->GetFirstCurve()->flags |= QVVectorCurve::kSelected;  // an end: no segment
  EXPECT_EQ(stroke->FindSelectedSegment(), nullptr);
  stroke->GetFirstCurve()->flags |= QVVectorCurve::kSegmentSelected;
  EXPECT_EQ(stroke->FindSelectedSegment(), stroke->GetFirstCurve()->next);
  stroke->GetFirstCurve()->flags = 0;
  stroke->GetLastCurve()->previous->flags |= QVVectorCurve::kPointSelected;
  EXPECT_EQ(stroke->FindSelectedSegment(), stroke->GetLastCurve()->previous);
}

}  // namespace
}  // namespace Quivane
