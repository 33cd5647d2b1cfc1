#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/view/QVView.h"
#include "gui/view/tests/RecordingRootView.h"

namespace Quivane {
namespace {

class QVViewServicesTest : public ViewTest {};

using Call = std::pair<const QVView*, uint32_t>;

TEST_F(QVViewServicesTest, DetachedViewKeepsTimersAndStartsThemOnAttaching) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->AttachToRoot(root);
  const QVView::Pointer view = QVView::Create();
  EXPECT_EQ(1, view->SetTimer(4, QVTimeSecond()));
  view->KillTimer(99);
  EXPECT_TRUE(root->startedTimers.empty());
  root->AddChild(view);
  EXPECT_EQ((std::vector<Call>{{view.get(), 4}}), root->startedTimers);
  view->RemoveFromParent();
  EXPECT_EQ((std::vector<Call>{{view.get(), 4}}), root->stoppedTimers);
  EXPECT_TRUE(view->HasTimer(4));
}

TEST_F(QVViewServicesTest, RefusedTimerStoresNothing) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->AttachToRoot(root);
  const QVView::Pointer view = QVView::Create();
  root->AddChild(view);
  root->acceptTimers = false;
  EXPECT_EQ(0, view->SetTimer(4, QVTimeSecond()));
  EXPECT_FALSE(view->HasTimer(4));
}

TEST_F(QVViewServicesTest, DetachedToolTipIsRegisteredOnAttaching) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->Move(SRect{0, 0, 100, 100});
  root->AttachToRoot(root);
  const QVView::Pointer view = QVView::Create();
  view->Move(SRect{10, 10, 40, 40});
  view->SetToolTipText(QVString(u"tip"));
  EXPECT_TRUE(view->IsToolTipRegistered());
  EXPECT_TRUE(root->addedToolTips.empty());
  root->AddChild(view);
  using Tip = RecordingRootView::SToolTipCall;
  EXPECT_EQ((std::vector<Tip>{{view.get(), 1, 0, SRect{0, 0, 30, 30}}}), root->addedToolTips);
  view->SetToolTipText(QVString());
  EXPECT_FALSE(view->IsToolTipRegistered());
  EXPECT_EQ((std::vector<Tip>{{view.get(), 1, 0, SRect{}}}), root->removedToolTips);
}

TEST_F(QVViewServicesTest, ToolTipRegionsAreTrimmedAfterEveryMove) {
  const QVView::Pointer parent = QVView::Create();
  parent->Move(SRect{0, 0, 100, 100});
  const QVView::Pointer view = AddChildView(parent, SRect{0, 0, 50, 50});
  EXPECT_EQ(1, view->SetToolTipRegion(3, SRect{20, 20, 40, 40}, QVString(u"region")));
  EXPECT_EQ((SRect{20, 20, 40, 40}), view->GetToolTipRegionVisiblePart(3));
  view->Move(SRect{70, 70, 120, 120});
  EXPECT_EQ((SRect{20, 20, 30, 30}), view->GetToolTipRegionVisiblePart(3));
  EXPECT_EQ(1, view->SetToolTipRegion(4, SRect{40, 40, 50, 50}, QVString(u"hidden")));
  EXPECT_EQ(SRect{}, view->GetToolTipRegionVisiblePart(4));
  EXPECT_EQ(0, view->SetToolTipRect(5, SRect{40, 40, 50, 50}));
}

TEST_F(QVViewServicesTest, BoardIsDestroyedOnDetachingAndMadeAgainOnAttaching) {
  const auto root = QVView::MakeShared<RecordingRootView>();
  root->AttachToRoot(root);
  const QVView::Pointer view = QVView::Create();
  view->SetBoardRequest(2, 0);
  root->AddChild(view);
  const uint32_t first = view->GetBoardID();
  ASSERT_NE(0u, first);
  view->RemoveFromParent();
  EXPECT_EQ((std::vector<uint32_t>{first}), root->destroyedBoards);
  EXPECT_EQ(0u, view->GetBoardID());
  root->AddChild(view);
  EXPECT_NE(0u, view->GetBoardID());
}

// Records the input-method requests it gets, in order, with the view asking.
class InputMethodRoot : public RecordingRootView {
 public:
  void CancelRootComposition(const Pointer& view) override { Record(view, "cancel"); }
  void CompleteRootComposition(const Pointer& view) override { Record(view, "complete"); }
  void ResetRootInputMethod(const Pointer& view) override { Record(view, "reset"); }
  void SetRootInputMethodOpen(const Pointer& view, int32_t open) override {
    Record(view, open != 0 ? "open" : "close");
    isOpen = open;
  }
  int32_t GetRootInputMethodOpen(const Pointer& view) override {
    Record(view, "query");
    return isOpen;
  }
  void RestoreRootInputMethodMode(const Pointer& view) override { Record(view, "restore"); }
  void Record(const Pointer& view, const char* what) { requests.emplace_back(view.get(), what); }

  int32_t isOpen = 0;
  std::vector<std::pair<const QVView*, std::string>> requests;
};

TEST_F(QVViewServicesTest, InputMethodRequestsGoToTheRootWithTheView) {
  const auto root = QVView::MakeShared<InputMethodRoot>();
  const QVView::Pointer view = AddChildView(root, SRect{0, 0, 10, 10});
  view->CancelInputMethodComposition();
  view->CompleteInputMethodComposition();
  view->ResetInputMethod();
  view->OpenInputMethod();
  EXPECT_EQ(1, view->IsInputMethodOpen());
  view->CloseInputMethod();
  EXPECT_EQ(0, view->IsInputMethodOpen());
  view->RestoreInputMethodMode();
  const QVView* v = view.get();
  using Request = std::pair<const QVView*, std::string>;
  EXPECT_EQ((std::vector<Request>{{v, "cancel"},
                                  {v, "complete"},
                                  {v, "reset"},
                                  {v, "open"},
                                  {v, "query"},
                                  {v, "close"},
                                  {v, "query"},
                                  {v, "restore"}}),
            root->requests);
  EXPECT_EQ(0, QVView::Create()->IsInputMethodOpen()) << "a plain root answers closed";
}

}  // namespace
}  // namespace Quivane
