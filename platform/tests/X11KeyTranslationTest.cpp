#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "foundation/services/KeyCodeTable.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/x11/X11KeyTranslation.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

constexpr NativeWindow kWindow = 7;

struct SKeysymCase {
  uint32_t keysym;
  bool numeric;
  uint32_t virtualKey;
  uint32_t keyCode;  // framework code of that virtual key
};

TEST(X11KeyTranslationTest, KeysymsGiveVirtualKeysAndFrameworkCodes) {
  const SKeysymCase cases[] = {
      {XK_a, false, 0x41, 1},
      {XK_Z, false, 0x5A, 26},
      {XK_0, false, 0x30, 27},
      {XK_9, false, 0x39, 36},
      {XK_F1, false, 0x70, 37},
      {XK_F24, false, 0x87, 60},
      {XK_Shift_L, false, 0xA0, 101},
      {XK_Shift_R, false, 0xA1, 102},
      {XK_Alt_L, false, 0xA4, 103},
      {XK_Alt_R, false, 0xA5, 104},
      {XK_Control_L, false, 0xA2, 105},
      {XK_Control_R, false, 0xA3, 106},
      {XK_Hiragana_Katakana, false, 0x15, 125},
      {XK_Zenkaku_Hankaku, false, 0x19, 131},
      {XK_Henkan_Mode, false, 0x1C, 132},
      {XK_Muhenkan, false, 0x1D, 133},
      {XK_KP_End, true, 0x61, 62},
      {XK_KP_End, false, 0x23, 116},
      {XK_KP_1, false, 0x23, 116},
      {XK_KP_Insert, true, 0x60, 61},
      {XK_KP_Delete, true, 0x6E, 77},
      {XK_KP_Delete, false, 0x2E, 97},
      {XK_KP_Begin, false, 0x0C, 127},
      {XK_KP_Add, false, 0x6B, 71},
      {XK_KP_Enter, false, 0x0D, 93},
      {XK_minus, false, 0xBD, 80},
      {XK_equal, false, 0xBB, 83},
      {XK_bracketleft, false, 0xDB, 86},
      {XK_backslash, false, 0xDC, 91},
      {XK_slash, false, 0xBF, 90},
      {XK_colon, false, 0xBA, 84},
      {XK_at, false, 0xC0, 82},
      {XK_less, false, 0xE2, 85},
      {XK_space, false, 0x20, 95},
      {XK_Escape, false, 0x1B, 98},
      {XK_Prior, false, 0x21, 117},
      {XK_Down, false, 0x28, 122},
      {XK_Menu, false, 0x5D, 140},
      {XF86XK_AudioRaiseVolume, false, 0xAF, 112},
      {XF86XK_Launch1, false, 0xB7, 158},
  };
  for (const SKeysymCase& c : cases) {
    const uint32_t virtualKey = X11KeysymToVirtualKey(c.keysym, c.numeric);
    EXPECT_EQ(virtualKey, c.virtualKey) << std::hex << c.keysym;
    EXPECT_EQ(VirtualKeyToKeyCode(virtualKey), c.keyCode) << std::hex << c.keysym;
  }
}

TEST(X11KeyTranslationTest, EveryVirtualKeyWithAKeysymComesBackFromIt) {
  int withKeysym = 0;
  for (uint32_t virtualKey = 0; virtualKey < 256; ++virtualKey) {
    const uint32_t keysym = X11VirtualKeyToKeysym(virtualKey);
    if (keysym == 0) continue;
    ++withKeysym;
    EXPECT_EQ(X11KeysymToVirtualKey(keysym, true), virtualKey) << std::hex << virtualKey;
  }
  // Letters, digits, function keys and the keypad's digits at least.
  EXPECT_GE(withKeysym, 26 + 10 + 24 + 10);
  EXPECT_EQ(X11VirtualKeyToKeysym(0x41), uint32_t(XK_a));
  EXPECT_EQ(X11VirtualKeyToKeysym(0xBA), uint32_t(XK_semicolon));
  EXPECT_EQ(X11VirtualKeyToKeysym(0x07), 0u);
}

TEST(X11KeyTranslationTest, KeysWithoutCounterpartGiveZero) {
  EXPECT_EQ(X11KeysymToVirtualKey(XK_Cyrillic_a, false), 0u);
  EXPECT_EQ(X11KeysymToVirtualKey(XK_dead_acute, false), 0u);
  EXPECT_EQ(X11KeysymToVirtualKey(0, false), 0u);
}

int64_t Parameter(uint32_t scanCode, bool extended, bool context, bool previous, bool released) {
  return 1 | (int64_t(scanCode) << 16) | (extended ? int64_t(1) << 24 : 0) |
         (context ? int64_t(1) << 29 : 0) | (previous ? int64_t(1) << 30 : 0) |
         (released ? int64_t(1) << 31 : 0);
}

void ExpectMessage(const SNativeMessage& message, uint32_t number, uint64_t wParam, int64_t lParam) {
  EXPECT_EQ(message.window, kWindow);
  EXPECT_EQ(message.message, number);
  EXPECT_EQ(message.wParam, wParam);
  EXPECT_EQ(message.lParam, lParam) << std::hex << message.lParam << " " << lParam;
}

TEST(X11KeyTranslationTest, PressTypesItsTextAfterTheKey) {
  SX11KeyEvent event{.keysym = XK_a, .keycode = 38, .text = "a"};
  SX11KeyMessages out = TranslateX11Key(event, kWindow);
  EXPECT_EQ(out.virtualKey, 0x41u);
  ASSERT_EQ(out.messages.size(), 2u);
  ExpectMessage(out.messages[0], 0x100, 0x41, Parameter(30, false, false, false, false));
  ExpectMessage(out.messages[1], 0x102, u'a', Parameter(30, false, false, false, false));
}

TEST(X11KeyTranslationTest, ReleaseTypesNothing) {
  SX11KeyEvent event{.keysym = XK_a, .keycode = 38, .press = false, .text = "a"};
  SX11KeyMessages out = TranslateX11Key(event, kWindow);
  ASSERT_EQ(out.messages.size(), 1u);
  ExpectMessage(out.messages[0], 0x101, 0x41, Parameter(30, false, false, true, true));
}

TEST(X11KeyTranslationTest, RepeatedPressCarriesThePreviousState) {
  SX11KeyEvent event{.keysym = XK_a, .keycode = 38, .wasDown = true, .text = {}};
  SX11KeyMessages out = TranslateX11Key(event, kWindow);
  ASSERT_EQ(out.messages.size(), 1u);
  ExpectMessage(out.messages[0], 0x100, 0x41, Parameter(30, false, false, true, false));
}

TEST(X11KeyTranslationTest, AltMakesSystemMessagesUnlessCtrlIsHeld) {
  SX11KeyEvent leftAlt{.keysym = XK_Alt_L, .keycode = 64, .text = {}};
  SX11KeyMessages out = TranslateX11Key(leftAlt, kWindow);
  EXPECT_EQ(out.virtualKey, 0xA4u);
  ASSERT_EQ(out.messages.size(), 1u);
  ExpectMessage(out.messages[0], 0x104, 0x12, Parameter(56, false, true, false, false));

  SX11KeyEvent rightAltUp{.keysym = XK_Alt_R, .keycode = 108, .press = false, .alt = true, .text = {}};
  out = TranslateX11Key(rightAltUp, kWindow);
  EXPECT_EQ(out.virtualKey, 0xA5u);
  ExpectMessage(out.messages.at(0), 0x105, 0x12, Parameter(100, true, true, true, true));

  SX11KeyEvent altWithCtrl{.keysym = XK_Alt_L, .keycode = 64, .control = true, .text = {}};
  out = TranslateX11Key(altWithCtrl, kWindow);
  ExpectMessage(out.messages.at(0), 0x100, 0x12, Parameter(56, false, false, false, false));

  SX11KeyEvent altF{.keysym = XK_f, .keycode = 41, .alt = true, .text = "f"};
  out = TranslateX11Key(altF, kWindow);
  ASSERT_EQ(out.messages.size(), 2u);
  ExpectMessage(out.messages[0], 0x104, 0x46, Parameter(33, false, true, false, false));
  ExpectMessage(out.messages[1], 0x106, u'f', Parameter(33, false, true, false, false));

  SX11KeyEvent f10{.keysym = XK_F10, .keycode = 76, .text = {}};
  out = TranslateX11Key(f10, kWindow);
  ExpectMessage(out.messages.at(0), 0x104, 0x79, Parameter(68, false, false, false, false));
}

// The server's state is from before the event; a modifier key counts itself in after its
// press and out after its release. Characters carry their key's modifiers.
TEST(X11KeyTranslationTest, MessagesCarryTheModifiersHeldWithTheKey) {
  struct SCase {
    SX11KeyEvent event;
    int32_t modifiers;
  };
  const SCase cases[] = {
      {{.keysym = XK_Shift_L, .keycode = 50, .text = {}}, 2},
      {{.keysym = XK_Tab, .keycode = 23, .shift = true, .text = "\t"}, 2},
      {{.keysym = XK_Shift_L, .keycode = 50, .press = false, .shift = true, .text = {}}, 0},
      {{.keysym = XK_Control_R, .keycode = 105, .shift = true, .text = {}}, 6},
      {{.keysym = XK_Alt_L, .keycode = 64, .press = false, .control = true, .alt = true, .text = {}}, 4},
      {{.keysym = XK_a, .keycode = 38, .control = true, .alt = true, .text = "a"}, 5},
  };
  for (const SCase& c : cases) {
    const SX11KeyMessages out = TranslateX11Key(c.event, kWindow);
    ASSERT_FALSE(out.messages.empty()) << c.event.keysym;
    for (const SNativeMessage& message : out.messages)
      EXPECT_EQ(message.modifiers, c.modifiers) << c.event.keysym;
  }
  SX11KeyEvent committed{.keycode = 0, .text = "x"};
  EXPECT_EQ(TranslateX11Key(committed, kWindow).messages.at(0).modifiers, kModifiersUnreported);
}

TEST(X11KeyTranslationTest, ExtendedKeysAreMarked) {
  SX11KeyEvent rightCtrl{.keysym = XK_Control_R, .keycode = 105, .text = {}};
  SX11KeyMessages out = TranslateX11Key(rightCtrl, kWindow);
  EXPECT_EQ(out.virtualKey, 0xA3u);
  ExpectMessage(out.messages.at(0), 0x100, 0x11, Parameter(97, true, false, false, false));
  SX11KeyEvent keypadHome{.keysym = XK_KP_Home, .keycode = 79, .text = {}};
  out = TranslateX11Key(keypadHome, kWindow);
  ExpectMessage(out.messages.at(0), 0x100, 0x24, Parameter(71, false, false, false, false));
  SX11KeyEvent home{.keysym = XK_Home, .keycode = 110, .text = {}};
  out = TranslateX11Key(home, kWindow);
  ExpectMessage(out.messages.at(0), 0x100, 0x24, Parameter(102, true, false, false, false));
}

TEST(X11KeyTranslationTest, KeypadFollowsNumLockAndShift) {
  SX11KeyEvent event{.keysym = XK_KP_End, .keycode = 87, .numLock = true, .text = "1"};
  EXPECT_EQ(TranslateX11Key(event, kWindow).virtualKey, 0x61u);
  event.shift = true;
  EXPECT_EQ(TranslateX11Key(event, kWindow).virtualKey, 0x23u);
  event.shift = false;
  event.numLock = false;
  EXPECT_EQ(TranslateX11Key(event, kWindow).virtualKey, 0x23u);
}

TEST(X11KeyTranslationTest, DeleteTypesNoCharacter) {
  SX11KeyEvent event{.keysym = XK_Delete, .keycode = 119, .text = "\x7f"};
  SX11KeyMessages out = TranslateX11Key(event, kWindow);
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].message, 0x100u);
}

TEST(X11KeyTranslationTest, CommittedTextComesAsCharactersAlone) {
  // U+65E5 U+672C and U+1F600 (a surrogate pair) in UTF-8.
  SX11KeyEvent event{.keycode = 0, .text = "\xE6\x97\xA5\xE6\x9C\xAC\xF0\x9F\x98\x80"};
  SX11KeyMessages out = TranslateX11Key(event, kWindow);
  EXPECT_EQ(out.virtualKey, 0u);
  const uint64_t expected[] = {0x65E5, 0x672C, 0xD83D, 0xDE00};
  ASSERT_EQ(out.messages.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(out.messages[i].message, 0x102u);
    EXPECT_EQ(out.messages[i].wParam, expected[i]);
  }
}

TEST(X11KeyTranslationTest, BrokenTextKeepsWhatCameBefore) {
  SX11KeyEvent event{.keycode = 0, .text = "a\xC0\xAF"};
  SX11KeyMessages out = TranslateX11Key(event, kWindow);
  ASSERT_EQ(out.messages.size(), 1u);
  EXPECT_EQ(out.messages[0].wParam, uint64_t(u'a'));
}

TEST(X11KeyTranslationTest, KeysymsTypeTheirCharacters) {
  EXPECT_EQ(X11KeysymToCharacter(XK_a), u'a');
  EXPECT_EQ(X11KeysymToCharacter(XK_semicolon), u';');
  EXPECT_EQ(X11KeysymToCharacter(XK_udiaeresis), u'\u00FC');
  EXPECT_EQ(X11KeysymToCharacter(0x01000430), u'\u0430');
  EXPECT_EQ(X11KeysymToCharacter(XK_KP_7), u'7');
  EXPECT_EQ(X11KeysymToCharacter(XK_KP_Divide), u'/');
  EXPECT_EQ(X11KeysymToCharacter(XK_Shift_L), 0);
  EXPECT_EQ(X11KeysymToCharacter(XK_Return), 0x0D);
  EXPECT_EQ(X11KeysymToCharacter(XK_Escape), 0x1B);
  EXPECT_EQ(X11KeysymToCharacter(XK_Home), 0);
}

}  // namespace
