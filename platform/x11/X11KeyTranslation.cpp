#include "platform/x11/X11KeyTranslation.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include "foundation/QVException.h"
#include "foundation/QVString.h"
#include "foundation/QVTextEncoding.h"
#include "foundation/services/KeyCodeTable.h"
#include "platform/api/SNativeKeyRecord.h"

namespace Quivane::Legacy {

namespace {

struct SKeysymKey {
  uint32_t keysym;
  uint8_t virtualKey;
};

// Keys named by their unshifted keysym. Punctuation follows the US layout; the keysyms only
// the Japanese layout leaves unshifted (colon, circumflex, at, yen) take the keys they sit
// on there.
constexpr SKeysymKey kKeys[] = {
    {XK_BackSpace, 0x08},
    {XK_Tab, 0x09},
    {XK_ISO_Left_Tab, 0x09},
    {XK_Clear, 0x0C},
    {XK_Return, 0x0D},
    {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14},
    {XK_Hiragana_Katakana, 0x15},
    {XK_Hangul, 0x15},
    {XK_Zenkaku_Hankaku, 0x19},
    {XK_Kanji, 0x19},
    {XK_Hangul_Hanja, 0x19},
    {XK_Escape, 0x1B},
    {XK_Henkan_Mode, 0x1C},
    {XK_Muhenkan, 0x1D},
    {XK_Mode_switch, 0x1F},
    {XK_space, 0x20},
    {XK_Prior, 0x21},
    {XK_Next, 0x22},
    {XK_End, 0x23},
    {XK_Home, 0x24},
    {XK_Left, 0x25},
    {XK_Up, 0x26},
    {XK_Right, 0x27},
    {XK_Down, 0x28},
    {XK_Select, 0x29},
    {XK_Print, 0x2C},
    {XK_Execute, 0x2B},
    {XK_Insert, 0x2D},
    {XK_Delete, 0x2E},
    {XK_Help, 0x2F},
    {XK_Break, 0x03},
    {XK_Cancel, 0x03},
    {XK_Super_L, 0x5B},
    {XK_Super_R, 0x5C},
    {XK_Menu, 0x5D},
    {XF86XK_Sleep, 0x5F},
    {XK_KP_Multiply, 0x6A},
    {XK_KP_Add, 0x6B},
    {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D},
    {XK_KP_Divide, 0x6F},
    {XK_KP_Enter, 0x0D},
    {XK_KP_Space, 0x20},
    {XK_KP_Tab, 0x09},
    {XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, 0x91},
    {XK_Shift_L, 0xA0},
    {XK_Shift_R, 0xA1},
    {XK_Control_L, 0xA2},
    {XK_Control_R, 0xA3},
    {XK_Alt_L, 0xA4},
    {XK_Meta_L, 0xA4},
    {XK_Alt_R, 0xA5},
    {XK_Meta_R, 0xA5},
    {XK_ISO_Level3_Shift, 0xA5},
    {XF86XK_Back, 0xA6},
    {XF86XK_Forward, 0xA7},
    {XF86XK_Reload, 0xA8},
    {XF86XK_Stop, 0xA9},
    {XF86XK_Search, 0xAA},
    {XF86XK_Favorites, 0xAB},
    {XF86XK_HomePage, 0xAC},
    {XF86XK_AudioMute, 0xAD},
    {XF86XK_AudioLowerVolume, 0xAE},
    {XF86XK_AudioRaiseVolume, 0xAF},
    {XF86XK_AudioNext, 0xB0},
    {XF86XK_AudioPrev, 0xB1},
    {XF86XK_AudioStop, 0xB2},
    {XF86XK_AudioPlay, 0xB3},
    {XF86XK_Mail, 0xB4},
    {XF86XK_AudioMedia, 0xB5},
    {XF86XK_Launch0, 0xB6},
    {XF86XK_Launch1, 0xB7},
    {XK_semicolon, 0xBA},
    {XK_colon, 0xBA},
    {XK_equal, 0xBB},
    {XK_comma, 0xBC},
    {XK_minus, 0xBD},
    {XK_period, 0xBE},
    {XK_slash, 0xBF},
    {XK_grave, 0xC0},
    {XK_at, 0xC0},
    {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC},
    {XK_yen, 0xDC},
    {XK_bracketright, 0xDD},
    {XK_apostrophe, 0xDE},
    {XK_asciicircum, 0xDE},
    {XK_less, 0xE2},
};

// Keypad keys that type a digit with Num Lock and move without it.
struct SKeypadKey {
  uint32_t navigationKeysym;
  uint32_t digitKeysym;
  uint8_t navigationKey;
  uint8_t digitKey;
};

constexpr SKeypadKey kKeypad[] = {
    {XK_KP_Insert, XK_KP_0, 0x2D, 0x60},       {XK_KP_End, XK_KP_1, 0x23, 0x61},
    {XK_KP_Down, XK_KP_2, 0x28, 0x62},         {XK_KP_Next, XK_KP_3, 0x22, 0x63},
    {XK_KP_Left, XK_KP_4, 0x25, 0x64},         {XK_KP_Begin, XK_KP_5, 0x0C, 0x65},
    {XK_KP_Right, XK_KP_6, 0x27, 0x66},        {XK_KP_Home, XK_KP_7, 0x24, 0x67},
    {XK_KP_Up, XK_KP_8, 0x26, 0x68},           {XK_KP_Prior, XK_KP_9, 0x21, 0x69},
    {XK_KP_Delete, XK_KP_Decimal, 0x2E, 0x6E},
};

// Keys that sit outside the original keyboard's main block; their messages carry the
// extended bit, which tells the right Ctrl and Alt from the left ones.
constexpr uint32_t kExtendedKeysyms[] = {
    XK_Control_R, XK_Alt_R,     XK_Meta_R,   XK_ISO_Level3_Shift,
    XK_Insert,    XK_Delete,    XK_Home,     XK_End,
    XK_Prior,     XK_Next,      XK_Left,     XK_Right,
    XK_Up,        XK_Down,      XK_Num_Lock, XK_Break,
    XK_Print,     XK_KP_Divide, XK_KP_Enter, XK_Super_L,
    XK_Super_R,   XK_Menu,
};

constexpr uint32_t kVirtualKeyF10 = 0x79;
constexpr uint32_t kVirtualKeyDelete = 0x2E;

bool IsAltKey(uint32_t virtualKey) { return virtualKey == 0xA4 || virtualKey == 0xA5; }

// The server's state holds the modifiers from before the event: a modifier key itself is
// held after its press and no longer after its release.
int32_t HeldModifiers(const SX11KeyEvent& event, uint32_t virtualKey) {
  const auto held = [&](bool before, uint32_t leftKey) {
    return virtualKey == leftKey || virtualKey == leftKey + 1 ? event.press : before;
  };
  return (held(event.alt, 0xA4) ? 1 : 0) | (held(event.shift, 0xA0) ? 2 : 0) |
         (held(event.control, 0xA2) ? 4 : 0);
}

bool IsExtended(uint32_t keysym) {
  for (uint32_t extended : kExtendedKeysyms)
    if (extended == keysym) return true;
  return false;
}

// The long parameter of a key message; character messages repeat their key's.
int64_t KeyParameter(const SX11KeyEvent& event, bool altDown) {
  int64_t parameter = 1;  // one press each: auto-repeat arrives as separate presses
  if (event.keycode >= 8) parameter |= static_cast<int64_t>((event.keycode - 8) & 0xFF) << 16;
  if (IsExtended(event.keysym)) parameter |= kKeyExtendedBit;
  if (altDown) parameter |= kKeyContextBit;
  if (!event.press || event.wasDown) parameter |= kKeyPreviousBit;
  if (!event.press) parameter |= kKeyTransitionBit;
  return parameter;
}

}  // namespace

uint32_t X11KeysymToVirtualKey(uint32_t keysym, bool numericKeypad) {
  if (keysym >= XK_a && keysym <= XK_z) return 0x41 + (keysym - XK_a);
  if (keysym >= XK_A && keysym <= XK_Z) return 0x41 + (keysym - XK_A);
  if (keysym >= XK_0 && keysym <= XK_9) return 0x30 + (keysym - XK_0);
  if (keysym >= XK_F1 && keysym <= XK_F24) return 0x70 + (keysym - XK_F1);
  for (const SKeypadKey& key : kKeypad)
    if (keysym == key.navigationKeysym || keysym == key.digitKeysym)
      return numericKeypad ? key.digitKey : key.navigationKey;
  for (const SKeysymKey& key : kKeys)
    if (key.keysym == keysym) return key.virtualKey;
  return 0;
}

SX11KeyMessages TranslateX11Key(const SX11KeyEvent& event, NativeWindow window) {
  SX11KeyMessages result;
  const bool numeric = event.numLock && !event.shift;
  result.virtualKey = event.keycode == 0 ? 0 : X11KeysymToVirtualKey(event.keysym, numeric);
  // Alt without Ctrl (or F10) makes the system form, which a menu bar answers.
  const bool altDown = event.alt || (event.press && IsAltKey(result.virtualKey));
  const bool system = !event.control && (altDown || result.virtualKey == kVirtualKeyF10);
  const int64_t parameter = KeyParameter(event, system && altDown);
  // Text committed without a key has no key state of its own.
  const int32_t modifiers =
      event.keycode != 0 ? HeldModifiers(event, result.virtualKey) : kModifiersUnreported;
  if (event.keycode != 0) {
    uint32_t message = event.press ? (system ? kMessageSysKeyDown : kMessageKeyDown)
                                   : (system ? kMessageSysKeyUp : kMessageKeyUp);
    result.messages.push_back(
        {window, message, GetSidelessVirtualKey(result.virtualKey), parameter, modifiers});
  }
  // X types DEL with the Delete key, which the framework treats as a key, not a character.
  if (!event.press || event.text.empty() || result.virtualKey == kVirtualKeyDelete) return result;
  QVString text;
  try {
    QVTextEncoding::FromUTF8(text, reinterpret_cast<const uint8_t*>(event.text.data()),
                             static_cast<int32_t>(event.text.size()));
  } catch (const QVException&) {
    // A broken sequence from an input method ends the text; what decoded before it is typed.
  }
  const uint32_t character = system && altDown ? kMessageSysChar : kMessageChar;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    result.messages.push_back({window, character, text.At(i), parameter, modifiers});
  return result;
}

uint32_t X11VirtualKeyToKeysym(uint32_t virtualKey) {
  if (virtualKey >= 0x41 && virtualKey <= 0x5A) return XK_a + (virtualKey - 0x41);
  if (virtualKey >= 0x30 && virtualKey <= 0x39) return XK_0 + (virtualKey - 0x30);
  if (virtualKey >= 0x70 && virtualKey <= 0x87) return XK_F1 + (virtualKey - 0x70);
  for (const SKeypadKey& key : kKeypad)
    if (key.digitKey == virtualKey) return key.digitKeysym;
  for (const SKeysymKey& key : kKeys)
    if (key.virtualKey == virtualKey) return key.keysym;
  return 0;
}

char16_t X11KeysymToCharacter(uint32_t keysym) {
  // Latin-1 keysyms are their code points; Unicode keysyms carry theirs below 0x01000000.
  if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
    return static_cast<char16_t>(keysym);
  if (keysym >= 0x01000100 && keysym <= 0x0100FFFF) return static_cast<char16_t>(keysym & 0xFFFF);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return static_cast<char16_t>(u'0' + (keysym - XK_KP_0));
  switch (keysym) {
    case XK_BackSpace:
      return 0x08;
    case XK_Tab:
    case XK_KP_Tab:
      return 0x09;
    case XK_Return:
    case XK_KP_Enter:
      return 0x0D;
    case XK_Escape:
      return 0x1B;
    case XK_KP_Space:
      return u' ';
    case XK_KP_Equal:
      return u'=';
    case XK_KP_Multiply:
      return u'*';
    case XK_KP_Add:
      return u'+';
    case XK_KP_Separator:
      return u',';
    case XK_KP_Subtract:
      return u'-';
    case XK_KP_Decimal:
      return u'.';
    case XK_KP_Divide:
      return u'/';
    default:
      return 0;
  }
}

}  // namespace Quivane::Legacy
