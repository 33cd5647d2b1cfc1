#include <gtest/gtest.h>

#include "appcore/input/QVMouseEventParameter.h"
#include "foundation/QVException.h"
#include "gui/view/QVHitTestEventParameter.h"
#include "gui/view/QVView.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

class QVViewGeometryTest : public ViewTest {};

TEST_F(QVViewGeometryTest, NewViewHasTheDefaults) {
  const QVView::Pointer view = QVView::Create();
  EXPECT_EQ((SRect{0, 0, 1, 1}), view->GetFrame());
  EXPECT_EQ((SRect{0, 0, 1, 1}), view->GetBounds());
  EXPECT_TRUE(view->IsShown());
  EXPECT_TRUE(view->IsEnabled());
  EXPECT_EQ(1, view->AcceptsMouse(1, 1));
  EXPECT_EQ(1, view->AcceptsMouse(2, 1));
  EXPECT_EQ(0, view->AcceptsMouse(3, 1));
  EXPECT_EQ(0, view->AcceptsKey(7));
  EXPECT_EQ(1u, view->GetForwardCommands());
}

TEST_F(QVViewGeometryTest, InitSharedTwiceThrows) {
  const QVView::Pointer view = QVView::Create();
  try {
    QVView::InitShared(view);
    FAIL() << "a second completion was accepted";
  } catch (const QVException& e) {
    EXPECT_EQ(1, e.GetCode());
  }
  EXPECT_THROW(QVView::InitShared(nullptr), QVException);
}

TEST_F(QVViewGeometryTest, GrowingAParentMovesOrStretchesChildrenByTheirFlags) {
  const QVView::Pointer parent = QVView::Create();
  parent->Move(SRect{0, 0, 100, 100});
  struct Case {
    uint32_t flags;
    SRect afterWidth;
    SRect afterHeight;
  };
  const Case cases[] = {
      {0, {10, 10, 20, 20}, {10, 10, 20, 20}}, {4, {40, 10, 50, 20}, {40, 10, 50, 20}},
      {5, {10, 10, 50, 20}, {10, 10, 50, 20}}, {3, {10, 10, 20, 20}, {10, 10, 20, 20}},
      {8, {10, 10, 20, 20}, {10, 30, 20, 40}}, {15, {10, 10, 50, 20}, {10, 10, 50, 40}},
  };
  std::vector<QVView::Pointer> children;
  for (const Case& c : cases) {
    children.push_back(AddChildView(parent, SRect{10, 10, 20, 20}));
    children.back()->SetAutoResizeFlags(c.flags);
  }
  parent->Move(SRect{0, 0, 130, 100});
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(cases[i].afterWidth, children[i]->GetFrame()) << i;
  parent->Move(SRect{0, 0, 130, 120});
  for (size_t i = 0; i < children.size(); ++i) EXPECT_EQ(cases[i].afterHeight, children[i]->GetFrame()) << i;
}

TEST_F(QVViewGeometryTest, MovingToTheSameFrameInvalidatesNothingButPlacesTheBoard) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->Move(SRect{0, 0, 200, 200});
  root->AttachToRoot(root);
  const QVView::Pointer child = QVView::Create();
  child->SetBoardRequest(2, 0);
  child->Move(SRect{5, 5, 50, 50});
  root->AddChild(child);
  ASSERT_NE(0u, child->GetBoardID());
  const auto frameChanges = CountEvents(*child, kFrameChangedEvent);
  root->invalidated.clear();
  root->placedBoards.clear();
  child->Move(SRect{5, 5, 50, 50});
  EXPECT_TRUE(root->invalidated.empty());
  EXPECT_EQ(0, *frameChanges);
  ASSERT_EQ(1u, root->placedBoards.size());
  EXPECT_EQ((SRect{5, 5, 50, 50}), root->placedBoards[0].second);
}

TEST_F(QVViewGeometryTest, ConversionsWalkEveryAncestorButTheRoot) {
  const QVView::Pointer root = QVView::Create();
  root->Move(SRect{1000, 1000, 1200, 1200});
  const QVView::Pointer middle = AddChildView(root, SRect{10, 20, 100, 100});
  const QVView::Pointer leaf = AddChildView(middle, SRect{3, 4, 30, 40});
  EXPECT_EQ((SPoint{14, 25}), leaf->PointToRoot(SPoint{1, 1}));
  EXPECT_EQ((SPoint{1, 1}), leaf->PointFromRoot(SPoint{14, 25}));
  EXPECT_EQ((SPoint{7, 7}), root->PointToRoot(SPoint{7, 7}));
  SPoint out{-5, -5};
  EXPECT_FALSE(root->PointToParent(out, SPoint{1, 1}));
  EXPECT_EQ((SPoint{-5, -5}), out);
  EXPECT_EQ(0, leaf->PointToScreen(out, SPoint{1, 1}));
  EXPECT_EQ(0, root->PointToScreen(out, SPoint{1, 1}));
  EXPECT_EQ(0, leaf->CanReceiveInput());
  EXPECT_EQ(0, root->GetMousePosition(out));
  EXPECT_EQ((SPoint{-1, -1}), out);
}

TEST_F(QVViewGeometryTest, FindViewSearchesDepthFirstAndNeverFindsIdZero) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer first = AddChildView(root, SRect{0, 0, 10, 10});
  const QVView::Pointer deep = AddChildView(first, SRect{0, 0, 5, 5});
  const QVView::Pointer second = AddChildView(root, SRect{0, 0, 10, 10});
  deep->SetID(7);
  second->SetID(7);
  EXPECT_EQ(deep, root->FindView(7));
  EXPECT_EQ(nullptr, root->FindView(0));
}

TEST_F(QVViewGeometryTest, HitTestingFindsTheTopMostChildOrTheParent) {
  const QVView::Pointer root = QVView::Create();
  root->Move(SRect{0, 0, 100, 100});
  const QVView::Pointer back = AddChildView(root, SRect{10, 10, 60, 60});
  const QVView::Pointer front = AddChildView(root, SRect{40, 40, 90, 90});
  EXPECT_EQ(front, root->HitTestView(SPoint{50, 50}));
  EXPECT_EQ(back, root->HitTestView(SPoint{20, 20}));
  EXPECT_EQ(root, root->HitTestView(SPoint{95, 5}));
  EXPECT_EQ(nullptr, root->HitTestView(SPoint{100, 50}));
  front->SetStyleA(0);
  EXPECT_EQ(back, root->HitTestView(SPoint{50, 50}));
  root->SetHitTestChildren(false);
  EXPECT_EQ(root, root->HitTestView(SPoint{20, 20}));
}

// Views without handlers are not asked; one with a hit-test handler still answers.
TEST_F(QVViewGeometryTest, AHitTestHandlerStillDecidesWhetherItsViewIsHit) {
  const QVView::Pointer root = QVView::Create();
  root->Move(SRect{0, 0, 100, 100});
  const QVView::Pointer back = AddChildView(root, SRect{10, 10, 60, 60});
  const QVView::Pointer front = AddChildView(root, SRect{40, 40, 90, 90});
  SPoint asked{-1, -1};
  int32_t hit = 0;
  auto connection = front->GetEventSender().ConnectEvent(HitTestEvent.GetID(), [&](QVEvent& event) {
    QVHitTestEventParameter parameter(event);
    asked = parameter.GetPoint();
    parameter.SetHit(hit);
    parameter.SetPart(5);
    parameter.WriteToEvent(event);
    return 1u;
  });
  EXPECT_EQ(back, root->HitTestView(SPoint{50, 50}));
  EXPECT_EQ((SPoint{10, 10}), asked);
  hit = 1;
  EXPECT_EQ(front, root->HitTestView(SPoint{50, 50}));
  int32_t part = 0;
  EXPECT_EQ(1, front->HitTest(SPoint{1, 1}, part));
  EXPECT_EQ(5, part);
  EXPECT_EQ(1, back->HitTest(SPoint{1, 1}, part));  // a view without handlers is hit in no part
  EXPECT_EQ(0, part);
}

// A child kept alive past its parent stands alone: the walks up stop at it.
TEST_F(QVViewGeometryTest, AChildWhoseParentIsGoneIsItsOwnTop) {
  QVView::Pointer parent = QVView::Create();
  const QVView::Pointer child = AddChildView(parent, SRect{10, 20, 30, 40});
  parent->Move(SRect{5, 5, 100, 100});
  parent->SetEnabled(false);
  EXPECT_FALSE(child->IsEnabledInTree());
  EXPECT_EQ((SPoint{15, 25}), child->PointToRoot(SPoint{5, 5}));
  parent.reset();
  EXPECT_TRUE(child->IsEnabledInTree());
  EXPECT_TRUE(child->IsShownInTree());
  EXPECT_EQ((SPoint{5, 5}), child->PointToRoot(SPoint{5, 5}));
  EXPECT_EQ((SPoint{5, 5}), child->PointFromRoot(SPoint{5, 5}));
}

TEST_F(QVViewGeometryTest, TheWheelClimbsButButtonsDoNot) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer parent = AddChildView(root, SRect{0, 0, 50, 50});
  const QVView::Pointer leaf = AddChildView(parent, SRect{0, 0, 10, 10});
  parent->SetStyleA(7);
  EXPECT_EQ(parent, QVView::FindMouseTarget(leaf, 3, 1));
  leaf->SetStyleA(1);
  EXPECT_EQ(nullptr, QVView::FindMouseTarget(leaf, 2, 1));
  EXPECT_EQ(leaf, QVView::FindMouseTarget(leaf, 1, 1));
  // A window blocked below a modal dialog, with an open popup or shut out by one.
  for (int32_t blocked : {2, 3, 4}) EXPECT_EQ(nullptr, QVView::FindMouseTarget(leaf, 1, blocked)) << blocked;
  // Context-menu and capture-lost events have class 0, which nobody takes.
  EXPECT_EQ(nullptr, QVView::FindMouseTarget(leaf, 0, 1));
}

TEST_F(QVViewGeometryTest, KeyClassesSevenAndEightReadTheMaskApart) {
  const QVView::Pointer view = QVView::Create();
  view->SetKeyAcceptMask(0x40);
  EXPECT_EQ(0, view->AcceptsKey(7));
  EXPECT_EQ(1, view->AcceptsKey(8));
  view->SetKeyAcceptMask(0x04);
  EXPECT_EQ(1, view->AcceptsKey(7));
  EXPECT_EQ(0, view->AcceptsKey(8));
  EXPECT_EQ(1, view->AcceptsKey(3));
  EXPECT_EQ(0, view->AcceptsKey(9));
}

TEST_F(QVViewGeometryTest, VisibleRectangleAndInvalidationAreClippedByEveryAncestor) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->Move(SRect{0, 0, 100, 100});
  const QVView::Pointer middle = AddChildView(root, SRect{50, 50, 150, 150});
  const QVView::Pointer leaf = AddChildView(middle, SRect{10, 10, 90, 90});
  SRect visible;
  leaf->GetVisibleRect(visible);
  EXPECT_EQ((SRect{0, 0, 40, 40}), visible);
  root->invalidated.clear();
  leaf->InvalidateRect(SRect{45, 45, 60, 60});
  EXPECT_TRUE(root->invalidated.empty());
  leaf->InvalidateRect(SRect{30, 30, 60, 60});
  ASSERT_EQ(1u, root->invalidated.size());
  EXPECT_EQ((SRect{90, 90, 100, 100}), root->invalidated[0]);
  middle->SetShown(0);
  root->invalidated.clear();
  leaf->GetVisibleRect(visible);
  EXPECT_EQ(SRect{}, visible);
  EXPECT_FALSE(leaf->IsShownInTree());
  leaf->Invalidate();
  EXPECT_TRUE(root->invalidated.empty());
}

TEST_F(QVViewGeometryTest, ReAddingAChildMovesItToTheFront) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer a = AddChildView(root, SRect{0, 0, 10, 10});
  const QVView::Pointer b = AddChildView(root, SRect{0, 0, 10, 10});
  root->AddChild(a);
  ASSERT_EQ(2u, root->GetChildren().size());
  EXPECT_EQ(b, root->GetChildren()[0]);
  EXPECT_EQ(a, root->GetChildren()[1]);
  EXPECT_EQ(root, a->GetParent());
}

}  // namespace
}  // namespace Quivane
