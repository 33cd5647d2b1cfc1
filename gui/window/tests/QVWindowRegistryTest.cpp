#include <gtest/gtest.h>

#include "WindowTestFixture.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "gui/window/QVSash.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowRecords.h"

namespace Quivane {
namespace {

using Legacy::SNativeHitTestParam;
using Legacy::SNativeSysCommandParam;

class QVWindowRegistryTest : public WindowTest {
 protected:
  static QVWindow::Pointer Popup(const QVWindow::Pointer& opener, uint32_t behaviour) {
    QVWindow::Pointer popup = QVWindow::Create({1, 0, 5, behaviour});
    popup->CreateNativeByMode(3, opener);
    return popup;
  }
};

TEST_F(QVWindowRegistryTest, FrontDialogBlocksEqualLevelsExceptWhatItOwns) {
  QVWindow::Pointer main = Shown({1, 0, 7, 0});
  QVWindow::Pointer first = Shown({5, 20, 3, 6});
  QVWindow::Pointer second = Shown({5, 20, 3, 6});  // owned by the first, now in front
  QVWindow::Pointer owned = QVWindow::Create({5, 0, 4, 0});
  owned->CreateNativeByMode(2, second);

  EXPECT_TRUE(QVWindowRegistry::IsBelowModal(*main));
  EXPECT_TRUE(QVWindowRegistry::IsBelowModal(*first));  // also when it owns the front dialog
  EXPECT_FALSE(QVWindowRegistry::IsBelowModal(*second));
  EXPECT_FALSE(QVWindowRegistry::IsBelowModal(*owned));
  EXPECT_TRUE(QVWindowRegistry::HasOpenPopup(*second));
  EXPECT_TRUE(QVWindowRegistry::HasOpenPopup(*first));  // the popup hangs below its chain
  EXPECT_FALSE(QVWindowRegistry::HasOpenPopup(*main));

  QVWindowRegistry::UpdateEnabledState();
  EXPECT_EQ(1, main->GetNativeWindow()->controlsDisabled);
  EXPECT_EQ(1, first->GetNativeWindow()->controlsDisabled);
  EXPECT_EQ(0, second->GetNativeWindow()->controlsDisabled);
}

TEST_F(QVWindowRegistryTest, DialogOfAHigherBandIsNeverBlocked) {
  QVWindow::Pointer plain = Shown({1, 0, 1, 0});
  QVWindow::Pointer low = Shown({4, 20, 3, 6});
  QVWindow::Pointer high = Shown({6, 20, 3, 6});  // a higher band: no owner
  QVWindowRegistry::BringToFront(*low);
  EXPECT_EQ(low->GetNativeWindow(), QVWindowRegistry::GetFrontModalDialog());
  EXPECT_FALSE(QVWindowRegistry::IsBelowModal(*high));
  EXPECT_TRUE(QVWindowRegistry::IsBelowModal(*plain));
}

TEST_F(QVWindowRegistryTest, ModalPopupShutsOutOtherKindsAndItsOpenerUnlessItLeavesItUsable) {
  for (const uint32_t behaviour : {0u, uint32_t{QVWindow::kBehaviourPopupLeavesOwner}}) {
    QVWindow::Pointer main = Shown({1, 0, 7, 0});
    QVWindow::Pointer dialog = Shown({1, 20, 3, 6});
    QVWindow::Pointer opener = Popup(nullptr, 0);
    QVWindow::Pointer front = Popup(opener, behaviour);
    EXPECT_EQ(opener->GetNativeWindow(), front->GetNativeWindow()->parent);
    EXPECT_TRUE(QVWindowRegistry::IsShutOutByModalPopup(*main));
    EXPECT_TRUE(QVWindowRegistry::IsShutOutByModalPopup(*dialog));
    EXPECT_FALSE(QVWindowRegistry::IsShutOutByModalPopup(*front));
    EXPECT_EQ(behaviour == 0, QVWindowRegistry::IsShutOutByModalPopup(*opener)) << behaviour;
    for (const auto& w : {front, opener, dialog, main}) {
      w->Close();
      Drain();
    }
  }
}

TEST_F(QVWindowRegistryTest, MenuModeBlocksEveryWindow) {
  QVWindow::Pointer a = Shown({1, 0, 1, 0});
  QVWindow::Pointer b = Shown({1, 0, 7, 0});
  QVWindowRegistry::SetMenuMode(true);
  QVWindowRegistry::UpdateEnabledState();
  EXPECT_EQ(1, a->GetNativeWindow()->controlsDisabled);
  EXPECT_EQ(1, b->GetNativeWindow()->controlsDisabled);
  QVWindowRegistry::SetMenuMode(false);
  QVWindowRegistry::UpdateEnabledState();
  EXPECT_EQ(0, a->GetNativeWindow()->controlsDisabled);
}

// A decoration view answering one window part, or refusing the point.
class PartView : public QVView {
 public:
  int32_t HitTest(const SPoint&, int32_t& part) override {
    part = answer;
    return answer != 0 ? 1 : 0;
  }
  int32_t answer = 0;
};

struct SHitCase {
  int32_t role;  // window role of the view under the point
  int32_t part;  // what it answers, 0 refusing
  bool rolledUp;
  bool belowDialog;
  bool shutOut;
  int32_t expected;
};

TEST_F(QVWindowRegistryTest, HitTestAnswersByRoleAndBlocking) {
  const SHitCase cases[] = {
      {2, kPartCaption, false, false, false, 2},
      {3, kPartTopEdge, false, false, false, 6},
      {3, kPartTopEdge, true, false, false, 2},  // rolled up: no vertical sizing
      {3, kPartBottomLeft, true, false, false, 9},
      {3, kPartBottomRightBottomArm, true, false, false, 2},
      {3, kPartBottomRight, false, false, false, 13},
      {3, 99, false, false, false, 14},  // a part without an area: other
      {1, 0, false, false, false, 1},
      {3, 99, false, true, false, 15},  // other below a dialog: nowhere
      {2, kPartCaption, false, true, false, 2},
      {3, kPartLeftEdge, false, true, false, 9},
      {2, kPartCaption, false, false, true, 1},  // shut out: all client
      {3, kPartLeftEdge, false, false, true, 1},
  };
  for (const SHitCase& c : cases) {
    QVWindow::Pointer window = Shown({1, QVWindow::kStyleResizable, 7, 0});
    auto view = QVView::MakeShared<PartView>();
    view->answer = c.part;
    view->GetValueStore().SetUInt(kWindowRoleKey.GetID(), c.role);
    window->GetRootView()->AddChild(view);
    view->Move(SRect{0, 0, 100, 30});
    window->SetRolledUp(c.rolledUp);
    QVWindow::Pointer blocker;
    if (c.belowDialog) blocker = Shown({1, 20, 3, 6});
    if (c.shutOut) blocker = Popup(nullptr, 0);
    SNativeHitTestParam param;
    param.x = 10;
    param.y = 10;
    param.defaultCode = 1;
    QVWindow::Callbacks().OnHitTest(window->GetNativeWindow(), &param);
    EXPECT_EQ(c.expected, param.code) << "role " << c.role << " part " << c.part;
    if (blocker) blocker->Close();
    window->Close();
    Drain();
  }
}

TEST_F(QVWindowRegistryTest, FixedSizeWindowAnswersCaptionWithoutAskingAndTransparentWins) {
  QVWindow::Pointer window = Shown({1, 0, 7, 0});
  auto view = QVView::MakeShared<PartView>();
  view->answer = kPartLeftEdge;  // never asked
  view->GetValueStore().SetUInt(kWindowRoleKey.GetID(), 2);
  window->GetRootView()->AddChild(view);
  view->Move(SRect{0, 0, 100, 30});
  SNativeHitTestParam param;
  param.x = 10;
  param.y = 10;
  QVWindow::Callbacks().OnHitTest(window->GetNativeWindow(), &param);
  EXPECT_EQ(2, param.code);
  window->SetMouseTransparent(1);
  QVWindow::Callbacks().OnHitTest(window->GetNativeWindow(), &param);
  EXPECT_EQ(17, param.code);
  window->SetMouseTransparent(0);
  QVWindowRegistry::SetSystemDialogQuery([] { return true; });
  QVWindow::Callbacks().OnHitTest(window->GetNativeWindow(), &param);
  EXPECT_EQ(16, param.code);
}

TEST_F(QVWindowRegistryTest, SystemCommandsRefusedBelowADialog) {
  enum { kMinimise = 1, kMaximise, kRestore, kClose, kMove, kSize };
  struct SCase {
    uint32_t kind;
    bool dialog;
    int32_t command;
    int32_t refused;
  };
  const SCase cases[] = {
      {7, false, kClose, 0},   {7, false, kMinimise, 0}, {7, true, kMinimise, 1}, {7, true, kClose, 1},
      {7, true, kMaximise, 1}, {7, true, kRestore, 0},   {7, true, kMove, 0},     {7, true, kSize, 0},
      {2, true, kClose, 1},    {2, true, kMinimise, 1},  {2, true, kMaximise, 0}, {2, true, kMove, 0},
  };
  // One window of each kind serves every case: there is only one application window.
  const QVWindow::Pointer frame = Shown({1, 0, 7, 0});
  const QVWindow::Pointer application = Shown({1, 0, 2, 0});
  for (const SCase& c : cases) {
    const QVWindow::Pointer& window = c.kind == 2 ? application : frame;
    QVWindow::Pointer dialog;
    if (c.dialog) dialog = Shown({1, 20, 3, 6});
    SNativeSysCommandParam param;
    param.kind = c.command;
    QVWindow::Callbacks().OnSysCommand(window->GetNativeWindow(), &param);
    EXPECT_EQ(c.refused, param.refuse) << "kind " << c.kind << " command " << c.command;
    if (dialog) dialog->Close();
    Drain();
  }
}

TEST_F(QVWindowRegistryTest, EverySystemCommandRefusedWhileASystemDialogRuns) {
  QVWindow::Pointer window = Shown({1, 0, 7, 0});
  QVWindowRegistry::SetSystemDialogQuery([] { return true; });
  SNativeSysCommandParam param;
  param.kind = 5;
  QVWindow::Callbacks().OnSysCommand(window->GetNativeWindow(), &param);
  EXPECT_EQ(1, param.refuse);
}

class SnapTest : public QVWindowRegistryTest {
 protected:
  QVWindow::Pointer At(const SRect& frame) {
    QVWindow::Pointer window = QVWindow::Create({1, 0, 1, 0});
    window->SetFrame(frame);
    window->SetVisible(true);
    return window;
  }
};

TEST_F(SnapTest, MoveEndsFlushWithANearbyWindow) {
  QVWindow::Pointer target = At(SRect{300, 300, 500, 500});
  QVWindow::Pointer moving = At(SRect{800, 800, 1000, 1000});
  SRect frame{505, 320, 705, 520};
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(frame, *moving, 1, true));
  EXPECT_EQ((SRect{500, 320, 700, 520}), frame);
  // A move the system made alone keeps its frame.
  SRect system{505, 320, 705, 520};
  EXPECT_FALSE(QVWindowRegistry::SnapFrame(system, *moving, 1, false));
  EXPECT_EQ((SRect{505, 320, 705, 520}), system);
}

TEST_F(SnapTest, AtEqualDistancesTheLeftCandidateWins) {
  QVWindow::Pointer left = At(SRect{100, 300, 300, 500});
  QVWindow::Pointer right = At(SRect{608, 300, 808, 500});
  QVWindow::Pointer moving = At(SRect{900, 900, 1000, 1000});
  SRect frame{304, 320, 604, 420};  // 4 from the left window's right, 4 from the right window's left
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(frame, *moving, 1, true));
  EXPECT_EQ((SRect{300, 320, 600, 420}), frame);
}

TEST_F(SnapTest, SizingMovesOnlyTheDraggedEdgeAndFarTargetsStayOut) {
  QVWindow::Pointer target = At(SRect{600, 300, 800, 500});
  QVWindow::Pointer sizing = At(SRect{900, 900, 1000, 1000});
  SRect frame{300, 320, 594, 420};
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(frame, *sizing, 6, true));  // right edge
  EXPECT_EQ((SRect{300, 320, 600, 420}), frame);
  SRect leftDrag{300, 320, 594, 420};
  EXPECT_FALSE(QVWindowRegistry::SnapFrame(leftDrag, *sizing, 5, true));  // left edge: nothing near
  SRect farAway{300, 320, 591, 420};                                      // 9 pixels: out of reach
  EXPECT_FALSE(QVWindowRegistry::SnapFrame(farAway, *sizing, 6, true));
}

TEST_F(SnapTest, WorkAreaNeverPullsFromBeyondItsFarSide) {
  QVWindow::Pointer moving = At(SRect{100, 100, 200, 200});
  // The headless monitor's work area is (0, 0)-(1920, 1040).
  SRect beyond{1925, 100, 2125, 300};
  EXPECT_FALSE(QVWindowRegistry::SnapFrame(beyond, *moving, 1, true));
  SRect inside{3, 100, 203, 300};
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(inside, *moving, 1, true));
  EXPECT_EQ((SRect{0, 100, 200, 300}), inside);
  // An outside target pulls from either side: a window's right edge 5 beyond its left.
  QVWindow::Pointer other = At(SRect{1000, 600, 1200, 800});
  SRect abutting{800, 650, 995, 750};
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(abutting, *moving, 1, true));
  EXPECT_EQ((SRect{805, 650, 1000, 750}), abutting);
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

// Counts the key and focus events a window's root view receives.
struct SKeysSeen {
  int keyDowns = 0;
  int focusIn = 0;
  int focusOut = 0;
  void Watch(QVWindow& window) {
    QVEventSender& sender = window.GetRootView()->GetEventSender();
    sender.ConnectEvent(KeyDownEvent.GetID(), [this](QVEvent&) { return ++keyDowns, 1u; });
    sender.ConnectEvent(FocusInEvent.GetID(), [this](QVEvent&) { return ++focusIn, 1u; });
    sender.ConnectEvent(FocusOutEvent.GetID(), [this](QVEvent&) { return ++focusOut, 1u; });
  }
};

TEST_F(QVWindowRegistryTest, FrontDialogTakesTheKeysAndTheActiveLook) {
  QVWindow::Pointer main = Shown({1, 0, 7, 0});
  SKeysSeen mainSeen;
  mainSeen.Watch(*main);
  QVWindowRegistry::SetMainWindow(main);
  Legacy::NativeWindowActivate(main->GetNativeWindow());
  Drain();
  EXPECT_EQ(main, QVWindowRegistry::GetKeyWindow());
  EXPECT_TRUE(main->HasActiveLook());
  EXPECT_EQ(1, mainSeen.focusIn);

  QVWindow::Pointer dialog = Shown({5, 20, 3, 6});
  SKeysSeen dialogSeen;
  dialogSeen.Watch(*dialog);
  Legacy::NativeWindowActivate(dialog->GetNativeWindow());
  Drain();
  EXPECT_EQ(dialog, QVWindowRegistry::GetKeyWindow());
  EXPECT_FALSE(main->HasActiveLook());
  EXPECT_TRUE(dialog->HasActiveLook());
  EXPECT_EQ(1, mainSeen.focusOut);
  EXPECT_EQ(1, dialogSeen.focusIn);

  // A key reported to the main window goes to the key window's views.
  Legacy::SNativeKeyParam key;
  key.kind = 1;
  key.keyCode = 1;
  QVWindow::Callbacks().OnKey(main->GetNativeWindow(), &key);
  EXPECT_EQ(0, mainSeen.keyDowns);
  EXPECT_EQ(1, dialogSeen.keyDowns);

  dialog->Close();
  Drain();
  EXPECT_EQ(main, QVWindowRegistry::GetKeyWindow());
  EXPECT_TRUE(main->HasActiveLook());
  EXPECT_EQ(2, mainSeen.focusIn);
}

TEST_F(QVWindowRegistryTest, LeavingTheForegroundDropsEveryActiveLook) {
  QVWindow::Pointer main = Shown({1, 0, 7, 0});
  QVWindowRegistry::SetMainWindow(main);
  Legacy::NativeWindowActivate(main->GetNativeWindow());
  Drain();
  ASSERT_TRUE(main->HasActiveLook());
  QVWindowRegistry::SetApplicationActive(false);
  EXPECT_FALSE(main->HasActiveLook());
  QVWindowRegistry::SetApplicationActive(true);
  EXPECT_TRUE(main->HasActiveLook());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVWindowRegistryTest, SystemMoveKeepsTheTitleBarOnTheWorkArea) {
  const uint32_t style = QVWindow::kStyleResizable | QVWindow::kStyleCaption;
  QVWindow::Pointer window = QVWindow::Create({1, style, 1, 0});
  window->SetFrame(SRect{100, 100, 500, 400});
  window->SetVisible(true);
  const int32_t t = window->GetTitleBarHeight();
  // Dragged by the system with its title bar below the work area's bottom (1040): not
  // snapped, only brought back until the bar fits.
  SRect low{300, 1030, 700, 1330};
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(low, *window, 1, false));
  EXPECT_EQ((SRect{300, 1040 - t, 700, 1340 - t}), low);
  // Sizing at the top above the screen moves only the top edge down.
  SRect high{300, -40, 700, 300};
  EXPECT_TRUE(QVWindowRegistry::SnapFrame(high, *window, 2, true));
  EXPECT_EQ((SRect{300, 0, 700, 300}), high);
  // A window without a title bar moved by the system stays where it was put.
  QVWindow::Pointer bare = QVWindow::Create({1, 0, 1, 0});
  bare->SetVisible(true);
  SRect anywhere{300, 1030, 700, 1330};
  EXPECT_FALSE(QVWindowRegistry::SnapFrame(anywhere, *bare, 1, false));
}

}  // namespace
}  // namespace Quivane
