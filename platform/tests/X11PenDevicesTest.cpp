// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>

#include "platform/tests/XvfbEnvironment.h"
#include "platform/x11/X11PenDevices.h"
// clang-format on

namespace Quivane::Legacy {
namespace {

class X11PenDevicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(XvfbEnvironment::Running()) << "Xvfb did not start";
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr);
  }
  void TearDown() override {
    if (m_display != nullptr) XCloseDisplay(m_display);
  }

  Display* m_display = nullptr;
};

// The test program's own X server, up for the whole run.
const ::testing::Environment* const g_xvfb = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

TEST_F(X11PenDevicesTest, XTestPointerStaysOnTheMousePath) {
  auto pens = X11PenDevices::Open(m_display);
  ASSERT_NE(pens, nullptr);
  // The virtual server's pointers report no pressure: no pen device is listed.
  EXPECT_TRUE(pens->ListPenDevices().empty());
  // Even with the motion of every device selected, the XTEST pointer's events are not a pen's.
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_Motion);
  XIEventMask mask{XIAllDevices, sizeof(bits), bits};
  XISelectEvents(m_display, DefaultRootWindow(m_display), &mask, 1);
  XSync(m_display, False);
  XTestFakeMotionEvent(m_display, -1, 40, 30, CurrentTime);
  XTestFakeMotionEvent(m_display, -1, 60, 50, CurrentTime);
  XSync(m_display, False);
  int motions = 0;
  while (XPending(m_display) > 0) {
    XEvent event;
    XNextEvent(m_display, &event);
    if (event.type != GenericEvent || !XGetEventData(m_display, &event.xcookie)) continue;
    if (event.xcookie.evtype == XI_Motion) {
      ++motions;
      SPenDeviceRecord record;
      EXPECT_FALSE(pens->TranslateEvent(event.xcookie, record));
    }
    XFreeEventData(m_display, &event.xcookie);
  }
  EXPECT_GT(motions, 0);
}

}  // namespace
}  // namespace Quivane::Legacy
