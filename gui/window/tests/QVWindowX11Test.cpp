// Framework windows on a real X server: an Xvfb started for the run, input through XTEST.
// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>

#include <memory>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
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
#include <X11/extensions/XTest.h>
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

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
