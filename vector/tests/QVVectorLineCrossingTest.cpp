#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "VectorTestSupport.h"
#include "vector/QVVectorIntersect.h"

namespace Quivane {
namespace {

QVVectorStroke* Line(TestVectorOwner& owner, std::initializer_list<SPointD> points,
                     const std::shared_ptr<QVBrushStyle>& style = nullptr, bool closed = false) {
  QVVectorStroke* stroke =
      owner.NewStroke(QVVectorObject::kStraight | (closed ? QVVectorObject::kClosed : 0));
  AddPoints(*stroke, points);
  if (style) {
    stroke->SetBrushStyle(style);
    stroke->SetWidth(2);  // outline half width 1
  }
  SRect changed;
  stroke->UpdateBounds(changed);
  return stroke;
}

std::shared_ptr<QVBrushStyle> Style(int32_t composite = 0) {
  auto style = std::make_shared<QVBrushStyle>();
  style->SetCompositeMode(composite);
  return style;
}

void ExpectPoint(SPointD actual, SPointD expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

TEST(QVVectorLineCrossingTest, ExtensionNodesPlaceTheEndProbesBesideTheLine) {
  TestVectorOwner owner;
  QVVectorStroke* line = Line(owner, {{-3, 1}, {0, 0}, {10, 0}});
  line->GetFirstCurve()->flags |= QVVectorCurve::kStartExtension;
  std::vector<SVectorEndSegment> probes;
  line->BuildEndGapSegments(true, {100, 0}, probes);
  ASSERT_EQ(probes.size(), 3u);
  // Anchor (100, 0), outwards (-1, 0), the extension point 3 units out and 1 aside.
  ExpectPoint(probes[0].p, {101, 1});
  ExpectPoint(probes[0].q, {97, 1});
  ExpectPoint(probes[1].p, {101, -1});
  ExpectPoint(probes[1].q, {97, -1});
  ExpectPoint(probes[2].p, {100, 0});
  ExpectPoint(probes[2].q, {96, 0});
  EXPECT_EQ(probes[2].start, 1);
  EXPECT_EQ(probes[2].bounds, (SRect{96, 0, 101, 1}));
  // A single node has no probes.
  probes.clear();
  Line(owner, {{0, 0}})->BuildEndGapSegments(false, {}, probes);
  EXPECT_TRUE(probes.empty());
}

TEST(QVVectorLineCrossingTest, ALoopGivesOneRecordOnEachCurveAndNeighboursNeverMeet) {
  TestVectorOwner owner;
  QVVectorStroke* loop = Line(owner, {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, -10}}, Style());
  std::vector<SVectorCutPoint> cuts;
  ASSERT_EQ(QVVectorIntersect::IntersectObjects(*loop, *loop, {}, 1, cuts), 1);
  ASSERT_EQ(cuts.size(), 2u);
  QVVectorCurve* first = loop->GetFirstCurve();
  QVVectorCurve* down = first->next->next->next;
  EXPECT_EQ(cuts[0].curve, first);
  EXPECT_EQ(cuts[1].curve, down);
  for (const SVectorCutPoint& cut : cuts) {
    EXPECT_EQ(cut.kind, SVectorCutPoint::kLineCrossing);
    EXPECT_NEAR(cut.t, 0.5, 1e-9);
    ExpectPoint(cut.point, {10, 0});
  }
  // Each record's sides follow the other curve.
  ExpectPoint(cuts[0].sideA, {10, -1});
  ExpectPoint(cuts[1].sideA, {11, 0});

  // The segments of a closed triangle share their ends, the last with the first too.
  QVVectorStroke* triangle = Line(owner, {{0, 0}, {10, 0}, {5, 8}}, Style(), true);
  cuts.clear();
  EXPECT_EQ(QVVectorIntersect::IntersectObjects(*triangle, *triangle, {}, 0, cuts), 0);
  EXPECT_TRUE(cuts.empty());
}

TEST(QVVectorLineCrossingTest, AnEndStoppingShortMeetsTheLineThroughItsProbes) {
  TestVectorOwner owner;
  QVVectorStroke* a = Line(owner, {{0, 0}, {20, 0}}, Style());
  // Half width 1: the side probes at x 9 and 11 reach 1 past the end, the centre 2.
  QVVectorStroke* wide = Line(owner, {{10, 10}, {10, 0.5}}, Style());
  std::vector<SVectorCutPoint> cuts;
  ASSERT_EQ(QVVectorIntersect::IntersectObjects(*a, *wide, {}, 1, cuts), 1);
  ASSERT_EQ(cuts.size(), 3u);
  const double xs[] = {11, 9, 10};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(cuts[i].curve, a->GetFirstCurve());
    ExpectPoint(cuts[i].point, {xs[i], 0});
    EXPECT_NEAR(cuts[i].t, xs[i] / 20, 1e-9);
    EXPECT_EQ(cuts[i].sideA.x, xs[i]);  // the probe's own ends
  }
  // Without width only the centre probe reaches: the side probes, tripled, meet it as well.
  QVVectorStroke* thin = Line(owner, {{10, 10}, {10, 0.5}});
  cuts.clear();
  ASSERT_EQ(QVVectorIntersect::IntersectObjects(*a, *thin, {}, 0, cuts), 1);
  ASSERT_EQ(cuts.size(), 3u);
  for (const SVectorCutPoint& cut : cuts) ExpectPoint(cut.point, {10, 0});
  // A line that stops 2.5 units short meets nothing.
  cuts.clear();
  EXPECT_EQ(
      QVVectorIntersect::IntersectObjects(*a, *Line(owner, {{10, 10}, {10, 2.5}}, Style()), {}, 0, cuts), 0);
}

TEST(QVVectorLineCrossingTest, ErasingStrokesOfOtherLayersTakeNoPart) {
  for (const int32_t composite : {0, 27, 35}) {
    SCOPED_TRACE(composite);
    TestVectorOwner own;
    TestVectorOwner other;
    QVVectorStroke* a = Line(own, {{0, 0}, {20, 0}}, Style());
    Line(other, {{5, -5}, {5, 5}}, Style(composite));  // at x 8 once shifted
    const std::vector<SVectorCrossingSource> sources = {
        {&own, own.ListFor(QVVectorObject::kStroke).GetFirst(), nullptr, nullptr, SPoint{}},
        {&other, other.ListFor(QVVectorObject::kStroke).GetFirst(), nullptr, nullptr, SPoint{3, 0}}};
    std::vector<SVectorCutPoint> cuts;
    QVVectorIntersect::FindLineCrossings(*a, 0, sources, cuts);
    if (composite == 0) {
      ASSERT_EQ(cuts.size(), 1u);
      ExpectPoint(cuts[0].point, {8, 0});
    } else {
      EXPECT_TRUE(cuts.empty());
    }
    // On the line's own layer the same stroke cuts.
    Line(own, {{12, -5}, {12, 5}}, Style(composite));
    cuts.clear();
    QVVectorIntersect::FindLineCrossings(*a, 0, {sources[0]}, cuts);
    ASSERT_EQ(cuts.size(), 1u);
    ExpectPoint(cuts[0].point, {12, 0});
  }
}

}  // namespace
}  // namespace Quivane
