#include "platform/tests/X11TransferTest.h"

// clang-format off
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
// clang-format on

#include "platform/api/NativeWindowOperations.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

struct SImeSeen {
  std::vector<int32_t> kinds;
  std::vector<QVString> commits;
  std::vector<QVString> characters;
  bool focused = false;
};
SImeSeen g_ime;

SNativeWindowCallbacks ImeCallbacks() {
  SNativeWindowCallbacks c;
  c.OnInputMethod = [](SNativeWindow*, SNativeImeParam* p) {
    g_ime.kinds.push_back(p->kind);
    if (p->kind == 5) p->value = 1;
    if (p->kind == 1) g_ime.commits.push_back(p->text);
  };
  c.OnKey = [](SNativeWindow*, SNativeKeyParam* p) {
    if (p->kind == 4) g_ime.focused = true;
    if (p->kind == 3)
      g_ime.characters.push_back(QVString(std::u16string(1, static_cast<char16_t>(p->character))));
  };
  return c;
}

// A keycode the keymap leaves empty, to bind a dead key to for the test.
KeyCode SpareKeycode(Display* d) {
  int low = 0, high = 0, per = 0;
  XDisplayKeycodes(d, &low, &high);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &per);
  KeyCode spare = 0;
  for (int code = high; code >= low && !spare; --code) {
    bool empty = true;
    for (int i = 0; i < per; ++i) empty = empty && map[(code - low) * per + i] == NoSymbol;
    if (empty) spare = static_cast<KeyCode>(code);
  }
  XFree(map);
  return spare;
}

class X11InputMethodTest : public X11TransferTest {};

}  // namespace

TEST_F(X11InputMethodTest, ADeadAcuteThenECommitsTheComposedLetterAsAResult) {
  g_ime = {};
  X11TransferPeer peer;
  Display* d = peer.GetDisplay();
  const KeyCode dead = SpareKeycode(d);
  ASSERT_NE(dead, 0);
  KeySym acute = XK_dead_acute;
  XChangeKeyboardMapping(d, dead, 1, &acute, 1);
  XSync(d, False);

  SNativeWindow* window = NativeWindowCreate(ImeCallbacks(), 1, 0, 1, 0, nullptr, nullptr);
  NativeWindowSetFrame(window, SRect{0, 0, 200, 100});
  NativeWindowShow(window, 1);
  XWindowAttributes a;
  ASSERT_TRUE(PumpUntil([&] {
    return XGetWindowAttributes(m_x11->GetDisplay(), XidOf(window), &a) && a.map_state == IsViewable;
  }));
  NativeWindowActivate(window);
  XSetInputFocus(m_x11->GetDisplay(), XidOf(window), RevertToParent, CurrentTime);
  // The window hears of the focus after its input context was told.
  ASSERT_TRUE(PumpUntil([] { return g_ime.focused; }));

  const KeyCode e = XKeysymToKeycode(d, XK_e);
  for (KeyCode code : {dead, e}) {
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
  }
  XSync(d, False);
  EXPECT_TRUE(PumpUntil([] { return !g_ime.commits.empty(); }));
  EXPECT_EQ(g_ime.commits, (std::vector<QVString>{QVString(u"é")}));
  // The composed letter arrives once, through the input method, never also as characters.
  EXPECT_TRUE(g_ime.characters.empty());
  NativeWindowDelete(window);
  KeySym none = NoSymbol;
  XChangeKeyboardMapping(d, dead, 1, &none, 1);
  XSync(d, False);
}
