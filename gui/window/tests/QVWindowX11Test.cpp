// Framework windows on a real X server: an Xvfb started for the run, input through XTEST.
// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVKeyboardDispatcher.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/resources/QVCursor.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVPointerInput.h"
#include "platform/tests/XvfbEnvironment.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/tests/OffscreenTestSupport.h"
// clang-format off
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
// clang-format on

namespace Quivane {
namespace {

using namespace Legacy;

class QVWindowX11Test : public X11WindowTest {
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
  Window XWindowOf(const QVWindow& window) { return m_x11->GetXWindow(window.GetNativeWindow()->surface); }
  template <typename F>
  bool PumpUntil(F done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      QVNativeApplication::DrainMessages();
      XSync(D(), False);
      usleep(1000);
    }
    return done();
  }
  QVWindow::Pointer ShowAt(const SWindowStyle& style, const SRect& frame) {
    QVWindow::Pointer window = QVWindow::Create(style);
    window->SetFrame(frame);
    window->SetVisible(true);
    XWindowAttributes a;
    EXPECT_TRUE(PumpUntil(
        [&] { return XGetWindowAttributes(D(), XWindowOf(*window), &a) && a.map_state == IsViewable; }));
    return window;
  }
  void ClickAt(int x, int y) {
    XTestFakeMotionEvent(D(), 0, x, y, CurrentTime);
    XTestFakeButtonEvent(D(), 1, True, CurrentTime);
    XTestFakeButtonEvent(D(), 1, False, CurrentTime);
    XFlush(D());
  }
  std::vector<int> Pixel(const QVWindow& window, int x, int y) {
    XImage* image = XGetImage(D(), XWindowOf(window), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    unsigned long v = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  }
};

class ClickView : public QVView {
 public:
  void OnLeftButton(QVEvent&) override { ++clicks; }
  int clicks = 0;
};

int32_t HitCode(const QVWindow& window, int32_t x, int32_t y) {
  SNativeHitTestParam param;
  param.x = x;
  param.y = y;
  param.defaultCode = 1;
  QVWindow::Callbacks().OnHitTest(window.GetNativeWindow(), &param);
  return param.code;
}

TEST_F(QVWindowX11Test, DialogShutsClicksOutAndGivesTheFocusBackWhenItCloses) {
  const uint32_t framed = QVWindow::kStyleResizable | QVWindow::kStyleCaption | QVWindow::kStyleCloseButton |
                          QVWindow::kStyleMinimizeButton | QVWindow::kStyleMaximizeButton;
  QVWindow::Pointer main = ShowAt({1, framed, 7, 0}, SRect{0, 0, 400, 300});
  QVWindowRegistry::SetMainWindow(main);
  auto view = QVView::MakeShared<ClickView>();
  main->AddView(view);
  view->Move(SRect{0, 0, 200, 200});
  ClickAt(50, 50);
  ASSERT_TRUE(PumpUntil([&] { return view->clicks == 2; }));

  QVWindow::Pointer dialog = ShowAt({5, 20, 3, 6}, SRect{500, 400, 700, 500});
  auto dialogView = QVView::MakeShared<ClickView>();
  dialog->AddView(dialogView);
  dialogView->Move(SRect{0, 0, 200, 100});
  // Below the dialog the frame buttons answer nowhere; the caption still moves the window.
  const int32_t b = main->GetTitleBarHeight() - 5;
  const int32_t y = 5 + b / 2;
  for (const int32_t x : {395 - b / 2, 395 - b - b / 2, 395 - 2 * b - b / 2})
    EXPECT_EQ(15, HitCode(*main, x, y));
  EXPECT_EQ(2, HitCode(*main, 50, y));
  view->clicks = 0;
  ClickAt(60, 60);
  ClickAt(520,
          460);  // below its title bar: the dialog's click comes after: once it arrived, the first was served
  ASSERT_TRUE(PumpUntil([&] { return dialogView->clicks == 2; }));
  EXPECT_EQ(0, view->clicks);

  dialog->Close();
  ASSERT_TRUE(PumpUntil([&] { return dialog->IsDestroyed(); }));
  EXPECT_EQ(0, QVWindowRegistry::GetModalCounter());
  Window focus = 0;
  int revert = 0;
  EXPECT_TRUE(PumpUntil([&] {
    XGetInputFocus(D(), &focus, &revert);
    return focus == XWindowOf(*main);
  }));
}

class ColourView : public QVView {
 public:
  explicit ColourView(const QVRGBColor& colour) : m_colour(colour) {}
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    const SRect r = draw.GetUpdateRect();
    draw.GetGraphicContext()->FillRect(r.left, r.top, r.right, r.bottom, m_colour, QVChannel::From8(255));
  }

 private:
  QVRGBColor m_colour;
};

TEST_F(QVWindowX11Test, OverlappingInvalidationsReachTheServerInOnePaint) {
  QVWindow::Pointer window = ShowAt({1, 0, 1, 0}, SRect{20, 20, 420, 320});
  auto red = QVView::MakeShared<ColourView>(QVRGBColor::From8(255, 0, 0));
  auto blue = QVView::MakeShared<ColourView>(QVRGBColor::From8(0, 0, 255));
  window->AddView(red);
  window->AddView(blue);
  red->Move(SRect{0, 0, 100, 100});
  blue->Move(SRect{50, 50, 150, 150});
  window->InvalidateRect(SRect{0, 0, 100, 100});
  window->InvalidateRect(SRect{50, 50, 150, 150});
  EXPECT_TRUE(PumpUntil([&] { return Pixel(*window, 120, 120) == std::vector<int>{0, 0, 255}; }));
  EXPECT_EQ((std::vector<int>{255, 0, 0}), Pixel(*window, 10, 10));
  EXPECT_TRUE(window->GetInvalidRects().empty());
}

class PointView : public QVView {
 public:
  void OnLeftButton(QVEvent& event) override {
    const QVMouseEventParameter mouse(event);
    if (mouse.GetEventID() == MouseLeftDownEvent.GetID()) downs.push_back(mouse.GetViewPosition());
  }
  std::vector<SPointD> downs;
};

TEST_F(QVWindowX11Test, AWindowMovedToAPointTakesClicksWhereItsClientPointsLieOnScreen) {
  QVWindow::Pointer window =
      ShowAt({1, QVWindow::kStyleResizable | QVWindow::kStyleCaption, 1, 0}, SRect{0, 0, 300, 200});
  auto view = QVView::MakeShared<PointView>();
  window->AddView(view);
  view->Move(SRect{10, 10, 110, 110});
  // The layer learns a frame once the server confirms it.
  ASSERT_TRUE(PumpUntil([&] { return window->GetFrame() == SRect{0, 0, 300, 200}; }));
  window->MoveTo(SPoint{240, 170});
  ASSERT_TRUE(PumpUntil([&] { return window->GetFrame() == SRect{240, 170, 540, 370}; }));
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(D(), XWindowOf(*window), &a));
  EXPECT_EQ((std::vector<int>{240, 170, 300, 200}), (std::vector<int>{a.x, a.y, a.width, a.height}));
  // A point of the client view, in root coordinates, to the screen and back.
  const SPoint inRoot = view->PointToRoot(SPoint{25, 35});
  const SPoint onScreen = window->ClientToScreen(inRoot);
  EXPECT_EQ((SPoint{240 + inRoot.x, 170 + inRoot.y}), onScreen);
  ClickAt(onScreen.x, onScreen.y);
  ASSERT_TRUE(PumpUntil([&] { return !view->downs.empty(); }));
  EXPECT_DOUBLE_EQ(25.0, view->downs[0].x);
  EXPECT_DOUBLE_EQ(35.0, view->downs[0].y);
  Window root, child;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned int mask = 0;
  XQueryPointer(D(), DefaultRootWindow(D()), &root, &child, &rootX, &rootY, &x, &y, &mask);
  EXPECT_EQ(inRoot, window->ScreenToClient(SPoint{rootX, rootY}));
}

TEST_F(QVWindowX11Test, TypedKeysReachTheKeyWindowsViewsElseTheKeyboardDispatchers) {
  QVWindow::Pointer keyWindow = ShowAt({1, 0, 1, 0}, SRect{0, 0, 200, 200});
  QVWindow::Pointer other = ShowAt({1, 0, 1, QVWindow::kBehaviourNotActivatable}, SRect{300, 0, 500, 200});
  std::vector<uint32_t> viewKeys;
  auto viewConnection =
      keyWindow->GetRootView()->GetEventSender().ConnectEvent(KeyDownEvent.GetID(), [&](QVEvent& e) {
        viewKeys.push_back(QVKeyboardEventParameter(e).GetKeyCode());
        return 1u;
      });
  int32_t otherKeys = 0;
  auto otherConnection =
      other->GetRootView()->GetEventSender().ConnectEvent(KeyDownEvent.GetID(), [&](QVEvent&) {
        ++otherKeys;
        return 1u;
      });
  const KeyCode a = XKeysymToKeycode(D(), XK_a);
  const auto type = [&] {
    XTestFakeKeyEvent(D(), a, True, CurrentTime);
    XTestFakeKeyEvent(D(), a, False, CurrentTime);
    XFlush(D());
  };
  NativeWindowActivate(keyWindow->GetNativeWindow());
  ASSERT_TRUE(PumpUntil([&] { return QVWindowRegistry::FindKeyWindow(true) == keyWindow; }));
  type();
  ASSERT_TRUE(PumpUntil([&] { return !viewKeys.empty(); }));
  ASSERT_NE(0u, viewKeys[0]);

  // The window that takes the keyboard now is no key window: its keys go to the dispatchers.
  keyWindow->Close();
  ASSERT_TRUE(PumpUntil([&] { return keyWindow->IsDestroyed(); }));
  ASSERT_EQ(nullptr, QVWindowRegistry::FindKeyWindow(true));
  QVKeyboardDispatcher dispatcher(0, 1, 0);
  std::vector<uint32_t> dispatched;
  auto connection = dispatcher.Connect(KeyDownEvent.GetID(), [&](QVEvent& e) {
    dispatched.push_back(QVKeyboardEventParameter(e).GetKeyCode());
    return 1u;
  });
  other->SetFocus();
  Window focus = 0;
  int revert = 0;
  ASSERT_TRUE(PumpUntil([&] {
    XGetInputFocus(D(), &focus, &revert);
    return focus == XWindowOf(*other);
  }));
  type();
  ASSERT_TRUE(PumpUntil([&] { return !dispatched.empty(); }));
  EXPECT_EQ(viewKeys[0], dispatched[0]);
  EXPECT_EQ(0, otherKeys);
}

// The server's current cursor image, compared by size, hot spot and pixels.
struct SCursorImage {
  int width = 0, height = 0, xhot = 0, yhot = 0;
  std::vector<unsigned long> pixels;
  bool operator==(const SCursorImage&) const = default;
};

SCursorImage CurrentCursor(Display* display) {
  SCursorImage out;
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (!image) return out;
  out = {image->width, image->height, image->xhot, image->yhot,
         std::vector<unsigned long>(image->pixels, image->pixels + image->width * image->height)};
  XFree(image);
  return out;
}

TEST_F(QVWindowX11Test, PointerOverAViewShowsTheCursorTheViewNames) {
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(D(), &eventBase, &errorBase)) GTEST_SKIP() << "no XFixes";
  // The reference: the same system shape on a bare window of the server.
  const Window bare = XCreateSimpleWindow(D(), DefaultRootWindow(D()), 600, 400, 50, 50, 0, 0, 0);
  const Cursor crosshair = XCreateFontCursor(D(), XC_crosshair);
  XDefineCursor(D(), bare, crosshair);
  XMapWindow(D(), bare);
  XSync(D(), False);
  XTestFakeMotionEvent(D(), 0, 620, 420, CurrentTime);
  SCursorImage reference;
  ASSERT_TRUE(PumpUntil([&] {
    reference = CurrentCursor(D());
    return reference.width > 0 && !(reference == SCursorImage{});
  }));

  QVWindow::Pointer window = ShowAt({1, QVWindow::kStyleNoEdges, 1, 0}, SRect{0, 0, 300, 200});
  auto view = QVView::Create();
  window->AddView(view);
  view->Move(SRect{0, 0, 100, 100});
  view->SetCursor(std::make_shared<QVCursor>(QVCursor::kCross));
  XTestFakeMotionEvent(D(), 0, 200, 150, CurrentTime);  // beside the view: the window's arrow
  XFlush(D());
  EXPECT_TRUE(PumpUntil([&] { return !(CurrentCursor(D()) == reference) && CurrentCursor(D()).width > 0; }));
  XTestFakeMotionEvent(D(), 0, 50, 50, CurrentTime);
  XFlush(D());
  EXPECT_TRUE(PumpUntil([&] { return CurrentCursor(D()) == reference; }));
  XDestroyWindow(D(), bare);
  XFreeCursor(D(), crosshair);
}

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
