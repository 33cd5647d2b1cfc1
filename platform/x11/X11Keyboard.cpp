#include "platform/x11/X11Keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cassert>
#include <string>

#include "foundation/services/KeyCodeTable.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/x11/X11KeyTranslation.h"

namespace Quivane::Legacy {

namespace {

X11Keyboard* g_keyboard = nullptr;

// Text of a press: through the input context as UTF-8, else from the keymap, whose bytes
// are Latin-1.
std::string LookUpText(XKeyEvent& event, XIC inputContext) {
  if (event.type != KeyPress) return {};
  std::string text(64, '\0');
  if (inputContext != nullptr) {
    Status status = 0;
    int length =
        Xutf8LookupString(inputContext, &event, text.data(), static_cast<int>(text.size()), nullptr, &status);
    if (status == XBufferOverflow) {
      text.resize(static_cast<size_t>(length));
      length = Xutf8LookupString(inputContext, &event, text.data(), length, nullptr, &status);
    }
    if (status != XLookupChars && status != XLookupBoth) return {};
    text.resize(static_cast<size_t>(length));
    return text;
  }
  return X11Keyboard::KeymapText(event);
}

}  // namespace

std::string X11Keyboard::KeymapText(XKeyEvent event) {
  char bytes[64];
  const int length = XLookupString(&event, bytes, sizeof(bytes), nullptr, nullptr);
  std::string utf8;
  for (int i = 0; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      utf8.push_back(static_cast<char>(byte));
    } else {
      utf8.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return utf8;
}

X11Keyboard::X11Keyboard(Display* display) : m_display(display) {
  assert(g_keyboard == nullptr && "one keyboard at a time");
  Bool supported = False;
  XkbSetDetectableAutoRepeat(m_display, True, &supported);
  m_detectableAutoRepeat = supported == True;
  ReadModifierMap();
  g_keyboard = this;
  SetKeyCharacterProbe(ProbeCharacter);
}

X11Keyboard::~X11Keyboard() {
  SetKeyCharacterProbe(nullptr);
  g_keyboard = nullptr;
}

std::vector<SNativeMessage> X11Keyboard::Translate(XKeyEvent& event, XIC inputContext, NativeWindow window) {
  SX11KeyEvent plain;
  plain.keycode = event.keycode;
  // The first shift level names the key whatever the modifiers: Shift+1 is still the 1 key.
  plain.keysym = event.keycode == 0 ? 0 : static_cast<uint32_t>(XLookupKeysym(&event, 0));
  plain.press = event.type == KeyPress;
  plain.shift = (event.state & ShiftMask) != 0;
  plain.control = (event.state & ControlMask) != 0;
  plain.alt = (event.state & m_altMask) != 0;
  plain.numLock = (event.state & m_numLockMask) != 0;
  plain.text = LookUpText(event, inputContext);
  const uint32_t numericProbe = X11KeysymToVirtualKey(plain.keysym, plain.numLock && !plain.shift);
  plain.wasDown = plain.press && numericProbe != 0 && GetKeyStateEntry(numericProbe) != 0;
  SX11KeyMessages translated = TranslateX11Key(plain, window);
  if (translated.virtualKey != 0) KeyboardHook(translated.virtualKey, !plain.press);
  return std::move(translated.messages);
}

void X11Keyboard::RefreshMapping(XMappingEvent& event) {
  XRefreshKeyboardMapping(&event);
  if (event.request == MappingModifier || event.request == MappingKeyboard) ReadModifierMap();
}

// Alt and Num Lock sit on whichever of Mod1 to Mod5 the keymap puts them.
void X11Keyboard::ReadModifierMap() {
  XModifierKeymap* map = XGetModifierMapping(m_display);
  if (map == nullptr) return;
  m_altMask = 0;
  m_numLockMask = 0;
  for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
    for (int i = 0; i < map->max_keypermod; ++i) {
      const KeyCode keycode = map->modifiermap[modifier * map->max_keypermod + i];
      if (keycode == 0) continue;
      const KeySym keysym = XkbKeycodeToKeysym(m_display, keycode, 0, 0);
      if (keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L || keysym == XK_Meta_R)
        m_altMask |= 1u << modifier;
      if (keysym == XK_Num_Lock) m_numLockMask |= 1u << modifier;
    }
  }
  XFreeModifiermap(map);
}

// The character the key of a virtual key types without modifiers in the current group.
char16_t X11Keyboard::CharacterOf(uint32_t virtualKey) const {
  const uint32_t keysym = X11VirtualKeyToKeysym(virtualKey);
  if (keysym == 0) return 0;
  const KeyCode keycode = XKeysymToKeycode(m_display, keysym);
  if (keycode == 0) return X11KeysymToCharacter(keysym);
  XkbStateRec state{};
  XkbGetState(m_display, XkbUseCoreKbd, &state);
  return X11KeysymToCharacter(static_cast<uint32_t>(XkbKeycodeToKeysym(m_display, keycode, state.group, 0)));
}

char16_t X11Keyboard::ProbeCharacter(uint32_t virtualKey) {
  return g_keyboard != nullptr ? g_keyboard->CharacterOf(virtualKey) : 0;
}

}  // namespace Quivane::Legacy
