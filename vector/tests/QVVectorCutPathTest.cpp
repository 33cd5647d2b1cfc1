#include <gtest/gtest.h>

#include <memory>

#include "VectorTestSupport.h"

namespace Quivane {
namespace {

QVVectorStroke* Path(TestVectorOwner& owner, std::initializer_list<SPointD> points, bool closed = false) {
  QVVectorStroke* stroke =
      owner.NewStroke(QVVectorObject::kStraight | (closed ? QVVectorObject::kClosed : 0));
  AddPoints(*stroke, points);
  return stroke;
}

std::vector<SPointD> Points(const QVVectorObject& object) {
  std::vector<SPointD> points;
  for (const QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next)
    points.push_back(node->GetPoint());
  return points;
}

void ExpectPoints(const QVVectorObject& object, std::initializer_list<SPointD> expected) {
  const std::vector<SPointD> points = Points(object);
  ASSERT_EQ(points.size(), expected.size());
  size_t i = 0;
  for (const SPointD& p : expected) {
    EXPECT_NEAR(points[i].x, p.x, 1e-6) << i;
    EXPECT_NEAR(points[i].y, p.y, 1e-6) << i;
    ++i;
  }
}

TEST(QVVectorCutPathTest, FillsAreNotCutAndAnOpenPathsEndsCutNothing) {
  TestVectorOwner owner;
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kStraight);
  AddPoints(*fill, {{0, 0}, {10, 0}, {0, 10}});
  QVVectorObject* created = nullptr;
  EXPECT_EQ(fill->CutPathAt(fill->GetFirstCurve(), {5, 0}, &created), 0u);
  EXPECT_EQ(fill->GetCurveCount(), 3);

  QVVectorStroke* path = Path(owner, {{0, 0}, {10, 0}, {20, 0}});
  // Within 1 of the first node: snapped to it, nothing cut.
  EXPECT_EQ(path->CutPathAt(path->GetFirstCurve(), {0.6, 0.3}, &created), QVVectorObject::kCutAtStart);
  EXPECT_EQ(created, nullptr);
  EXPECT_EQ(path->CutPathAt(path->GetFirstCurve()->next, {19.5, 0}, &created), QVVectorObject::kCutAtEnd);
  EXPECT_EQ(path->CutPathAt(path->GetLastCurve(), {20, 0}, &created), QVVectorObject::kCutAtEnd);
  ExpectPoints(*path, {{0, 0}, {10, 0}, {20, 0}});
  EXPECT_EQ(owner.ListFor(QVVectorObject::kStroke).GetCount(), 1);
}

TEST(QVVectorCutPathTest, AnInnerCutLeavesTwoPathsSharingThePoint) {
  TestVectorOwner owner;
  QVVectorStroke* path = Path(owner, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  path->SetWidth(4);
  QVVectorObject* created = nullptr;
  EXPECT_EQ(path->CutPathAt(path->GetFirstCurve()->next, {14, 0}, &created), QVVectorObject::kCutDone);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(path->next, created);
  EXPECT_EQ(created->GetWidth(), 4);
  ExpectPoints(*path, {{0, 0}, {10, 0}, {14, 0}});
  ExpectPoints(*created, {{14, 0}, {20, 0}, {30, 0}});
  // Near an inner node the cut snaps to it.
  EXPECT_EQ(path->CutPathAt(path->GetFirstCurve(), {9.9, 0}, &created),
            QVVectorObject::kCutDone | QVVectorObject::kCutAtEnd);
  ExpectPoints(*path, {{0, 0}, {10, 0}});
  ExpectPoints(*created, {{10, 0}, {14, 0}});
}

TEST(QVVectorCutPathTest, AClosedPathOpensAtTheCut) {
  TestVectorOwner owner;
  QVVectorStroke* square = Path(owner, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true);
  QVVectorObject* created = nullptr;
  EXPECT_EQ(square->CutPathAt(square->GetFirstCurve()->next, {10, 4}, &created),
            QVVectorObject::kCutDone | QVVectorObject::kCutClosed);
  EXPECT_EQ(created, nullptr);
  EXPECT_FALSE(square->IsClosed());
  ExpectPoints(*square, {{10, 4}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 4}});
  // At the join of a closed path it opens where it starts.
  QVVectorStroke* triangle = Path(owner, {{0, 0}, {10, 0}, {0, 10}}, true);
  EXPECT_EQ(triangle->CutPathAt(triangle->GetLastCurve(), {0.1, 0.1}, &created),
            QVVectorObject::kCutDone | QVVectorObject::kCutClosed | QVVectorObject::kCutAtEnd);
  ExpectPoints(*triangle, {{0, 0}, {10, 0}, {0, 10}, {0, 0}});
}

TEST(QVVectorCutPathTest, NearestPointsNearAnEndStayWithinReachAndBeforeCorners) {
  TestVectorOwner owner;
  QVVectorStroke* path = Path(owner, {{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  const struct {
    SPointD point;
    double reach;
    bool fromStart;
    bool found;
    SPointD nearest;
  } cases[] = {
      {{5, 1}, 8, true, true, {5, 0}},
      {{15, 1}, 8, true, false, {}},  // on the line, but 15 from the first point
      {{25, 1}, 8, false, true, {25, 0}},
      {{12, 1}, 20, true, true, {12, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << " " << c.fromStart);
    SPointD nearest;
    QVVectorCurve* node = nullptr;
    double t = -1;
    ASSERT_EQ(path->FindNearestNearEnd(c.point, c.reach, c.fromStart, nearest, &node, &t), c.found);
    if (!c.found) continue;
    EXPECT_NEAR(nearest.x, c.nearest.x, 1e-9);
    EXPECT_NEAR(nearest.y, c.nearest.y, 1e-9);
    EXPECT_NEAR(node->PointAt(t).x, nearest.x, 1e-9);
  }
  // Walking on from the start never enters a corner: the nearest point stays before it.
  path->GetFirstCurve()->next->flags |= QVVectorCurve::kCorner;
  SPointD nearest;
  ASSERT_TRUE(path->FindNearestNearEnd({12, 1}, 20, true, nearest, nullptr, nullptr));
  EXPECT_NEAR(nearest.x, 10, 1e-9);
}

}  // namespace
}  // namespace Quivane
