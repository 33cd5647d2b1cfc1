// The test framework comes before Xlib, whose macros (None, Bool) would break it.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <X11/extensions/Xfixes.h>
// clang-format on
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/services/KeyCodeTable.h"
#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "platform/api/QVClipRgn.h"
#include "platform/api/QVNativeCursor.h"
#include "platform/api/QVRgn.h"
#include "platform/fonts/QVFreeTypeFontSeam.h"
#include "platform/posix/NativeWindowMoveLoop.h"
#include "platform/posix/QVNativeApplication.h"
#include "platform/posix/QVNativeWindowTable.h"
#include "platform/posix/QVPointerInput.h"
#include "platform/tests/X11BackEndTest.h"
#include "platform/tests/XvfbEnvironment.h"
#include "platform/x11/QVX11BackEnd.h"
#include "raster/OffscreenFill.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/draw/QVFont.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tone/QVToneRenderer.h"

extern char** environ;

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

struct SSeen {
  std::vector<SNativeMouseParam> mouse;
  std::vector<SNativeMouseParam> setCursor;  // kind 15, kept apart from the pointer's events
  std::vector<SNativeMoveSizeParam> moveSize;
  int paints = 0;
  int32_t hitAnswer = 1;
  SRect rewrite;
  QVVOffscreen* present = nullptr;
  int32_t sourceX = 0, sourceY = 0, destX = 0, destY = 0, width = 640, height = 480;
};

SSeen* Seen(SNativeWindow* w) { return static_cast<SSeen*>(w->ownerObject); }

SNativeWindowCallbacks Callbacks() {
  SNativeWindowCallbacks c;
  c.OnMouse = [](SNativeWindow* w, SNativeMouseParam* p) {
    (p->kind == 15 ? Seen(w)->setCursor : Seen(w)->mouse).push_back(*p);
    return 1;
  };
  c.OnHitTest = [](SNativeWindow* w, SNativeHitTestParam* p) { p->code = Seen(w)->hitAnswer; };
  c.OnMoveSize = [](SNativeWindow* w, SNativeMoveSizeParam* p) {
    SSeen* seen = Seen(w);
    seen->moveSize.push_back(*p);
    if (p->kind == SNativeMoveSizeParam::kMoving && seen->rewrite.right > seen->rewrite.left) {
      p->rect = seen->rewrite;
      p->changed = 1;
    }
  };
  c.OnPaint = [](SNativeWindow* w, SNativePaintParam* p) {
    SSeen* s = Seen(w);
    ++s->paints;
    if (s->present)
      NativeWindowDrawOffscreen(p, s->destX, s->destY, *s->present, s->sourceX, s->sourceY, s->width,
                                s->height);
  };
  return c;
}

class X11WindowTest : public X11BackEndTest {
 protected:
  void SetUp() override {
    X11BackEndTest::SetUp();
    if (!m_x11) return;
    QVPointerInput::SetDoubleClickTime(60000);  // the test's pace never decides
  }
  void TearDown() override {
    if (m_x11) QVPointerInput::SetDoubleClickTime(500);
    X11BackEndTest::TearDown();
  }
  Display* D() { return m_x11->GetDisplay(); }
  SNativeWindow* Make(SSeen& seen, uint32_t level = 1, uint32_t flags = 0) {
    SNativeWindow* w = NativeWindowCreate(Callbacks(), level, flags, 1, 0, nullptr, &seen);
    NativeWindowShow(w, 1);
    XWindowAttributes a;
    PumpUntil([&] {
      return XGetWindowAttributes(D(), m_x11->GetXWindow(w->surface), &a) && a.map_state == IsViewable;
    });
    return w;
  }
  void Click(int button) {
    XTestFakeButtonEvent(D(), static_cast<unsigned>(button), True, CurrentTime);
    XTestFakeButtonEvent(D(), static_cast<unsigned>(button), False, CurrentTime);
    XFlush(D());
  }
  // The pixel of a window as the server holds it: red, green, blue and the top byte.
  std::vector<int> Pixel(SNativeWindow* w, int x, int y) {
    XImage* image = XGetImage(D(), m_x11->GetXWindow(w->surface), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return {};
    unsigned long v = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return {int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255), int(v >> 24 & 255)};
  }
};

std::shared_ptr<QVVOffscreen> Offscreen(int32_t channelBytes, int32_t x, int32_t y, uint32_t alpha,
                                        uint32_t r, uint32_t g, uint32_t b) {
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(640, 480, channelBytes);
  QVVOffscreenAccessor access(offscreen.get());
  EXPECT_TRUE(access.BeginAll(1));
  EXPECT_TRUE(access.MoveTo(x, y));
  access.SetPixel(alpha, b, g, r);
  return offscreen;
}

TEST_F(X11WindowTest, PointerThroughXTestGivesTheMouseKinds) {
  SSeen seen;
  SNativeWindow* w = Make(seen);  // (50, 50)-(690, 530)
  XTestFakeMotionEvent(D(), 0, 70, 90, CurrentTime);
  Click(1);
  Click(1);
  Click(4);
  XTestFakeMotionEvent(D(), 0, 10, 10, CurrentTime);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return !seen.mouse.empty() && seen.mouse.back().kind == 3; }));
  // The server reports the entry and the motion at the same point: moves repeat.
  std::vector<SNativeMouseParam> events;
  for (const auto& p : seen.mouse)
    if (events.empty() || p.kind != 1 || events.back().kind != 1) events.push_back(p);
  std::vector<int32_t> kinds;
  for (const auto& p : events) kinds.push_back(p.kind);
  ASSERT_EQ(kinds, (std::vector<int32_t>{2, 1, 4, 6, 5, 6, 13, 3}));
  EXPECT_EQ(events[1].x, 20);
  EXPECT_EQ(events[1].y, 40);
  EXPECT_EQ(events[2].buttons, 1);
  EXPECT_EQ(events[3].buttons, 0);
  EXPECT_EQ(events[6].wheel, 120);
  EXPECT_EQ(events[6].notches, 1);
  NativeWindowDelete(w);
}

TEST_F(X11WindowTest, WindowsStackByLevelOnTheServer) {
  SSeen a, b, c;
  SNativeWindow* top = Make(a, 6);
  SNativeWindow* low1 = Make(b, 1);
  SNativeWindow* low2 = Make(c, 2);
  NativeWindowActivate(low1);
  XSync(D(), False);
  ::Window root, parent, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(D(), DefaultRootWindow(D()), &root, &parent, &children, &count);
  std::vector<::Window> bottomFirst(children, children + count);
  XFree(children);
  auto at = [&](SNativeWindow* w) {
    return std::find(bottomFirst.begin(), bottomFirst.end(), m_x11->GetXWindow(w->surface)) -
           bottomFirst.begin();
  };
  EXPECT_LT(at(low1), at(low2));
  EXPECT_LT(at(low2), at(top));
  for (SNativeWindow* w : {top, low1, low2}) NativeWindowDelete(w);
}

TEST_F(X11WindowTest, MoveLoopFollowsTheRewrittenRectangle) {
  SSeen seen;
  seen.hitAnswer = 2;
  seen.rewrite = SRect{400, 300, 1040, 780};
  SNativeWindow* w = Make(seen);
  XTestFakeMotionEvent(D(), 0, 100, 60, CurrentTime);
  XTestFakeButtonEvent(D(), 1, True, CurrentTime);
  XTestFakeMotionEvent(D(), 0, 130, 90, CurrentTime);
  XTestFakeButtonEvent(D(), 1, False, CurrentTime);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return seen.moveSize.size() >= 4; }));
  EXPECT_EQ(seen.moveSize[0].kind, SNativeMoveSizeParam::kLoopEntered);
  EXPECT_EQ(seen.moveSize[1].rect, (SRect{80, 80, 720, 560}));
  XWindowAttributes a;
  XGetWindowAttributes(D(), m_x11->GetXWindow(w->surface), &a);
  EXPECT_EQ(a.x, 400);
  EXPECT_EQ(a.y, 300);
  NativeWindowDelete(w);
}

TEST_F(X11WindowTest, ServerPixelsEqualThePresentedOffscreen) {
  auto offscreen = Offscreen(1, 300, 260, 255, 200, 100, 50);
  SSeen seen;
  seen.present = offscreen.get();
  SNativeWindow* w = Make(seen);
  ASSERT_TRUE(PumpUntil([&] { return seen.paints > 0; }));
  EXPECT_EQ(Pixel(w, 300, 260), (std::vector<int>{200, 100, 50, 0}));
  EXPECT_EQ(Pixel(w, 301, 260), (std::vector<int>{0, 0, 0, 0}));
  NativeWindowDelete(w);
}

TEST_F(X11WindowTest, HalfABlockOfADeepOffscreenLandsAtTheDestinationOffset) {
  auto offscreen = Offscreen(2, 130, 10, 0xFFFF, 0xC8FF, 0x6400, 0x3210);
  SSeen seen;
  seen.present = offscreen.get();
  seen.sourceX = 128;
  seen.sourceY = 0;
  seen.width = 128;
  seen.height = 256;
  seen.destX = 7;
  seen.destY = 9;
  SNativeWindow* w = Make(seen);
  ASSERT_TRUE(PumpUntil([&] { return seen.paints > 0; }));
  EXPECT_EQ(Pixel(w, 7 + 2, 9 + 10), (std::vector<int>{0xC8, 0x64, 0x32, 0}));
  NativeWindowDelete(w);
}

// Pieces of a clipped frame go to the server from their own place in the shared image.
TEST_F(X11WindowTest, AClippedPresentationReachesOnlyTheRegion) {
  auto first = Offscreen(1, 0, 0, 255, 10, 20, 30);
  SSeen seen;
  seen.present = first.get();
  SNativeWindow* w = Make(seen);
  ASSERT_TRUE(PumpUntil([&] { return seen.paints > 0; }));
  auto second = QVVOffscreen::CreateShared();
  second->SetupFourChannel(640, 480, 1);
  QVVOffscreenAccessor access(second.get());
  ASSERT_TRUE(access.BeginAll(1));
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      ASSERT_TRUE(access.MoveTo(x, y));
      access.SetPixel(255, 7, static_cast<uint32_t>(y % 241), static_cast<uint32_t>(x % 251));
    }
  auto shown = [](int x, int y) { return std::vector<int>{x % 251, y % 241, 7, 0}; };
  QVRgn region(SRect{0, 0, 640, 480});
  region.Subtract(SRect{100, 100, 300, 200});
  SNativePaintParam paint;
  paint.paintRect = SRect{0, 0, 640, 480};
  paint.window = w;
  {
    QVClipRgn clip(&paint, &region);
    NativeWindowDrawOffscreen(&paint, 0, 0, *second, 0, 0, 640, 480);
  }
  EXPECT_EQ(Pixel(w, 99, 150), shown(99, 150));
  EXPECT_EQ(Pixel(w, 100, 150), (std::vector<int>{0, 0, 0, 0}));  // the first frame's, cut out
  EXPECT_EQ(Pixel(w, 299, 199), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(Pixel(w, 300, 150), shown(300, 150));
  EXPECT_EQ(Pixel(w, 200, 200), shown(200, 200));
  EXPECT_EQ(Pixel(w, 639, 479), shown(639, 479));
  NativeWindowDelete(w);
}

TEST_F(X11WindowTest, LayeredWindowReadsPremultiplied) {
  auto offscreen = Offscreen(1, 20, 30, 128, 200, 100, 50);
  SSeen seen;
  seen.present = offscreen.get();
  SNativeWindow* w = Make(seen, 1, kWindowFlagLayered);
  ASSERT_TRUE(PumpUntil([&] { return seen.paints > 0; }));
  EXPECT_EQ(Pixel(w, 20, 30), (std::vector<int>{100, 50, 25, 128}));
  NativeWindowDelete(w);
}

// The tip is a window of its own above ours, drawn by the server's "fixed" font.
TEST_F(X11WindowTest, ToolTipWindowShowsTheTextAboveTheWindowsBelowThePointer) {
  SSeen seen;
  SNativeWindowCallbacks callbacks = Callbacks();
  callbacks.OnToolTipText = [](SNativeWindow*, SNativeToolTipParam* p) { *p->text = QVString(u"Pen tool"); };
  SNativeWindow* w = NativeWindowCreate(callbacks, 1, 0, 1, 0, nullptr, &seen);
  NativeWindowShow(w, 1);
  NativeWindowAddToolTip(w, SRect{0, 0, 200, 100});
  XTestFakeMotionEvent(D(), 0, 100, 90, CurrentTime);  // client (50, 40)
  XFlush(D());
  XWindowAttributes a{};
  ASSERT_TRUE(PumpUntil([&] {
    ::Window tip = m_x11->GetToolTipWindow();
    return tip && XGetWindowAttributes(D(), tip, &a) && a.map_state == IsViewable;
  }));
  ::Window tip = m_x11->GetToolTipWindow();
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.x, 100);
  EXPECT_EQ(a.y, 90 + m_x11->GetCursorSize());
  XFontStruct* fixed = XLoadQueryFont(D(), "fixed");
  ASSERT_NE(fixed, nullptr);
  EXPECT_EQ(a.width, XTextWidth(fixed, "Pen tool", 8) + 2 * (QVX11BackEnd::kTipMargin + 1));
  EXPECT_EQ(a.height, fixed->ascent + fixed->descent + 2 * (QVX11BackEnd::kTipMargin + 1));
  XFreeFont(D(), fixed);

  ::Window root, parent, *children = nullptr;
  unsigned int count = 0;
  XQueryTree(D(), DefaultRootWindow(D()), &root, &parent, &children, &count);
  std::vector<::Window> bottomFirst(children, children + count);
  XFree(children);
  auto at = [&](::Window x) {
    return std::find(bottomFirst.begin(), bottomFirst.end(), x) - bottomFirst.begin();
  };
  EXPECT_LT(at(m_x11->GetXWindow(w->surface)), at(tip));

  // A frame of ink round the tip's colour, and ink inside where the text is.
  XImage* image = XGetImage(D(), tip, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(XGetPixel(image, 0, 0) & 0xFFFFFF, QVX11BackEnd::kTipInk);
  EXPECT_EQ(XGetPixel(image, a.width - 1, a.height - 1) & 0xFFFFFF, QVX11BackEnd::kTipInk);
  EXPECT_EQ(XGetPixel(image, 1, 1) & 0xFFFFFF, QVX11BackEnd::kTipBackground);
  int inkInside = 0;
  for (int y = 2; y < a.height - 2; ++y)
    for (int x = 2; x < a.width - 2; ++x)
      inkInside += (XGetPixel(image, x, y) & 0xFFFFFF) == QVX11BackEnd::kTipInk;
  XDestroyImage(image);
  EXPECT_GT(inkInside, 20);

  // Out of the tool the tip goes.
  XTestFakeMotionEvent(D(), 0, 400, 400, CurrentTime);
  XFlush(D());
  EXPECT_TRUE(PumpUntil([&] { return XGetWindowAttributes(D(), tip, &a) && a.map_state == IsUnmapped; }));
  NativeWindowDelete(w);
}

// Key messages of real windows: the keyboard, the application's key slots and the key-ups
// of keys that went up while the application did not see them.
class X11WindowKeysTest : public X11WindowTest {
 protected:
  static inline std::vector<SNativeKeyParam> s_keys;
  static inline std::vector<std::pair<int32_t, int32_t>> s_menuKeys;

  void SetUp() override {
    X11WindowTest::SetUp();
    if (!m_x11) return;
    s_keys.clear();
    s_menuKeys.clear();
    QVNativeApplicationCallbacks callbacks;
    callbacks.key = [](QVNativeApplication*, SNativeKeyRecord*) {};
    callbacks.menuKey = [](QVNativeApplication*, SNativeMenuKeyRecord* record) {
      s_menuKeys.emplace_back(record->kind, record->altHeld);
    };
    ASSERT_NE(
        QVNativeApplication::Create(callbacks, QVString(u"5B0E1C7A-3F42-4D8B-9A61-C2E7D4F80B13"), 0, nullptr),
        nullptr);
  }
  void TearDown() override {
    QVNativeApplication::Destroy(QVNativeApplication::Get());
    X11WindowTest::TearDown();
  }
  // The application window, shown and holding the keyboard focus.
  SNativeWindow* MakeFocusedApplicationWindow(SSeen& seen) {
    SNativeWindowCallbacks callbacks = Callbacks();
    callbacks.OnKey = [](SNativeWindow*, SNativeKeyParam* p) { s_keys.push_back(*p); };
    SNativeWindow* w = NativeWindowCreate(callbacks, 1, 0, kWindowTypeApplication, 0, nullptr, &seen);
    NativeWindowShow(w, 1);
    XWindowAttributes a;
    PumpUntil([&] {
      return XGetWindowAttributes(D(), m_x11->GetXWindow(w->surface), &a) && a.map_state == IsViewable;
    });
    NativeWindowActivate(w);
    EXPECT_TRUE(PumpUntil([] { return Count(4, 0) > 0; }));
    return w;
  }
  void Key(KeySym keysym, bool press) {
    XTestFakeKeyEvent(D(), XKeysymToKeycode(D(), keysym), press ? True : False, CurrentTime);
    XFlush(D());
  }
  // OnKey calls of a kind, for one key code (0: any).
  static size_t Count(int32_t kind, int32_t keyCode) {
    return static_cast<size_t>(std::count_if(s_keys.begin(), s_keys.end(), [&](const SNativeKeyParam& p) {
      return p.kind == kind && (keyCode == 0 || p.keyCode == keyCode);
    }));
  }
};

TEST_F(X11WindowKeysTest, AltAloneArmsTheMenuKeyAndCtrlAltDoesNot) {
  SSeen seen;
  SNativeWindow* w = MakeFocusedApplicationWindow(seen);
  Key(XK_Alt_L, true);
  ASSERT_TRUE(PumpUntil([] { return s_menuKeys.size() >= 1; }));
  Key(XK_Alt_L, false);
  ASSERT_TRUE(PumpUntil([] { return s_menuKeys.size() >= 2; }));
  EXPECT_EQ(s_menuKeys, (std::vector<std::pair<int32_t, int32_t>>{{1, 1}, {2, 0}}));
  // The key slot left the keys to the window, which sees the left Alt go down and up.
  EXPECT_EQ(Count(1, 103), 1u);
  EXPECT_EQ(Count(2, 103), 1u);

  s_menuKeys.clear();
  Key(XK_Control_L, true);
  ASSERT_TRUE(PumpUntil([] { return Count(1, 105) == 1; }));
  Key(XK_Alt_L, true);
  ASSERT_TRUE(PumpUntil([] { return !s_menuKeys.empty(); }));
  Key(XK_Alt_L, false);
  Key(XK_Control_L, false);
  ASSERT_TRUE(PumpUntil([] { return Count(2, 105) == 1; }));
  EXPECT_EQ(s_menuKeys, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {2, 0}}));
  NativeWindowDelete(w);
}

TEST_F(X11WindowKeysTest, AKeyHeldWhenTheFocusGoesToAnotherProgramGoesUp) {
  SSeen seen;
  SNativeWindow* w = MakeFocusedApplicationWindow(seen);
  const int32_t a = static_cast<int32_t>(VirtualKeyToKeyCode(0x41));
  Key(XK_a, true);
  ASSERT_TRUE(PumpUntil([&] { return Count(1, a) == 1; }));
  EXPECT_EQ(NativeWindowIsKeyDown(w, a), 1);
  // Another program's window takes the keyboard; the release goes there.
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  ::Window foreign = XCreateSimpleWindow(other, DefaultRootWindow(other), 800, 0, 50, 50, 0, 0, 0);
  XMapWindow(other, foreign);
  XSync(other, False);
  XWindowAttributes attributes;
  for (int i = 0;
       i < 2000 && XGetWindowAttributes(other, foreign, &attributes) && attributes.map_state != IsViewable;
       ++i)
    usleep(1000);
  XSetInputFocus(other, foreign, RevertToParent, CurrentTime);
  XSync(other, False);
  ASSERT_TRUE(PumpUntil([&] { return Count(2, a) == 1; }));
  EXPECT_EQ(Count(5, 0), 1u);
  EXPECT_EQ(NativeWindowIsKeyDown(w, a), 0);
  Key(XK_a, false);
  XSync(D(), False);
  QVNativeApplication::DrainMessages();
  EXPECT_EQ(Count(2, a), 1u);
  XCloseDisplay(other);
  NativeWindowDelete(w);
}

TEST_F(X11WindowKeysTest, AKeyReleasedDuringTheMoveLoopGoesUpWhenItEnds) {
  SSeen seen;
  seen.hitAnswer = 2;
  SNativeWindow* w = MakeFocusedApplicationWindow(seen);  // (50, 50)-(690, 530)
  const int32_t a = static_cast<int32_t>(VirtualKeyToKeyCode(0x41));
  const int32_t b = static_cast<int32_t>(VirtualKeyToKeyCode(0x42));
  Key(XK_a, true);
  ASSERT_TRUE(PumpUntil([&] { return Count(1, a) == 1; }));
  XTestFakeMotionEvent(D(), 0, 100, 60, CurrentTime);
  XTestFakeButtonEvent(D(), 1, True, CurrentTime);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return !seen.moveSize.empty(); }));
  ASSERT_EQ(seen.moveSize[0].kind, SNativeMoveSizeParam::kLoopEntered);
  EXPECT_EQ(NativeWindowGetMouseButtons(w), 1u);
  Key(XK_a, false);
  Key(XK_b, true);
  XTestFakeMotionEvent(D(), 0, 130, 90, CurrentTime);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return NativeWindowIsKeyDown(w, b) == 1 && seen.moveSize.size() >= 2; }));
  XTestFakeButtonEvent(D(), 1, False, CurrentTime);
  XFlush(D());
  ASSERT_TRUE(PumpUntil([&] { return seen.moveSize.back().kind == SNativeMoveSizeParam::kLoopLeft; }));
  // The key released meanwhile went up once; the one pressed meanwhile and held did not.
  EXPECT_EQ(Count(2, a), 1u);
  EXPECT_EQ(Count(2, b), 0u);
  EXPECT_EQ(Count(1, b), 0u);
  int32_t x = 0, y = 0;
  EXPECT_EQ(NativeWindowGetLastMousePosition(w, x, y), 1);
  EXPECT_EQ(x, 130 - 80);  // the window followed the pointer by (30, 30)
  EXPECT_EQ(y, 90 - 80);
  Key(XK_b, false);
  ASSERT_TRUE(PumpUntil([&] { return Count(2, b) == 1; }));
  NativeWindowDelete(w);
}

// Text from the system fonts and a screen-tone patch, drawn into an offscreen and shown in a
// window: the server holds the same pixels.
TEST_F(X11WindowTest, TextAndAToneShowOnTheServer) {
  QVFreeTypeFontSeam fonts;
  QVNativeFontSeam::Install(&fonts);
  auto offscreen = QVVOffscreen::CreateShared();
  offscreen->SetupFourChannel(640, 480, 1);
  ASSERT_EQ(1,
            FillOffscreenRect(*offscreen, offscreen->GetBounds(), QVRGBColor::From8(255, 255, 255), nullptr));
  const QVFont font(QVString(u"DejaVu Sans"), 24.0, 0);
  font.DrawString(offscreen, 20, 20, QVString(u"Fennivale"), 0, 0, QVRGBColor::From8(0, 0, 0),
                  QVChannel::From8(255), offscreen->GetBounds());
  QVToneRenderer tone;
  tone.SetParameters(1, 1, 1, 1, 600.0, 50, 256, 0, 30.0, 45, 100, 0);
  QVToneRenderer::SRenderRequest request;
  request.edgeSwitch = 1;  // pure black and white
  tone.Render(nullptr, offscreen.get(), SRect{20, 100, 220, 300}, request);
  QVNativeFontSeam::Install(nullptr);

  SSeen seen;
  seen.present = offscreen.get();
  SNativeWindow* w = Make(seen);
  ASSERT_TRUE(PumpUntil([&] { return seen.paints > 0; }));
  auto darkShare = [&](int x, int y, int width, int height) {
    XImage* image = XGetImage(D(), m_x11->GetXWindow(w->surface), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return -1.0;
    int dark = 0;
    for (int j = 0; j < height; ++j)
      for (int i = 0; i < width; ++i) dark += (XGetPixel(image, i, j) & 0xFF) < 128 ? 1 : 0;
    XDestroyImage(image);
    return static_cast<double>(dark) / (width * height);
  };
  // The tone patch: half its pixels inked; outside it paper.
  EXPECT_NEAR(0.5, darkShare(20, 100, 200, 200), 0.05);
  EXPECT_EQ(0.0, darkShare(240, 100, 100, 100));
  // The text: a line of ink on paper.
  const double text = darkShare(20, 20, 200, 30);
  EXPECT_GT(text, 0.05);
  EXPECT_LT(text, 0.6);
  NativeWindowDelete(w);
}

TEST_F(X11WindowKeysTest, AMoveCommandFollowsArrowKeysTypedOnTheServer) {
  SSeen seen;
  SNativeWindow* w = MakeFocusedApplicationWindow(seen);  // (50, 50)-(690, 530)
  s_keys.clear();
  // Typed before the command arrives: the command's loop reads them from the server.
  for (KeySym key : {XK_Right, XK_Right, XK_Right, XK_Up, XK_Return}) {
    Key(key, true);
    Key(key, false);
  }
  XSync(D(), False);
  QVNativeWindowTable::Dispatch(SNativeMessage{w->handle, kMessageSysCommand, kSysCommandMove, 0});
  ASSERT_FALSE(seen.moveSize.empty());
  EXPECT_EQ(seen.moveSize.front().kind, SNativeMoveSizeParam::kLoopEntered);
  EXPECT_EQ(seen.moveSize.back().kind, SNativeMoveSizeParam::kLoopLeft);
  const int32_t step = kKeyboardStep;
  XWindowAttributes a;
  ASSERT_TRUE(PumpUntil([&] {
    return XGetWindowAttributes(D(), m_x11->GetXWindow(w->surface), &a) && a.x == 50 + 3 * step &&
           a.y == 50 - step;
  }));
  // The loop took the keys: the window saw none of the presses.
  EXPECT_EQ(Count(1, 0), 0u);
  NativeWindowDelete(w);
}

// The program itself on the display: it opens the application window with its own title
// bar and edges, moves by the bar, sizes by an edge, and ends with 0 from its close button.
TEST_F(X11WindowTest, TheProgramShowsItsFrameworkWindowAndEndsFromItsCloseButton) {
  ::Window root = DefaultRootWindow(D());
  auto topLevels = [&] {
    ::Window r, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(D(), root, &r, &parent, &children, &count);
    std::vector<::Window> windows(children, children + count);
    XFree(children);
    return windows;
  };
  const std::vector<::Window> before = topLevels();
  char folder[] = "/tmp/fennivale-window-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  setenv("QV_INTERPROCESS_DIR", folder, 1);
  const char* argv[] = {FENNIVALE_PROGRAM, nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, FENNIVALE_PROGRAM, nullptr, nullptr, const_cast<char**>(argv), environ), 0);
  unsetenv("QV_INTERPROCESS_DIR");
  const auto finish = [&] {
    int status = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) usleep(10000);
    if (!WIFEXITED(status)) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    rmdir(folder);
    return status;
  };
  ::Window shown = 0;
  for (int i = 0; i < 10000 && !shown; ++i) {
    for (::Window candidate : topLevels()) {
      XWindowAttributes a;
      if (std::find(before.begin(), before.end(), candidate) == before.end() &&
          XGetWindowAttributes(D(), candidate, &a) && a.map_state == IsViewable)
        shown = candidate;
    }
    if (!shown) usleep(1000);
  }
  if (!shown) finish();
  ASSERT_NE(shown, 0u);
  // The canvas is drawn through an OpenGL child control over the client area, inside the
  // window's edges and below its title bar.
  const auto canvasChild = [&] {
    ::Window r, parent, *children = nullptr;
    unsigned int count = 0;
    XQueryTree(D(), shown, &r, &parent, &children, &count);
    XWindowAttributes found{};
    for (unsigned int i = 0; i < count; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(D(), children[i], &a) && a.map_state == IsViewable) found = a;
    }
    XFree(children);
    return found;
  };
  const auto frame = [&] {
    XWindowAttributes a{};
    XGetWindowAttributes(D(), shown, &a);
    return a;
  };
  for (int i = 0; i < 5000 && canvasChild().width != 640; ++i) usleep(1000);
  const XWindowAttributes canvas = canvasChild();
  XWindowAttributes a = frame();
  EXPECT_EQ(canvas.width, 640);
  EXPECT_EQ(canvas.height, 480);
  const int edge = canvas.x;
  const int bar = canvas.y;
  EXPECT_GT(edge, 0);
  EXPECT_GT(bar, edge);
  EXPECT_EQ(a.width, 640 + 2 * edge);
  EXPECT_EQ(a.height, bar + 480 + edge);
  const auto image = [&](int x, int y, int w, int h) {
    return XGetImage(D(), shown, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes,
                     ZPixmap);
  };
  // The canvas shows paper with a line of text and a tone patch: some ink, mostly white. The
  // program paints in its own time, so the picture is awaited.
  auto inkShare = [&] {
    XImage* picture = image(edge, bar, 640, 480);
    if (!picture) return -1.0;
    int64_t dark = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) dark += (XGetPixel(picture, x, y) & 0xFF) < 128 ? 1 : 0;
    XDestroyImage(picture);
    return static_cast<double>(dark) / (640.0 * 480.0);
  };
  double share = -1.0;
  for (int i = 0; i < 5000 && !(share > 0.03 && share < 0.3); ++i) {
    share = inkShare();
    usleep(1000);
  }
  EXPECT_GT(share, 0.03);
  EXPECT_LT(share, 0.3);
  // The caption is written at the bar's left end: pixels other than the bar's face there.
  auto captionInk = [&] {
    XImage* picture = image(edge, edge, 150, bar - edge);
    if (!picture) return 0;
    const unsigned long face = XGetPixel(picture, 1, 1);
    int ink = 0;
    for (int y = 0; y < bar - edge; ++y)
      for (int x = 0; x < 150; ++x) ink += XGetPixel(picture, x, y) != face ? 1 : 0;
    XDestroyImage(picture);
    return ink;
  };
  int ink = 0;
  for (int i = 0; i < 2000 && ink <= 20; ++i) {
    ink = captionInk();
    usleep(1000);
  }
  EXPECT_GT(ink, 20);
  const auto drag = [&](int x, int y, int dx, int dy) {
    XTestFakeMotionEvent(D(), 0, x, y, CurrentTime);
    XTestFakeButtonEvent(D(), 1, True, CurrentTime);
    for (int step = 1; step <= 4; ++step) {
      XSync(D(), False);
      usleep(20000);
      XTestFakeMotionEvent(D(), 0, x + dx * step / 4, y + dy * step / 4, CurrentTime);
    }
    XSync(D(), False);
    usleep(20000);
    XTestFakeButtonEvent(D(), 1, False, CurrentTime);
    XSync(D(), False);
  };
  const auto awaitFrame = [&](auto done) {
    for (int i = 0; i < 5000 && !done(frame()); ++i) usleep(1000);
    return done(frame());
  };
  // Dragged by its title bar, the window moves by the drag.
  drag(a.x + edge + 100, a.y + bar / 2, 30, 20);
  EXPECT_TRUE(awaitFrame([&](const XWindowAttributes& f) { return f.x == a.x + 30 && f.y == a.y + 20; }));
  a = frame();
  // Dragged by its right edge, it grows by the drag and the canvas control with it.
  drag(a.x + a.width - 1 - edge / 2, a.y + a.height / 2, 40, 0);
  EXPECT_TRUE(awaitFrame([&](const XWindowAttributes& f) { return f.width == a.width + 40 && f.x == a.x; }));
  for (int i = 0; i < 5000 && canvasChild().width != 680; ++i) usleep(1000);
  EXPECT_EQ(canvasChild().width, 680);
  a = frame();
  // The close button is the bar's rightmost square, below the top edge the bar draws.
  const int button = bar - edge;
  XTestFakeMotionEvent(D(), 0, a.x + a.width - edge - button / 2, a.y + edge + button / 2, CurrentTime);
  XTestFakeButtonEvent(D(), 1, True, CurrentTime);
  XTestFakeButtonEvent(D(), 1, False, CurrentTime);
  XFlush(D());
  const int status = finish();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// What the application heard, for the tests that make one.
struct SApplicationHeard {
  std::vector<std::vector<int32_t>> states, displays, clipboards;
  int devices = 0;
};
SApplicationHeard g_heard;

QVNativeApplication* MakeApplication() {
  g_heard = {};
  QVNativeApplicationCallbacks c;
  c.applicationState = [](QVNativeApplication*, SNativeStateRecord* r) {
    g_heard.states.push_back({r->kind, r->a, r->b});
  };
  c.display = [](QVNativeApplication*, SNativeDisplayRecord* r) {
    g_heard.displays.push_back({r->kind, r->a, r->b, r->c});
  };
  c.device = [](QVNativeApplication*, SNativeDeviceRecord*) { ++g_heard.devices; };
  c.clipboard = [](QVNativeApplication*, SNativeClipboardRecord* r) {
    g_heard.clipboards.push_back({r->kind});
  };
  return QVNativeApplication::Create(c, QVString(u"742DEA58-ED6B-4402-BC11-20DFC6D08040"), 1, nullptr);
}

TEST_F(X11WindowTest, TheApplicationHearsOfFocusWorkAreaClipboardAndDevices) {
  QVNativeApplication* application = MakeApplication();
  ASSERT_NE(application, nullptr);
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  ::Window root = DefaultRootWindow(other);
  SSeen seen;
  SNativeWindow* w = Make(seen);
  NativeWindowActivate(w);
  EXPECT_TRUE(PumpUntil([&] { return !g_heard.states.empty(); }));
  XSetInputFocus(other, PointerRoot, RevertToNone, CurrentTime);
  XSync(other, False);
  EXPECT_TRUE(PumpUntil([&] { return g_heard.states.size() >= 2; }));
  EXPECT_EQ(g_heard.states, (std::vector<std::vector<int32_t>>{{1, 1, 0}, {1, 0, 0}}));

  // A window manager's work area for the whole desktop, cut to each screen.
  Atom workArea = XInternAtom(other, "_NET_WORKAREA", False);
  long area[4] = {0, 30, 3840, 2100};
  XChangeProperty(other, root, workArea, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(area), 4);
  XSync(other, False);
  EXPECT_TRUE(PumpUntil([&] { return !g_heard.displays.empty(); }));
  EXPECT_EQ(g_heard.displays.front(), (std::vector<int32_t>{2, 0, 0, 0}));
  std::vector<SMonitor> monitors;
  EnumerateMonitors(monitors);
  ASSERT_EQ(monitors.size(), 1u);
  EXPECT_EQ(monitors[0].frame, (SRect{0, 0, 3840, 2160}));
  EXPECT_EQ(monitors[0].workArea, (SRect{0, 30, 3840, 2130}));
  XDeleteProperty(other, root, workArea);

  // The clipboard taken by one of our windows, then by another program.
  Atom clipboard = XInternAtom(D(), "CLIPBOARD", False);
  XSetSelectionOwner(D(), clipboard, m_x11->GetXWindow(w->surface), CurrentTime);
  EXPECT_TRUE(PumpUntil([&] { return g_heard.clipboards.size() >= 1; }));
  ::Window stranger = XCreateSimpleWindow(other, root, 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(other, clipboard, stranger, CurrentTime);
  XSync(other, False);
  EXPECT_TRUE(PumpUntil([&] { return g_heard.clipboards.size() >= 3; }));
  EXPECT_EQ(g_heard.clipboards, (std::vector<std::vector<int32_t>>{{2}, {1}, {2}}));

  // A new master device changes the device hierarchy.
  XIAddMasterInfo add{XIAddMaster, const_cast<char*>("qvtest"), True, True};
  XIChangeHierarchy(other, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&add), 1);
  XSync(other, False);
  EXPECT_TRUE(PumpUntil([&] { return g_heard.devices > 0; }));
  int count = 0;
  XIDeviceInfo* devices = XIQueryDevice(other, XIAllMasterDevices, &count);
  for (int i = 0; i < count; ++i)
    if (std::string(devices[i].name) == "qvtest pointer") {
      XIRemoveMasterInfo remove{XIRemoveMaster, devices[i].deviceid, XIFloating, 0, 0};
      XIChangeHierarchy(other, reinterpret_cast<XIAnyHierarchyChangeInfo*>(&remove), 1);
    }
  XIFreeDeviceInfo(devices);
  XDestroyWindow(other, stranger);
  XCloseDisplay(other);
  NativeWindowDelete(w);
  QVNativeApplication::DrainMessages();
  QVNativeApplication::Destroy(application);
}

TEST_F(X11WindowTest, MinimisingUnmapsWithoutAWindowManagerAndMaximisingCoversTheScreen) {
  SSeen seen;
  SNativeWindow* w = Make(seen);
  ::Window xid = m_x11->GetXWindow(w->surface);
  XWindowAttributes a;
  NativeWindowMinimize(w);
  EXPECT_TRUE(PumpUntil([&] { return XGetWindowAttributes(D(), xid, &a) && a.map_state == IsUnmapped; }));
  NativeWindowRestore(w);
  EXPECT_TRUE(PumpUntil([&] { return XGetWindowAttributes(D(), xid, &a) && a.map_state == IsViewable; }));
  NativeWindowMaximize(w);
  EXPECT_TRUE(PumpUntil([&] {
    return XGetWindowAttributes(D(), xid, &a) && a.width == 3840 && a.height == 2159;  // the bottom row free
  }));
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  NativeWindowRestore(w);
  EXPECT_TRUE(PumpUntil([&] { return XGetWindowAttributes(D(), xid, &a) && a.width == 640; }));
  EXPECT_EQ(a.x, 50);
  NativeWindowDelete(w);
}

TEST_F(X11WindowTest, TheServerShowsTheCursorMadeFromAnOffscreenAndTheWaitCursorWhileBusy) {
  auto offscreen = Offscreen(1, 2, 3, 128, 200, 100, 50);  // red 200, green 100, blue 50
  SSeen seen;
  SNativeWindow* w = Make(seen);  // (50, 50)-(690, 530)
  XTestFakeMotionEvent(D(), 0, 300, 300, CurrentTime);
  XSync(D(), False);
  int32_t size = m_x11->GetCursorSize();
  QVNativeCursor* cursor = QVNativeCursor::CreateFromOffscreen(*offscreen, SRect{0, 0, size, size}, 5, 6);
  ASSERT_NE(QVNativeCursor::GetHandle(cursor), 0u);
  NativeWindowSetCursor(w, cursor);
  XSync(D(), False);
  auto shown = [&] {
    XFixesCursorImage* image = XFixesGetCursorImage(D());
    // The pixel (2, 3), 32 bits in a long; other cursors may be smaller.
    size_t at = 3u * image->width + 2;
    unsigned long pixel = image->width > 2 && image->height > 3 ? image->pixels[at] & 0xFFFFFFFFul : 0;
    std::vector<unsigned long> v{image->width, image->height, image->xhot, image->yhot, pixel};
    XFree(image);
    return v;
  };
  // Premultiplied: (200, 100, 50) at alpha 128 reads (100, 50, 25, 128).
  const std::vector<unsigned long> ours{static_cast<unsigned long>(size), static_cast<unsigned long>(size), 5,
                                        6, 0x80643219};
  EXPECT_EQ(shown(), ours);
  BeginBusyCursor();
  XSync(D(), False);
  EXPECT_NE(shown(), ours);
  EndBusyCursor();
  XSync(D(), False);
  EXPECT_EQ(shown(), ours);
  NativeWindowDelete(w);
  QVNativeCursor::Delete(cursor);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);
  return RUN_ALL_TESTS();
}
