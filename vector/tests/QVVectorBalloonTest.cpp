#include <gtest/gtest.h>

#include "VectorTestSupport.h"

namespace Quivane {
namespace {

QVVectorBalloon* Box(TestVectorOwner& owner, double left, double top, double side, uint32_t balloonFlags) {
  QVVectorBalloon* balloon = owner.NewBalloon(QVVectorObject::kStraight);
  balloon->SetBalloonFlags(balloonFlags);
  AddPoints(*balloon, {{left, top}, {left + side, top}, {left + side, top + side}, {left, top + side}});
  SRect changed;
  balloon->UpdateBounds(changed);
  return balloon;
}

TEST(QVVectorBalloonTest, NewObjectsHaveTheirDefaults) {
  TestVectorOwner owner;
  QVVectorBalloon* balloon = owner.NewBalloon();
  EXPECT_EQ(balloon->GetBalloonFlags(), QVVectorBalloon::kLineShown);
  EXPECT_EQ(balloon->flags, 0x108u);
  EXPECT_FALSE(balloon->GetBrushStyle());
  EXPECT_FALSE(balloon->GetFillStyle());
  EXPECT_EQ(balloon->GetWidth(), 0.0);
  EXPECT_EQ(balloon->GetOpacity(), 1.0);
  QVVectorRuler* ruler = owner.NewRuler();
  EXPECT_EQ(ruler->GetRulerFlags(), 1u);
  EXPECT_TRUE(ruler->HasKindOption());
  for (const SPointD& p : ruler->GetPoints()) EXPECT_EQ(p, (SPointD{0, 0}));
  EXPECT_FALSE(owner.NewFill()->GetFillStyle());
}

TEST(QVVectorBalloonTest, GroupAttributesLiveInTheHead) {
  TestVectorOwner owner;
  QVVectorBalloon* head = Box(owner, 0, 0, 10, QVVectorBalloon::kLineShown);
  QVVectorBalloon* middle = Box(owner, 20, 0, 10, QVVectorBalloon::kJoined);
  QVVectorBalloon* last = Box(owner, 40, 0, 10, QVVectorBalloon::kJoined);
  EXPECT_EQ(middle->GetHead(), head);
  EXPECT_EQ(last->GetHead(), head);
  last->SetWidth(3);
  last->SetMainColor(QVRGBColor::FromRaw(1, 2, 3));
  last->SetOpacity(0.25);
  EXPECT_EQ(head->GetWidth(), 3);
  EXPECT_EQ(middle->GetWidth(), 3);
  EXPECT_TRUE(middle->GetMainColor().IsEqual(QVRGBColor::FromRaw(1, 2, 3)));
  EXPECT_EQ(middle->GetOpacity(), 0.25);
  EXPECT_EQ(middle->GetEffectiveOpacity(), 1.0);
  // Without the head's line the width reads 0 and cannot be set; fill off reads opacity 0.
  head->SetBalloonFlags(QVVectorBalloon::kFillOff);
  last->SetWidth(5);
  EXPECT_EQ(last->GetWidth(), 0.0);
  head->SetBalloonFlags(QVVectorBalloon::kLineShown);
  EXPECT_EQ(last->GetWidth(), 3);
  head->SetBalloonFlags(QVVectorBalloon::kLineShown | QVVectorBalloon::kFillOff);
  EXPECT_EQ(middle->GetOpacity(), 0.0);
  // The group's fill style unless a balloon keeps its own.
  auto fillStyle = std::make_shared<QVFillStyle>();
  middle->SetFillStyle(fillStyle);
  EXPECT_TRUE(head->GetFillStyle());
  EXPECT_EQ(last->GetFillStyle(), head->GetFillStyle());
  last->SetBalloonFlags(QVVectorBalloon::kJoined | QVVectorBalloon::kOwnFill);
  EXPECT_FALSE(last->GetFillStyle());
}

TEST(QVVectorBalloonTest, JoinedBalloonWithoutHeadStandsForItself) {
  TestVectorOwner owner;
  QVVectorBalloon* orphan = Box(owner, 0, 0, 10, QVVectorBalloon::kJoined | QVVectorBalloon::kLineShown);
  EXPECT_EQ(orphan->GetHead(), nullptr);
  orphan->SetWidth(4);  // a setter of a headless group changes nothing
  EXPECT_EQ(orphan->GetWidth(), 0.0);
  orphan->SetOpacity(0.5);
  EXPECT_EQ(orphan->GetOpacity(), 1.0);
  orphan->SetFillStyle(std::make_shared<QVFillStyle>());
  EXPECT_FALSE(orphan->GetFillStyle());
  orphan->SetBalloonFlags(orphan->GetBalloonFlags() | QVVectorBalloon::kOwnFill);
  orphan->SetFillStyle(std::make_shared<QVFillStyle>());
  EXPECT_TRUE(orphan->GetFillStyle());
  orphan->Select();
  EXPECT_TRUE(orphan->IsSelected());
  EXPECT_TRUE(orphan->IsSelectedOwn());
}

TEST(QVVectorBalloonTest, SelectionSpreadsAlongLinks) {
  struct SCase {
    uint32_t middle;
    uint32_t last;
    bool headSelected;
    bool lastSelected;
  };
  const SCase cases[] = {
      {QVVectorBalloon::kJoined | QVVectorBalloon::kLinked,
       QVVectorBalloon::kJoined | QVVectorBalloon::kLinked, true, true},
      {QVVectorBalloon::kJoined, QVVectorBalloon::kJoined | QVVectorBalloon::kLinked, false, true},
      {QVVectorBalloon::kJoined | QVVectorBalloon::kLinked, QVVectorBalloon::kJoined, true, false},
  };
  for (const SCase& c : cases) {
    TestVectorOwner owner;
    QVVectorBalloon* head = Box(owner, 0, 0, 10, QVVectorBalloon::kLineShown);
    QVVectorBalloon* middle = Box(owner, 20, 0, 10, c.middle);
    QVVectorBalloon* last = Box(owner, 40, 0, 10, c.last);
    middle->Select();
    EXPECT_EQ((head->flags & QVVectorObject::kSelected) != 0, c.headSelected);
    EXPECT_EQ((last->flags & QVVectorObject::kSelected) != 0, c.lastSelected);
    for (const QVVectorBalloon* member : {head, middle, last}) EXPECT_TRUE(member->IsSelected());
    EXPECT_EQ(middle->IsSelectedOwn(), !c.headSelected);
    middle->Deselect();
    EXPECT_FALSE(last->IsSelected());
  }
}

TEST(QVVectorBalloonTest, MergedOutlineIsHiddenInsideAnotherBalloon) {
  TestVectorOwner owner;
  QVVectorBalloon* big = Box(owner, 0, 0, 100, QVVectorBalloon::kLineShown);
  QVVectorBalloon* merged =
      Box(owner, 50, 50, 100, QVVectorBalloon::kLineShown | QVVectorBalloon::kMergedOutline);
  EXPECT_TRUE(big->IsPointVisible({75, 75}));
  EXPECT_FALSE(merged->IsPointVisible({75, 50}));
  EXPECT_TRUE(merged->IsPointVisible({125, 50}));
  merged->SetBalloonFlags(merged->GetBalloonFlags() | QVVectorBalloon::kOwnFill);
  EXPECT_TRUE(merged->IsPointVisible({75, 50}));
  EXPECT_FALSE(merged->IsPointVisible({125, 50}));

  // Rendering asks every dab.
  merged->SetBalloonFlags(QVVectorBalloon::kLineShown | QVVectorBalloon::kMergedOutline);
  merged->SetBrushStyle(std::make_shared<QVBrushStyle>());
  merged->SetWidth(2);
  RecordingPlot plot;
  plot.SetSpacing(10);
  merged->Render(plot);
  ASSERT_EQ(plot.dabs.size(), 40u);
  for (const SRecordedDab& dab : plot.dabs) {
    // The outline's test point sits just past the stored edge: the bottom edge is in.
    const bool inside = dab.record.x < 100 && dab.record.y <= 100;
    EXPECT_EQ(dab.visible, !inside) << dab.record.x << "," << dab.record.y;
  }
}

TEST(QVVectorBalloonTest, HitTestAndFillArea) {
  TestVectorOwner owner;
  QVVectorBalloon* balloon = Box(owner, 0, 0, 10, QVVectorBalloon::kLineShown);
  EXPECT_TRUE(balloon->HitTest({5, 5}, 0));
  TestVectorOwner frames(3);  // comic-frame borders hit along the line only
  QVVectorBalloon* border = Box(frames, 0, 0, 10, QVVectorBalloon::kLineShown);
  EXPECT_FALSE(border->HitTest({5, 5}, 0.5));
  EXPECT_TRUE(border->HitTest({5, 0.2}, 0.5));

  QVVectorDraw drawer;
  drawer.SetOrigin(SPoint{1, 1});
  balloon->AppendFillArea(drawer);
  const std::vector<SPointD> expected{{-1, -1}, {9, -1}, {9, 9}, {-1, 9}, {-1, -1}};
  EXPECT_EQ(drawer.GetPoints(), expected);
  QVVectorDraw none;
  balloon->SetBalloonFlags(QVVectorBalloon::kFillOff);
  balloon->AppendFillArea(none);
  EXPECT_TRUE(none.GetPoints().empty());
  // A fill whose path is open contains nothing.
  QVVectorFill* fill = owner.NewFill(QVVectorObject::kStraight);
  AddPoints(*fill, {{0, 0}, {10, 0}, {10, 10}});
  SRect changed;
  fill->UpdateBounds(changed);
  EXPECT_TRUE(fill->HitTest({7, 3}, 0));
  fill->flags &= ~QVVectorObject::kClosed;
  EXPECT_FALSE(fill->HitTest({7, 3}, 0));
}

}  // namespace
}  // namespace Quivane
