#include <gtest/gtest.h>

#include <cmath>

#include "VectorTestSupport.h"

namespace Quivane {
namespace {

TEST(QVVectorCurveTest, OneNodeClosedPathWrapsToItself) {
  TestVectorOwner owner;
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kStraight);
  AddPoints(*fill, {{3, 4}});
  QVVectorCurve* node = fill->GetFirstCurve();
  EXPECT_EQ(node->GetNext(), node);
  EXPECT_EQ(node->GetPrevious(), node);
  EXPECT_EQ(node->GetSegmentLength(), 0);
  EXPECT_EQ(node->TangentAt(0.5), (SPointD{0, 0}));
}

TEST(QVVectorCurveTest, OpenPathEndHasNoSegment) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  AddPoints(*stroke, {{0, 0}, {10, 0}});
  QVVectorCurve* last = stroke->GetLastCurve();
  EXPECT_EQ(last->GetNext(), nullptr);
  EXPECT_EQ(stroke->GetFirstCurve()->GetPrevious(), nullptr);
  EXPECT_EQ(last->PointAt(0.5), (SPointD{10, 0}));
  EXPECT_EQ(last->SplitAt(0.5, 0), nullptr);
  SPointD samples[QVVectorCurve::kMaxSamples];
  EXPECT_EQ(last->Sample(1, true, samples), 1);
}

TEST(QVVectorCurveTest, ZeroLengthTangentFallsBackToThePreviousSegmentsEnd) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  AddPoints(*stroke, {{0, 0}, {3, 4}, {3, 4}, {9, 9}});
  const SPointD tangent = stroke->GetFirstCurve()->next->TangentAt(0.5);
  EXPECT_DOUBLE_EQ(tangent.x, 0.6);
  EXPECT_DOUBLE_EQ(tangent.y, 0.8);
}

TEST(QVVectorCurveTest, LongSegmentSamplesAtMost256Points) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  AddPoints(*stroke, {{0, 0}, {10000, 0}});
  SPointD samples[QVVectorCurve::kMaxSamples];
  const int32_t n = stroke->GetFirstCurve()->Sample(1, true, samples);
  EXPECT_EQ(n, 256);
  EXPECT_EQ(samples[0], (SPointD{0, 0}));
  EXPECT_EQ(samples[255], (SPointD{10000, 0}));
  EXPECT_NEAR(samples[1].x, 10000.0 / 255, 1e-9);
  // A short one: trunc(distance / step) + 1 pieces.
  AddPoints(*stroke, {{10003.5, 0}});
  EXPECT_EQ(stroke->GetFirstCurve()->next->Sample(1, true, samples), 5);
  EXPECT_EQ(stroke->GetFirstCurve()->next->Sample(1, false, samples), 2);
}

TEST(QVVectorCurveTest, SetPointRoundedKeepsSixDecimalsHalfAwayFromZero) {
  struct SCase {
    double in;
    int64_t millionths;
  };
  const SCase cases[] = {
      {0.1234565, 123457},        {-0.1234565, -123457}, {2.0000004, 2000000}, {-2.0000005, -2000001}, {0, 0},
      {1e6 + 0.25, 1000000250000}};
  QVVectorCurve node;
  for (const SCase& c : cases) {
    node.SetPointRounded(SPointD{c.in, -c.in});
    EXPECT_DOUBLE_EQ(node.x, static_cast<double>(c.millionths) / 1e6) << c.in;
    EXPECT_DOUBLE_EQ(node.y, static_cast<double>(-c.millionths) / 1e6) << c.in;
  }
}

TEST(QVVectorCurveTest, SnapToPixelFollowsItsTwoRules) {
  struct SCase {
    double in;
    bool centre;
    double out;
  };
  const SCase cases[] = {{3.7, true, 3.499},  {-0.2, true, -0.501}, {3.0, true, 3.499},
                         {3.7, false, 4.001}, {3.2, false, 3.001},  {-1.2, false, -0.999}};
  for (const SCase& c : cases) {
    QVVectorCurve node;
    node.x = c.in;
    node.y = c.in;
    node.SnapToPixel(c.centre);
    EXPECT_NEAR(node.x, c.out, 1e-12) << c.in << " " << c.centre;
    EXPECT_EQ(node.x, node.y);
  }
}

TEST(QVVectorCurveTest, CrossVerticalCountsEndsAndGivesBothEndsOfAVerticalSegment) {
  QVVectorCurve a;
  QVVectorCurve b;
  a.x = 0;
  a.y = 0;
  b.x = 10;
  b.y = 20;
  double values[4];
  double parameters[4];
  ASSERT_EQ(a.CrossVertical(10, b, values, parameters), 1);
  EXPECT_DOUBLE_EQ(values[0], 20);
  EXPECT_DOUBLE_EQ(parameters[0], 1);
  EXPECT_EQ(a.CrossVertical(10.5, b, values, parameters), 0);
  b.x = 0;
  ASSERT_EQ(a.CrossVertical(0, b, values, parameters), 2);
  EXPECT_EQ(values[0], 0);
  EXPECT_EQ(values[1], 20);
}

TEST(QVVectorCurveTest, SpliceAcrossPoolsIsRefusedAndWithinOnePoolMovesTheRun) {
  TestVectorOwner owner;
  QVVectorStroke* a = owner.NewStroke();
  QVVectorStroke* b = owner.NewStroke();
  QVVectorStroke* bezier = owner.NewStroke(QVVectorObject::kBezier);
  AddPoints(*a, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  AddPoints(*b, {{9, 9}});
  AddPoints(*bezier, {{5, 5}});
  QVVectorCurve* second = a->GetFirstCurve()->next;
  EXPECT_FALSE(bezier->MoveCurves(*a, nullptr, second, nullptr));
  EXPECT_EQ(a->GetCurveCount(), 4);
  EXPECT_FALSE(b->MoveCurves(*a, nullptr, second, second));

  ASSERT_TRUE(b->MoveCurves(*a, b->GetFirstCurve(), second, a->GetLastCurve()));
  EXPECT_EQ(a->GetCurveCount(), 2);
  EXPECT_EQ(b->GetCurveCount(), 3);
  std::vector<double> xs;
  for (QVVectorCurve* node = b->GetFirstCurve(); node != nullptr; node = node->next) {
    xs.push_back(node->x);
    EXPECT_EQ(node->owner, b);
  }
  EXPECT_EQ(xs, (std::vector<double>{1, 2, 9}));
  EXPECT_EQ(a->GetFirstCurve()->next, a->GetLastCurve());
  EXPECT_EQ(a->GetLastCurve()->x, 3);
  EXPECT_EQ(a->GetLastCurve()->previous, a->GetFirstCurve());
}

TEST(QVVectorCurveTest, CopyFromDropsSelectionAndPointDataRoundTrips) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  AddPoints(*stroke, {{1, 2}, {3, 4}});
  QVVectorCurve* node = stroke->GetFirstCurve();
  node->SetSelectionBits(QVVectorCurve::kSelected, true);
  EXPECT_TRUE(stroke->flags & QVVectorObject::kNodesSelected);
  node->pressure = 0.25f;
  node->plotSeed = 77;
  node->flags |= QVVectorCurve::kSizeAbsolute | QVVectorCurve::kCorner;
  QVVectorCurve* copy = stroke->GetLastCurve();
  copy->CopyFrom(*node);
  EXPECT_EQ(copy->GetSelection(), 0u);
  EXPECT_EQ(copy->flags, QVVectorCurve::kSizeAbsolute | QVVectorCurve::kCorner);
  EXPECT_EQ(copy->pressure, 0.25f);
  EXPECT_EQ(copy->plotSeed, 77);

  SVectorPointData record;
  node->GetPointData(record);
  EXPECT_EQ(record.flags, SVectorPointData::kSizeAbsolute);
  record.flags = SVectorPointData::kDensityAbsolute;
  record.size = 0.1;
  node->SetPointData(record);
  EXPECT_EQ(node->flags & (QVVectorCurve::kSizeAbsolute | QVVectorCurve::kDensityAbsolute),
            QVVectorCurve::kDensityAbsolute);
  EXPECT_EQ(node->size, 0.1f);
  EXPECT_TRUE(node->flags & QVVectorCurve::kSelected);  // other flags untouched
  node->SetSelectionBits(QVVectorCurve::kSelected, false);
  EXPECT_FALSE(stroke->flags & QVVectorObject::kNodesSelected);
}

TEST(QVVectorCurveTest, SplitAtRefusesPointsNearTheEndsAndMakesCornersOnPolylines) {
  TestVectorOwner owner;
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kStraight);
  AddPoints(*fill, {{0, 0}, {10, 0}, {10, 10}});
  QVVectorCurve* last = fill->GetLastCurve();
  EXPECT_EQ(last->SplitAt(0.02, 0.5), nullptr);
  // The closing segment's new node goes to the end of the list.
  QVVectorCurve* created = last->SplitAt(0.5, 0.5);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(fill->GetLastCurve(), created);
  EXPECT_EQ(created->GetPoint(), (SPointD{5, 5}));
  EXPECT_TRUE(created->flags & QVVectorCurve::kCorner);
  EXPECT_EQ(fill->GetCurveCount(), 4);
}

TEST(QVVectorCurveTest, InterpolatesAnglesTheShortWayAndHonoursAbsoluteSizes) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  AddPoints(*stroke, {{0, 0}, {10, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  QVVectorCurve* b = stroke->GetLastCurve();
  a->rotation = 350;
  b->rotation = 10;
  a->size = 2;
  b->size = 4;
  SVectorPointData record;
  a->InterpolatePointData(0.5, record);
  EXPECT_DOUBLE_EQ(record.rotation, 360);
  EXPECT_DOUBLE_EQ(record.size, 3);
  EXPECT_DOUBLE_EQ(record.x, 5);
  // Only the end node absolute: this node's size unchanged, bit clear.
  b->flags |= QVVectorCurve::kSizeAbsolute;
  a->InterpolatePointData(0.5, record);
  EXPECT_DOUBLE_EQ(record.size, 2);
  EXPECT_EQ(record.flags & SVectorPointData::kSizeAbsolute, 0);
  // Only this node absolute: the end's value unchanged.
  b->flags &= ~QVVectorCurve::kSizeAbsolute;
  a->flags |= QVVectorCurve::kSizeAbsolute;
  a->InterpolatePointData(0.5, record);
  EXPECT_DOUBLE_EQ(record.size, 4);
  EXPECT_EQ(record.flags & SVectorPointData::kSizeAbsolute, 0);
  b->flags |= QVVectorCurve::kSizeAbsolute;
  a->InterpolatePointData(0.25, record);
  EXPECT_DOUBLE_EQ(record.size, 2.5);
  EXPECT_EQ(record.flags & SVectorPointData::kSizeAbsolute, SVectorPointData::kSizeAbsolute);
}

TEST(QVVectorCurveTest, AngleLerpAndDirectionAngle) {
  EXPECT_DOUBLE_EQ(QVVectorCurve::AngleLerp(10, 350, 0.5), 0);
  EXPECT_DOUBLE_EQ(QVVectorCurve::AngleLerp(350, 10, 0.5), 360);
  EXPECT_DOUBLE_EQ(QVVectorCurve::AngleLerp(90, 180, 0.5), 135);
  EXPECT_TRUE(std::isnan(QVVectorCurve::AngleLerp(NAN, 10, 0.5)));  // no endless reduction
  EXPECT_DOUBLE_EQ(QVVectorCurve::DirectionAngle({1, 1}), 45);
  EXPECT_DOUBLE_EQ(QVVectorCurve::DirectionAngle({1, -1}), 315);
  EXPECT_DOUBLE_EQ(QVVectorCurve::DirectionAngle({-1, 0}), 180);
  EXPECT_DOUBLE_EQ(QVVectorCurve::DirectionAngle({0, -2}), 270);
  EXPECT_DOUBLE_EQ(QVVectorCurve::DirectionAngle({0, 0}), 90);
}

TEST(QVVectorCurveTest, ExtensionNodesPassThroughTheOwnersAdjustment) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  auto style = std::make_shared<QVBrushStyle>();
  stroke->SetBrushStyle(style);
  AddPoints(*stroke, {{0, 0}, {10, 0}});
  QVVectorCurve* a = stroke->GetFirstCurve();
  QVVectorCurve* b = stroke->GetLastCurve();
  a->flags |= QVVectorCurve::kStartExtension;
  a->size = 9;  // replaced by the end node's data through the round brush's conversion
  b->size = 2;
  SVectorPointData record;
  a->InterpolatePointData(0.5, record);
  EXPECT_DOUBLE_EQ(record.size, 2);
}

}  // namespace
}  // namespace Quivane
