// The keyboard against a real X server: Xvfb without a window manager, keys typed through
// XTEST. Label "x11".
// GoogleTest comes before Xlib, whose macros (None, Bool) would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include "platform/x11/X11Keyboard.h"
// clang-format on

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/services/KeyCodeTable.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/tests/XvfbServer.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

constexpr NativeWindow kWindow = 3;

std::vector<std::pair<int32_t, int32_t>> g_menuKeys;
std::vector<SNativeKeyRecord> g_keys;
std::vector<int32_t> g_keyUps;

class X11KeyboardTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_server = new XvfbServer();
    s_running = s_server->Start();
  }
  static void TearDownTestSuite() {
    delete s_server;
    s_server = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(s_running) << "Xvfb did not start";
    m_display = XOpenDisplay(nullptr);
    ASSERT_NE(m_display, nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    ASSERT_TRUE(XTestQueryExtension(m_display, &event, &error, &major, &minor));
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(m_display, m_window, KeyPressMask | KeyReleaseMask | FocusChangeMask);
    XMapWindow(m_display, m_window);
    XSync(m_display, False);
    XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
    XSync(m_display, False);
    InitializeKeyStates(0, 0);
    m_keyboard = new X11Keyboard(m_display);
    g_menuKeys.clear();
    g_keys.clear();
    g_keyUps.clear();
    SetKeyUpSink([](int32_t keyCode) { g_keyUps.push_back(keyCode); });
  }
  void TearDown() override {
    SetKeyUpSink(nullptr);
    delete m_keyboard;
    ShutdownKeyStates();
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    if (m_display != nullptr) XCloseDisplay(m_display);
  }

  void Key(KeySym keysym, bool press) {
    const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
    ASSERT_NE(keycode, 0) << keysym;
    XTestFakeKeyEvent(m_display, keycode, press ? True : False, CurrentTime);
  }

  // Translates every key event the server has delivered so far.
  std::vector<SNativeMessage> Collect() {
    XSync(m_display, False);
    std::vector<SNativeMessage> messages;
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      if (event.type != KeyPress && event.type != KeyRelease) continue;
      for (const SNativeMessage& message : m_keyboard->Translate(event.xkey, nullptr, kWindow))
        messages.push_back(message);
    }
    return messages;
  }

  // Key events pass the loop's first step as they would in the application.
  void PreTranslateAll() {
    for (const SNativeMessage& message : Collect()) QVNativeApplication::PreTranslateKey(message);
  }

  static void CreateApplication() {
    QVNativeApplicationCallbacks callbacks;
    callbacks.key = [](QVNativeApplication*, SNativeKeyRecord* record) { g_keys.push_back(*record); };
    callbacks.menuKey = [](QVNativeApplication*, SNativeMenuKeyRecord* record) {
      g_menuKeys.emplace_back(record->kind, record->altHeld);
    };
    ASSERT_NE(
        QVNativeApplication::Create(callbacks, QVString(u"0F3C6A1B-7D2E-4B59-A8C4-3E1D5F7A9B20"), 0, nullptr),
        nullptr);
  }

  static XvfbServer* s_server;
  static inline bool s_running = false;
  Display* m_display = nullptr;
  Window m_window = 0;
  X11Keyboard* m_keyboard = nullptr;
};

XvfbServer* X11KeyboardTest::s_server = nullptr;

TEST_F(X11KeyboardTest, ALetterGivesItsKeyAndItsCharacter) {
  Key(XK_a, true);
  Key(XK_a, false);
  const std::vector<SNativeMessage> messages = Collect();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].message, kMessageKeyDown);
  EXPECT_EQ(messages[0].wParam, 0x41u);
  EXPECT_EQ(messages[0].window, kWindow);
  const KeyCode keycode = XKeysymToKeycode(m_display, XK_a);
  EXPECT_EQ((messages[0].lParam >> 16) & 0xFF, keycode - 8);
  EXPECT_EQ(messages[1].message, kMessageChar);
  EXPECT_EQ(messages[1].wParam, uint64_t(u'a'));
  EXPECT_EQ(messages[2].message, kMessageKeyUp);
  EXPECT_EQ(IsKeyDown(1), 0);
}

TEST_F(X11KeyboardTest, ShiftTypesTheUpperCaseOfTheSameKey) {
  Key(XK_Shift_R, true);
  Key(XK_b, true);
  std::vector<SNativeMessage> messages = Collect();
  EXPECT_EQ(IsKeyDown(102), 1);
  EXPECT_EQ(IsKeyDown(2), 1);
  Key(XK_b, false);
  Key(XK_Shift_R, false);
  Collect();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].wParam, 0x10u);
  EXPECT_EQ(messages[1].wParam, 0x42u);
  EXPECT_EQ(messages[2].wParam, uint64_t(u'B'));
  EXPECT_EQ(IsKeyDown(102), 0);
}

TEST_F(X11KeyboardTest, AltAloneArmsTheMenuKeyAndCtrlAltDoesNot) {
  CreateApplication();
  Key(XK_Alt_L, true);
  PreTranslateAll();
  Key(XK_Alt_L, false);
  PreTranslateAll();
  EXPECT_EQ(g_menuKeys, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 0}}));
  ASSERT_EQ(g_keys.size(), 2u);
  EXPECT_EQ(g_keys[0].keyCode, 103);
  EXPECT_EQ(g_keys[1].keyCode, 103);

  g_menuKeys.clear();
  Key(XK_Control_L, true);
  Key(XK_Alt_L, true);
  PreTranslateAll();
  EXPECT_EQ(g_menuKeys, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}}));
  Key(XK_Alt_L, false);
  Key(XK_Control_L, false);
  PreTranslateAll();
}

TEST_F(X11KeyboardTest, TheKeyCharacterProbeReadsTheKeymap) {
  EXPECT_EQ(GetKeyCharacter(0x41), u'a');
  EXPECT_EQ(GetKeyCharacter(0x35), u'5');
  EXPECT_EQ(GetKeyCharacter(0xBA), u';');
  EXPECT_EQ(GetKeyCharacter(0xA0), 0);
}

TEST_F(X11KeyboardTest, KeysHeldAcrossAFocusLossGetKeyUps) {
  Window other = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 200, 0, 50, 50, 0, 0, 0);
  XMapWindow(m_display, other);
  Key(XK_Shift_L, true);
  Key(XK_a, true);
  Collect();
  XSetInputFocus(m_display, other, RevertToParent, CurrentTime);
  XSync(m_display, False);
  bool focusLost = false;
  while (XPending(m_display) > 0) {
    XEvent event;
    XNextEvent(m_display, &event);
    // What the window layer does when the application loses the focus.
    if (event.type == FocusOut && event.xfocus.window == m_window) {
      focusLost = true;
      ReleaseHeldKeys();
    }
  }
  EXPECT_TRUE(focusLost);
  EXPECT_EQ(g_keyUps, (std::vector<int32_t>{1, 101}));
  EXPECT_EQ(IsKeyDown(1), 0);
  Key(XK_a, false);
  Key(XK_Shift_L, false);
  XSync(m_display, False);
}

TEST_F(X11KeyboardTest, AKeyReleasedDuringAMoveLoopGetsAKeyUpWhenItEnds) {
  Key(XK_a, true);
  Key(XK_b, true);
  Collect();
  SnapshotKeyStates();  // the move loop starts; its key events feed the table only
  Key(XK_a, false);
  Key(XK_c, true);
  Collect();
  ReleaseChangedKeys();  // the move loop ends
  EXPECT_EQ(g_keyUps, (std::vector<int32_t>{1}));
  Key(XK_b, false);
  Key(XK_c, false);
  Collect();
}

TEST_F(X11KeyboardTest, HeldKeysRepeatAsPressesWithoutReleases) {
  EXPECT_TRUE(m_keyboard->HasDetectableAutoRepeat());
}

}  // namespace
