// The popup edit box on a real X server with a display scale of 150 % (Xft.dpi 144), keys
// through XTEST. The test framework comes before Xlib, whose macros would break it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/QVTimeSecond.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/display/DisplayScale.h"
#include "foundation/QVIdentifierRegistry.h"
#include "gui/controls/QVPopupEditBoxWithSpinView.h"
#include "gui/controls/RunPopupEditBox.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "gui/window/tests/X11WindowTestFixture.h"
#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindow.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVSystemQueries.h"
#include "platform/tests/XvfbEnvironment.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/tests/OffscreenTestSupport.h"
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
// clang-format on

namespace Quivane {
namespace {

using namespace Legacy;

const QVNamedIdentifier kProbeEvent(nullptr, nullptr, 0);

class RunPopupEditBoxX11Test : public X11WindowTest {
 protected:
  void SetUp() override {
    if (!XvfbEnvironment::Running()) GTEST_SKIP() << "Xvfb is not available";
    SwapMemoryTest::SetUp();
    // The server's resources say 144 dots per inch before the program's connection reads them.
    Display* setup = XOpenDisplay(nullptr);
    ASSERT_NE(setup, nullptr);
    const char resources[] = "Xft.dpi:\t144\n";
    XChangeProperty(setup, DefaultRootWindow(setup), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), sizeof(resources) - 1);
    XCloseDisplay(setup);
    SetScreenResolutionProbe(&GetScreenResolution);
    ASSERT_NO_FATAL_FAILURE(StartWindowing());
    m_application =
        QVNativeApplication::Create({}, QVString("0C7E5D1A-93B4-4F2E-8A61-2B7C9E4D5F30"), 0, nullptr);
  }
  void TearDown() override {
    if (!m_x11) return;
    QVNativeApplication::Destroy(m_application);
    StopWindowing();
    SwapMemoryTest::TearDown();
  }
  void Key(KeySym symbol) {
    const KeyCode code = XKeysymToKeycode(D(), symbol);
    XTestFakeKeyEvent(D(), code, True, CurrentTime);
    XTestFakeKeyEvent(D(), code, False, CurrentTime);
  }

  // Opens the popup near the bottom-right corner of the first monitor and, once its loop
  // runs, notes where it is and types the keys; answers what the run answered.
  int32_t RunWithKeys(const std::vector<KeySym>& keys) {
    std::vector<SMonitor> monitors;
    EnumerateMonitors(monitors);
    EXPECT_FALSE(monitors.empty());
    if (monitors.empty()) return -1;
    monitor = monitors.front().workArea;
    const SPoint corner{monitor.right - 3, monitor.bottom - 3};
    const auto handler = [this](QVEvent& event) {
      int32_t value = 0;
      event.GetParameterInt64(kPopupEditBoxValueKey.GetID(), value);
      (kPopupEditBoxValueEnteredEvent == event.GetEventID() ? entered : changed).push_back(value);
      return 1u;
    };
    const QVWindow::Pointer window = CreatePopupEditBoxWindow(corner, 0, 100, 40, nullptr, handler);
    const QVConnection probe =
        window->GetEventSender().ConnectEvent(kProbeEvent.GetID(), [&, corner](QVEvent&) {
          const Window xid = m_x11->GetXWindow(window->GetNativeWindow()->surface);
          XSync(D(), False);
          XWindowAttributes a;
          if (XGetWindowAttributes(D(), xid, &a)) shown = SRect{a.x, a.y, a.x + a.width, a.y + a.height};
          Window focus = 0;
          int revert = 0;
          XGetInputFocus(D(), &focus, &revert);
          // The server's focus follows the pointer, which rests where the user clicked.
          focusFollowsPointer = focus == PointerRoot;
          XTestFakeMotionEvent(D(), 0, corner.x, corner.y, CurrentTime);
          for (const KeySym key : keys) Key(key);
          XFlush(D());
          return 1u;
        });
    window->SetVisible(true);
    window->PostEvent(QVEvent(kProbeEvent.GetID()));
    // Keys that never arrive must not hold the run: the loop then ends as timed out.
    window->SetTimerCallback([&](QVEvent&) {
      timedOut = true;
      window->EndModalLoop(0);
    });
    window->StartTimer(QVTimeSecond::FromSeconds(20));
    const int32_t answer = RunPopupWindowModal(window);
    EXPECT_FALSE(timedOut);
    return answer;
  }

  QVNativeApplication* m_application = nullptr;
  SRect monitor;
  SRect shown;
  bool focusFollowsPointer = false;
  bool timedOut = false;
  std::vector<int32_t> changed, entered;
};

TEST_F(RunPopupEditBoxX11Test, NearTheMonitorEdgeThePopupKeepsItsScaledSizeInsideTheMonitor) {
  ASSERT_EQ(105, ScaleToDisplayX(70));
  EXPECT_EQ(0, RunWithKeys({XK_Escape}));
  EXPECT_EQ(105, shown.GetWidth());
  EXPECT_EQ(42, shown.GetHeight());
  EXPECT_EQ(monitor.right, shown.right);
  EXPECT_EQ(monitor.bottom, shown.bottom);
  EXPECT_TRUE(focusFollowsPointer);
}

TEST_F(RunPopupEditBoxX11Test, EscapeAnswersZeroAndEntersNothing) {
  EXPECT_EQ(0, RunWithKeys({XK_Up, XK_Escape}));
  EXPECT_EQ((std::vector<int32_t>{41}), changed);
  EXPECT_TRUE(entered.empty());
}

TEST_F(RunPopupEditBoxX11Test, ReturnAnswersOneWithTheValueEvents) {
  EXPECT_EQ(1, RunWithKeys({XK_Up, XK_Up, XK_Down, XK_Return}));
  EXPECT_EQ((std::vector<int32_t>{41, 42, 41}), changed);
  EXPECT_EQ((std::vector<int32_t>{41}), entered);
}

}  // namespace
}  // namespace Quivane

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
