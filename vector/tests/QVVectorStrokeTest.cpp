#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "VectorTestSupport.h"
#include "appcore/QVTimeSecond.h"

namespace Quivane {
namespace {

double SinDeg(double degrees) { return std::sin(degrees * std::numbers::pi / 180); }

std::vector<float> Fades(const QVVectorObject& object) {
  std::vector<float> fades;
  for (const QVVectorCurve* node = object.GetFirstCurve(); node != nullptr; node = node->next) {
    fades.push_back(node->fade);
  }
  return fades;
}

TEST(QVVectorStrokeTest, NewStrokeTakesItsSeedFromTheTimer) {
  QVTimeSecond::SetClock([] { return int64_t{0x1'0000'0123} * 1000000; });  // wraps past 32 bits
  QVVectorStroke stroke;
  QVTimeSecond::SetClock({});
  EXPECT_EQ(stroke.GetSeed(), 0x123);
  EXPECT_EQ(stroke.GetWidth(), 0.0);
  EXPECT_FALSE(stroke.GetBrushStyle());
}

TEST(QVVectorStrokeTest, ApplyFadeReachesZeroAtTheNodeWhoseSegmentEndsPastTheLength) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {4, 0}, {8, 0}, {12, 0}, {16, 0}});
  stroke->ApplyFade(10, false);
  const std::vector<float> fades = Fades(*stroke);
  ASSERT_EQ(fades.size(), 5u);
  EXPECT_FLOAT_EQ(fades[0], 1);
  EXPECT_FLOAT_EQ(fades[1], 0.6f);
  EXPECT_EQ(fades[2], 0);
  EXPECT_EQ(fades[3], 0);
  EXPECT_EQ(fades[4], 0);
}

TEST(QVVectorStrokeTest, ApplyInOutWritesSineTapersFromBothEnds) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
  AddPoints(*stroke, {{0, 0}, {4, 0}, {8, 0}, {12, 0}});
  stroke->ApplyInOut(0, 0, true);
  EXPECT_EQ(Fades(*stroke), (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(stroke->GetCurveCount(), 4);
  stroke->ApplyInOut(8, 0, false);
  std::vector<float> fades = Fades(*stroke);
  EXPECT_NEAR(fades[0], 0, 1e-6);
  EXPECT_NEAR(fades[1], SinDeg(45), 1e-4);
  EXPECT_NEAR(fades[2], 1, 1e-6);
  EXPECT_EQ(fades[3], 1);
  stroke->ApplyInOut(0, 8, false);
  fades = Fades(*stroke);
  EXPECT_NEAR(fades[3], 0, 1e-6);
  EXPECT_NEAR(fades[2], SinDeg(45), 1e-4);
  EXPECT_NEAR(fades[1], 1, 1e-6);
  EXPECT_NEAR(fades[0], 0, 1e-6);  // beyond the end taper: kept
}

TEST(QVVectorStrokeTest, ApplyInOutSplitsTheFirstSegmentByItsLength) {
  struct SCase {
    double length;  // of the first segment; the start taper is 8 long
    double firstInserted;
  };
  // Longer than half the taper: at (8 / 4) / len; between a quarter and a half: at 0.5;
  // a quarter or less: not split.
  for (const SCase& c : {SCase{10, 2}, SCase{3, 1.5}, SCase{2, -1}}) {
    TestVectorOwner owner;
    QVVectorStroke* stroke = owner.NewStroke(QVVectorObject::kStraight);
    AddPoints(*stroke, {{0, 0}, {c.length, 0}, {c.length + 30, 0}});
    stroke->ApplyInOut(8, 0, true);
    const QVVectorCurve* second = stroke->GetFirstCurve()->next;
    if (c.firstInserted < 0) {
      EXPECT_EQ(second->x, c.length);
      EXPECT_FALSE(second->flags & QVVectorCurve::kSplitInserted);
    } else {
      EXPECT_NEAR(second->x, c.firstInserted, 1e-9) << c.length;
      EXPECT_TRUE(second->flags & QVVectorCurve::kSplitInserted);
    }
    // No node closer than 0.5 to another.
    for (const QVVectorCurve* node = stroke->GetFirstCurve(); node->next != nullptr; node = node->next) {
      EXPECT_GE(node->next->x - node->x, 0.5);
    }
  }
}

TEST(QVVectorStrokeTest, StyleIsRegisteredAndKindDataRoundTrips) {
  TestVectorOwner owner;
  QVVectorStroke* stroke = owner.NewStroke();
  auto style = std::make_shared<QVBrushStyle>();
  style->SetAngle(30);
  stroke->SetBrushStyle(style);
  ASSERT_TRUE(stroke->GetBrushStyle());
  EXPECT_NE(stroke->GetBrushStyle()->GetElementId(), 0);
  EXPECT_EQ(owner.m_styles->FindBrushStyle(stroke->GetBrushStyle()->GetElementId()), stroke->GetBrushStyle());
  // An equivalent style is the registered one.
  QVVectorStroke* other = owner.NewStroke();
  other->SetBrushStyle(style->Clone());
  EXPECT_EQ(other->GetBrushStyle(), stroke->GetBrushStyle());
  stroke->SetBrushStyle(nullptr);
  EXPECT_FALSE(stroke->GetBrushStyle());
  // Copies share the style within one manager and re-register it across managers.
  TestVectorOwner elsewhere;
  QVVectorStroke* copy = elsewhere.NewStroke();
  copy->CopyKindDataFrom(*other);
  EXPECT_NE(copy->GetBrushStyle(), other->GetBrushStyle());
  EXPECT_EQ(elsewhere.m_styles->FindBrushStyle(copy->GetBrushStyle()->GetElementId()), copy->GetBrushStyle());
  EXPECT_EQ(copy->GetSeed(), other->GetSeed());
}

}  // namespace
}  // namespace Quivane
