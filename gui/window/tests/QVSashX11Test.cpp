// The root view of windows on a real X server: pointer routing from XTEST input and the
// tool tip the server maps while the pointer rests on a view.
#include <gtest/gtest.h>

#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/view/QVView.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/posix/QVPointerInput.h"
#include "platform/tests/XvfbEnvironment.h"
// clang-format off
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace Quivane {
namespace {

using namespace Legacy;

class QVSashX11Test : public X11WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWindowing());
    QVPointerInput::SetDoubleClickTime(60000);  // the test's pace never decides
  }
  void TearDown() override {
    if (!m_x11) return;
    StopWindowing();
    QVPointerInput::SetDoubleClickTime(500);
    SwapMemoryTest::TearDown();
  }
  void MoveTo(int x, int y) {
    XTestFakeMotionEvent(D(), 0, x, y, CurrentTime);
    XFlush(D());
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(D(), button, down ? True : False, CurrentTime);
    XFlush(D());
  }
  // Mapped override-redirect windows of the server that are not the given one.
  std::vector<Window> MappedTips(Window except) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> tips;
    if (!XQueryTree(D(), DefaultRootWindow(D()), &root, &parent, &children, &count)) return tips;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (children[i] != except && XGetWindowAttributes(D(), children[i], &a) && a.override_redirect &&
          a.map_state == IsViewable)
        tips.push_back(children[i]);
    }
    if (children) XFree(children);
    return tips;
  }
};

// Writes down the pointer events it receives with the trigger of those the root made up.
class PointerLog : public QVView {
 public:
  struct SEntry {
    int32_t id;
    int32_t trigger;
    SPoint at;
  };
  void OnMouseEvent(QVEvent& event) override {
    const QVMouseEventParameter mouse(event);
    log.push_back({mouse.GetEventID(), mouse.GetSourceEventID(), mouse.GetPoint()});
    if (MouseLeftDownEvent == mouse.GetEventID()) SetCapture();
    if (MouseLeftUpEvent == mouse.GetEventID()) ReleaseCapture();
  }
  std::vector<SEntry> log;
};

TEST_F(QVSashX11Test, XTestInputIsRoutedWithEnterLeaveAndCapture) {
  QVWindow::Pointer window = ShowMapped({1, QVWindow::kStyleNativeFrame, 1, 0}, SRect{0, 0, 300, 200});
  auto outer = QVView::MakeShared<PointerLog>();
  window->AddView(outer);
  outer->Move(SRect{0, 0, 200, 200});
  auto inner = QVView::MakeShared<PointerLog>();
  outer->AddChild(inner);
  inner->Move(SRect{50, 50, 100, 100});
  MoveTo(20, 20);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !outer->log.empty(); }));
  MoveTo(60, 60);
  ASSERT_TRUE(PumpMessagesUntil([&] { return !inner->log.empty(); }));
  Button(1, true);
  MoveTo(250, 10);   // out of the pressing view, still in the window
  MoveTo(400, 300);  // out of the window
  Button(1, false);
  ASSERT_TRUE(PumpMessagesUntil(
      [&] { return !inner->log.empty() && inner->log.back().id == MouseLeftUpEvent.GetID(); }));

  ASSERT_GE(outer->log.size(), 3u);
  // The pointer came in from outside: the window's own enter made the view the hover view.
  EXPECT_EQ(MouseEnterEvent.GetID(), outer->log.front().id);
  EXPECT_EQ(MouseEnterEvent.GetID(), outer->log.front().trigger);
  const PointerLog::SEntry& leave = outer->log.back();
  EXPECT_EQ(MouseLeaveEvent.GetID(), leave.id);
  EXPECT_EQ(MouseMoveEvent.GetID(), leave.trigger);
  EXPECT_EQ(MouseEnterEvent.GetID(), inner->log.front().id);
  const auto& seen = inner->log;
  const auto down = std::find_if(seen.begin(), seen.end(),
                                 [](const auto& e) { return e.id == MouseLeftDownEvent.GetID(); });
  ASSERT_NE(seen.end(), down);
  // While it held the capture, the pressing view saw the pointer beyond its edges.
  EXPECT_TRUE(std::any_of(down, seen.end(), [](const auto& e) {
    return e.id == MouseMoveEvent.GetID() && e.at.x == 200 && e.at.y == -40;
  }));
  EXPECT_EQ((SPoint{350, 250}), seen.back().at);
  EXPECT_EQ(nullptr, window->GetRootView()->GetCaptureView());
}

TEST_F(QVSashX11Test, ARightClickReachesAContextMenuViewAsPressAndContextMenu) {
  QVWindow::Pointer window = ShowMapped({1, QVWindow::kStyleNativeFrame, 1, 0}, SRect{0, 0, 300, 200});
  auto view = QVView::MakeShared<PointerLog>();
  view->SetStyleA(1 | 2 | 8);
  window->AddView(view);
  view->Move(SRect{10, 10, 110, 110});
  MoveTo(30, 40);
  Button(3, true);
  Button(3, false);
  ASSERT_TRUE(PumpMessagesUntil(
      [&] { return !view->log.empty() && view->log.back().id == ContextMenuEvent.GetID(); }));
  std::vector<int32_t> buttons;
  for (const auto& entry : view->log)
    if (entry.id != MouseEnterEvent.GetID() && entry.id != MouseMoveEvent.GetID())
      buttons.push_back(entry.id);
  EXPECT_EQ((std::vector<int32_t>{ContextMenuPressEvent.GetID(), ContextMenuEvent.GetID()}), buttons);
  EXPECT_EQ((SPoint{20, 30}), view->log.back().at);
}

// Takes the focus and notes the keys it receives.
class KeyView : public QVView {
 public:
  KeyView() { SetKeyAcceptMask(0x20); }
};

TEST_F(QVSashX11Test, TabAndShiftTabFromTheKeyboardMoveTheFocusRound) {
  QVWindow::Pointer window =
      ShowMapped({1, QVWindow::kStyleNativeFrame, 1, QVSash::kKeyboardNavigation}, SRect{0, 0, 300, 200});
  std::vector<std::shared_ptr<KeyView>> views;
  for (int32_t i = 0; i < 3; ++i) {
    views.push_back(QVView::MakeShared<KeyView>());
    window->AddView(views.back());
    views.back()->Move(SRect{i * 50, 0, i * 50 + 40, 40});
  }
  ASSERT_EQ(1, views[2]->SetFocus());
  Window focus = 0;
  int revert = 0;
  ASSERT_TRUE(PumpMessagesUntil([&] {
    XGetInputFocus(D(), &focus, &revert);
    return focus == XWindowOf(*window);
  }));
  const auto root = window->GetRootView();
  const KeyCode tab = XKeysymToKeycode(D(), XK_Tab);
  const KeyCode shift = XKeysymToKeycode(D(), XK_Shift_L);
  XTestFakeKeyEvent(D(), tab, True, CurrentTime);
  XTestFakeKeyEvent(D(), tab, False, CurrentTime);
  XFlush(D());
  EXPECT_TRUE(PumpMessagesUntil([&] { return root->GetFocusView() == views[0]; }));
  // Shift is held before Tab comes, as a hand types it.
  XTestFakeKeyEvent(D(), shift, True, CurrentTime);
  XFlush(D());
  ASSERT_TRUE(PumpMessagesUntil([&] { return (window->GetModifierKeys() & 2) != 0; }));
  XTestFakeKeyEvent(D(), tab, True, CurrentTime);
  XTestFakeKeyEvent(D(), tab, False, CurrentTime);
  XFlush(D());
  EXPECT_TRUE(PumpMessagesUntil([&] { return root->GetFocusView() == views[2]; }));
  XTestFakeKeyEvent(D(), shift, False, CurrentTime);
  XFlush(D());
}

// A quick hand presses and lets go of Shift around Tab before the program reads any of it:
// the Tab still went down with Shift held.
TEST_F(QVSashX11Test, ShiftTabReadInOneBatchKeepsItsShift) {
  QVWindow::Pointer window =
      ShowMapped({1, QVWindow::kStyleNativeFrame, 1, QVSash::kKeyboardNavigation}, SRect{0, 0, 300, 200});
  std::vector<std::shared_ptr<KeyView>> views;
  for (int32_t i = 0; i < 3; ++i) {
    views.push_back(QVView::MakeShared<KeyView>());
    window->AddView(views.back());
    views.back()->Move(SRect{i * 50, 0, i * 50 + 40, 40});
  }
  ASSERT_EQ(1, views[0]->SetFocus());
  Window focus = 0;
  int revert = 0;
  ASSERT_TRUE(PumpMessagesUntil([&] {
    XGetInputFocus(D(), &focus, &revert);
    return focus == XWindowOf(*window);
  }));
  const KeyCode tab = XKeysymToKeycode(D(), XK_Tab);
  const KeyCode shift = XKeysymToKeycode(D(), XK_Shift_L);
  XTestFakeKeyEvent(D(), shift, True, CurrentTime);
  XTestFakeKeyEvent(D(), tab, True, CurrentTime);
  XTestFakeKeyEvent(D(), tab, False, CurrentTime);
  XTestFakeKeyEvent(D(), shift, False, CurrentTime);
  // The round trip brings all four events into the connection's queue, read as one batch.
  XSync(D(), False);
  const auto root = window->GetRootView();
  EXPECT_TRUE(PumpMessagesUntil([&] { return root->GetFocusView() != views[0]; }));
  EXPECT_EQ(root->GetFocusView().get(), views[2].get());
}

// The server's built-in input method does not report its state: the window's own request
// is what it answers.
TEST_F(QVSashX11Test, AViewOpensAndClosesTheInputMethodOfItsWindow) {
  QVWindow::Pointer window = ShowMapped({1, QVWindow::kStyleNativeFrame, 1, 0}, SRect{0, 0, 300, 200});
  const QVView::Pointer view = QVView::Create();
  window->AddView(view);
  EXPECT_EQ(0, view->IsInputMethodOpen());
  view->OpenInputMethod();
  EXPECT_EQ(1, view->IsInputMethodOpen());
  view->CloseInputMethod();
  EXPECT_EQ(0, view->IsInputMethodOpen());
}

TEST_F(QVSashX11Test, RestingOnAViewWithATipMapsTheTipWindow) {
  QVWindow::Pointer window = ShowMapped({1, QVWindow::kStyleNativeFrame, 1, 0}, SRect{0, 0, 300, 200});
  auto view = QVView::Create();
  window->AddView(view);
  view->Move(SRect{40, 40, 140, 140});
  view->SetToolTipText(QVString("Brush size"));
  ASSERT_EQ(1u, window->GetRootView()->GetToolTipCount());
  const Window own = XWindowOf(*window);
  EXPECT_TRUE(MappedTips(own).empty());
  MoveTo(80, 80);
  MoveTo(81, 80);
  EXPECT_TRUE(PumpMessagesUntil([&] { return MappedTips(own).size() == 1; }));
}

}  // namespace
}  // namespace Quivane
