#include <gtest/gtest.h>

#include "appcore/display/DisplayScale.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/input/QVHotKeyEventParameter.h"
#include "appcore/resources/QVResource.h"
#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "foundation/tests/FileTestFolder.h"
#include "gui/view/QVView.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

// Layout rectangles are written in base pixels; a screen of 144 by 120 dots per inch makes
// their scaling visible. Set for the whole program, since the factors are fixed once used.
bool ScreenOf144By120(int32_t& x, int32_t& y) {
  x = 144;
  y = 120;
  return true;
}

class ScaledScreen : public ::testing::Environment {
 public:
  void SetUp() override { SetScreenResolutionProbe(ScreenOf144By120); }
};

[[maybe_unused]] ::testing::Environment* const g_screen =
    ::testing::AddGlobalTestEnvironment(new ScaledScreen);

class QVViewLayoutTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    QVViewFactory::Create();
    QVViewFactory::GetInstance().Register(QVString("QVView"), [] { return QVView::Create(); });
  }
  void TearDown() override { QVViewFactory::Destroy(); }

  static QVView::Pointer Load(uint32_t id) {
    const auto resource = std::make_shared<QVResource>(QVString(QV_VIEW_LAYOUTS));
    return std::dynamic_pointer_cast<QVView>(QVResource::CreateView(id, resource));
  }
};

TEST_F(QVViewLayoutTest, ReadsPropertiesAndChildren) {
  const QVView::Pointer view = Load(0x10001);
  ASSERT_TRUE(view);
  EXPECT_EQ(7, view->GetID());
  // 11 x 1.5 = 16.5 and 51 x 1.5 = 76.5 round up; 20 x 1.25 = 25, 40 x 1.25 = 50.
  EXPECT_EQ((SRect{17, 25, 77, 50}), view->GetFrame());
  EXPECT_EQ(5u, view->GetAutoResizeFlags());
  EXPECT_TRUE(view->IsShown());
  EXPECT_TRUE(view->IsEnabled());
  EXPECT_EQ(0x41, view->GetAccessKey());
  QVString tip;
  view->GetToolTipText(tip);
  EXPECT_EQ(QVString(u"Layout tip"), tip);
  EXPECT_TRUE(view->IsToolTipRegistered());

  ASSERT_EQ(2u, view->GetChildren().size());
  const QVView::Pointer shown = view->GetChildren()[0];
  const QVView::Pointer bare = view->GetChildren()[1];
  EXPECT_EQ(8, shown->GetID());
  EXPECT_EQ(view, shown->GetParent());
  EXPECT_TRUE(shown->IsShown() && shown->IsEnabled());
  EXPECT_EQ(9, bare->GetID());
  EXPECT_FALSE(bare->IsShown()) << "a record without state flags describes a hidden view";
  EXPECT_FALSE(bare->IsEnabled());
  EXPECT_EQ((SRect{}), bare->GetFrame());
}

TEST_F(QVViewLayoutTest, BoardKindAsksForABoardOnAttaching) {
  const QVView::Pointer view = Load(0x10001);
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->AttachToRoot(root);
  root->AddChild(view);
  EXPECT_NE(0u, view->GetBoardID());
  EXPECT_EQ(0u, view->GetChildren()[0]->GetBoardID());
}

TEST_F(QVViewLayoutTest, RecordOfAnotherClassIsNotRead) {
  const QVView::Pointer view = Load(0x10002);
  ASSERT_TRUE(view);
  EXPECT_EQ(0, view->GetID());
  EXPECT_EQ((SRect{0, 0, 1, 1}), view->GetFrame());
}

TEST_F(QVViewLayoutTest, UnknownChildClassFails) {
  EXPECT_EQ(1, Testing::CodeOf([] { Load(0x10003); }));
}

// ids 1, 2 and 4 in use across the window, with the asking view deep in it.
TEST_F(QVViewLayoutTest, AllocateViewIdTakesTheSmallestFreeIdOfTheWindow) {
  const QVView::Pointer root = QVView::Create();
  root->SetID(2);
  const QVView::Pointer a = AddChildView(root, SRect{0, 0, 5, 5});
  a->SetID(4);
  const QVView::Pointer b = AddChildView(a, SRect{0, 0, 5, 5});
  b->SetID(1);
  const QVView::Pointer c = AddChildView(root, SRect{0, 0, 5, 5});
  EXPECT_EQ(3, b->AllocateViewId());
  c->SetID(3);
  EXPECT_EQ(5, b->AllocateViewId());
  root->SetID(2147483646);
  EXPECT_EQ(2, c->AllocateViewId());
}

TEST_F(QVViewLayoutTest, WindowViewsListTheRootThenDescendantsDepthFirst) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer a = AddChildView(root, SRect{});
  const QVView::Pointer a1 = AddChildView(a, SRect{});
  const QVView::Pointer b = AddChildView(root, SRect{});
  QVView::ViewList views{b};
  a1->GetWindowViews(views);
  EXPECT_EQ((QVView::ViewList{root, a, a1, b}), views);
  QVView::ViewList descendants{b};
  root->GetDescendants(descendants);
  EXPECT_EQ((QVView::ViewList{b, a, a1, b}), descendants) << "appends to what is there";
}

TEST_F(QVViewLayoutTest, FocusAndColourNotificationsReachEveryDescendant) {
  const QVView::Pointer root = QVView::Create();
  const QVView::Pointer child = AddChildView(root, SRect{});
  const QVView::Pointer grandchild = AddChildView(child, SRect{});
  const auto rootFocus = CountEvents(*root, kFocusChangedEvent);
  const auto leafFocus = CountEvents(*grandchild, kFocusChangedEvent);
  const auto leafColours = CountEvents(*grandchild, kColoursChangedEvent);
  root->NotifyFocusChanged();
  child->NotifyColoursChanged();
  EXPECT_EQ(1, *rootFocus);
  EXPECT_EQ(1, *leafFocus);
  EXPECT_EQ(1, *leafColours);
}

class RegionRoot : public RecordingRootView {
 public:
  void SetWindowRegion(const SRect& bounds, const std::vector<SRect>& rects) override {
    regions.emplace_back(bounds, rects);
  }
  std::vector<std::pair<SRect, std::vector<SRect>>> regions;
};

TEST_F(QVViewLayoutTest, RegionWaitsForAttachingAndGoesInRootCoordinates) {
  const auto root = QVView::MakeShared<RegionRoot>();
  root->Move(SRect{0, 0, 200, 200});
  const QVView::Pointer parent = AddChildView(root, SRect{10, 20, 150, 150});
  const QVView::Pointer view = AddChildView(parent, SRect{5, 5, 100, 100});
  view->SetRegion(SRect{0, 0, 50, 50}, {SRect{1, 1, 2, 2}});
  EXPECT_TRUE(root->regions.empty());
  root->AttachToRoot(root);
  using Region = std::pair<SRect, std::vector<SRect>>;
  EXPECT_EQ((std::vector<Region>{{SRect{15, 25, 65, 75}, {SRect{16, 26, 17, 27}}}}), root->regions);
  view->RemoveFromParent();
  parent->AddChild(view);
  EXPECT_EQ(1u, root->regions.size()) << "a region handed over is not pending any more";
  view->ClearRegion();
  EXPECT_EQ((Region{SRect{15, 25, 15, 25}, {}}), root->regions.back());
}

// A view that answers a key-target query with a list of its own.
class AnsweringView : public QVView {
 public:
  uint32_t OnEventDispatch(QVEvent& event) override {
    if (QVHotKeyEventParameter::IsHotKeyEvent(event.GetEventID()) == 0) return QVView::OnEventDispatch(event);
    QVHotKeyEventParameter parameter(event);
    parameter.SetViews(answer);
    parameter.WriteToEvent(event);
    return 1;
  }
  QVViewList answer;
};

TEST_F(QVViewLayoutTest, KeyTargetsFollowTheTreeUnlessAViewAnswers) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  const QVView::Pointer a = AddChildView(root, SRect{});
  a->SetKeyAcceptMask(1);
  const QVView::Pointer focusOnly = AddChildView(root, SRect{});
  const auto answering = QVView::MakeShared<AnsweringView>();
  root->AddChild(answering);
  const QVView::Pointer inside = AddChildView(answering, SRect{});
  inside->SetKeyAcceptMask(1);
  const QVView::Pointer hidden = AddChildView(root, SRect{});
  hidden->SetKeyAcceptMask(1);
  hidden->SetShown(0);
  answering->answer = {focusOnly};
  root->focus = focusOnly;

  QVViewList targets{hidden};
  root->CollectKeyTargets(targets);
  EXPECT_EQ((QVViewList{a, focusOnly}), targets);
  root->CollectKeyTargetsWithFocus(targets);
  EXPECT_EQ((QVViewList{a, focusOnly, focusOnly}), targets);
  EXPECT_EQ(1, root->FindKeyTargets(targets));
  EXPECT_EQ((QVViewList{focusOnly}), targets);
  EXPECT_EQ(0, a->FindKeyTargets(targets));
  EXPECT_TRUE(targets.empty());
}

}  // namespace
}  // namespace Quivane
