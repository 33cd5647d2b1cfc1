// A form of controls in a framework window on a real X server: pixels read back with
// XGetImage, input through XTEST. The test framework comes before Xlib, whose macros would
// break it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVEditBox.h"
#include "gui/controls/QVPushButton.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/api/NativeWindow.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVPointerInput.h"
#include "platform/tests/XvfbEnvironment.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/draw/QVFontManager.h"
// clang-format off
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace Quivane {
namespace {

using namespace Legacy;
using Colour = std::vector<int>;

// A window at (20, 20) with keyboard navigation, holding a focused default button, a check box
// and a decimal edit box with bounds 0 to 10; the pointer rests outside the window.
class ControlsX11Test : public X11WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartWindowing());
    QVNativeFontSeam::Install(&m_fonts);
    QVFontManager::Create();
    QVPointerInput::SetDoubleClickTime(60000);
    XTestFakeMotionEvent(D(), 0, 600, 500, CurrentTime);
    window = QVWindow::Create(SWindowStyle{1, 0, 1, QVSash::kKeyboardNavigation});
    window->SetFrame(SRect{20, 20, 320, 180});
    button = QVPushButton::Create();
    QVPushButton::SetText(button, QVString("OK"));
    QVPushButton::SetFrameStyle(button, 2);
    button->Move(SRect{10, 10, 90, 34});
    check = QVCheckBox::Create();
    QVCheckBox::SetText(check, QVString("Snap"));
    check->Move(SRect{10, 50, 150, 70});
    edit = QVEditBox::Create();
    QVEditBox::SetKind(edit, QVTextInput::kSignedReal);
    QVEditBox::SetMinimum(edit, QVRational(0));
    QVEditBox::SetMaximum(edit, QVRational(10));
    edit->Move(SRect{10, 80, 150, 104});
    for (const QVView::Pointer& view :
         {QVView::Pointer(button), QVView::Pointer(check), QVView::Pointer(edit)}) {
      window->AddView(view);
    }
    button->ConnectCommand(static_cast<uint32_t>(PushButtonClicked.GetID()), [this](QVEvent&) -> uint32_t {
      ++clicks;
      return 1;
    });
    window->SetVisible(true);
    XWindowAttributes a;
    ASSERT_TRUE(
        PumpUntil([&] { return XGetWindowAttributes(D(), XWindowOf(), &a) && a.map_state == IsViewable; }));
    button->SetFocus();
    window->InvalidateRect(SRect{0, 0, 300, 160});
  }
  void TearDown() override {
    if (!m_x11) return;
    window->Close();
    PumpUntil([&] { return window->IsDestroyed(); });
    window.reset();
    QVFontManager::Destroy();
    QVNativeFontSeam::Install(nullptr);
    StopWindowing();
    QVPointerInput::SetDoubleClickTime(500);
    SwapMemoryTest::TearDown();
  }
  Window XWindowOf() { return m_x11->GetXWindow(window->GetNativeWindow()->surface); }
  template <typename F>
  bool PumpUntil(F done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
      QVNativeApplication::DrainMessages();
      XSync(D(), False);
      usleep(1000);
    }
    return done();
  }
  void Pump(int rounds) {
    int n = 0;
    PumpUntil([&] { return ++n > rounds; });
  }
  Colour Pixel(int x, int y) {
    XImage* image = XGetImage(D(), XWindowOf(), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    const unsigned long v = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255)};
  }
  void Button(bool down) { XTestFakeButtonEvent(D(), 1, down ? True : False, CurrentTime); }
  void MoveTo(int x, int y) { XTestFakeMotionEvent(D(), 0, 20 + x, 20 + y, CurrentTime); }
  void Key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(D(), XKeysymToKeycode(D(), symbol), down ? True : False, CurrentTime);
  }
  void Tap(KeySym symbol) {
    Key(symbol, true);
    Key(symbol, false);
  }
  QVString EditText() {
    QVString text;
    QVEditBox::GetText(edit, text);
    return text;
  }

  QVFreeTypeFontSeam m_fonts;
  QVWindow::Pointer window;
  std::shared_ptr<QVPushButton> button;
  std::shared_ptr<QVCheckBox> check;
  std::shared_ptr<QVEditBox> edit;
  int clicks = 0;
};

// Records what the window's paint hands its views.
class DrawProbe : public QVView {
 public:
  void OnDraw(QVEvent& event) override {
    const QVDrawEventParameter draw(event);
    hasColours = hasColours || draw.GetColorTable() != nullptr;
    asksFocus = asksFocus || (draw.GetDrawState() & 0x100) != 0;
    ++draws;
  }
  bool hasColours = false;
  bool asksFocus = false;
  int draws = 0;
};

TEST_F(ControlsX11Test, FocusedDefaultButtonShowsItsDoubleFrameAndCutCorner) {
  auto probe = QVView::MakeShared<DrawProbe>();
  probe->Move(SRect{200, 120, 210, 130});
  window->AddView(probe);
  window->InvalidateRect(SRect{0, 0, 300, 160});
  ASSERT_TRUE(PumpUntil([&] { return probe->draws > 0; }));
  // The faces take their colours and the focus mark from the window's paint.
  EXPECT_TRUE(probe->hasColours);
  EXPECT_TRUE(probe->asksFocus);
  // The window's frame puts its client view, and so the button, inside the root: pixels are
  // read at the button's own coordinates.
  const SPoint at = button->PointToRoot(SPoint{});
  const Colour outer{129, 192, 224};
  EXPECT_TRUE(PumpUntil([&] { return Pixel(at.x + 1, at.y) == outer; }));
  EXPECT_EQ((Colour{144, 199, 227}), Pixel(at.x + 2, at.y + 1));
  EXPECT_EQ((Colour{244, 247, 252}), Pixel(at.x, at.y));
}

TEST_F(ControlsX11Test, ClicksSpaceAndThePressMovedOut) {
  MoveTo(40, 20);
  Button(true);
  Button(false);
  XFlush(D());
  EXPECT_TRUE(PumpUntil([&] { return clicks == 1; }));
  MoveTo(40, 20);
  Button(true);
  MoveTo(200, 140);
  Button(false);
  XFlush(D());
  Pump(200);
  EXPECT_EQ(1, clicks);
  button->SetFocus();
  Key(XK_space, true);
  XFlush(D());
  Pump(50);
  Key(XK_space, false);
  XFlush(D());
  EXPECT_TRUE(PumpUntil([&] { return clicks == 2; }));
}

TEST_F(ControlsX11Test, ADecimalTypedPastTheMaximumIsHeldAtItWhenTheFocusMovesOn) {
  MoveTo(60, 92);
  Button(true);
  Button(false);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return edit->HasFocus(); }));
  for (const KeySym key : {XK_1, XK_2, XK_period, XK_5}) Tap(key);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return EditText() == QVString("12.5"); })) << EditText().GetLength();
  // Tab moves the focus on, round to the button; the box checks its number as it loses the focus.
  Tap(XK_Tab);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return button->HasFocus(); }));
  EXPECT_TRUE(PumpUntil([&] { return EditText() == QVString("10.00"); })) << EditText().GetLength();
}

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
