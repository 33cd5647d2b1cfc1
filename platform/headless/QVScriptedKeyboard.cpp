#include "platform/headless/QVScriptedKeyboard.h"

#include <cassert>

#include "foundation/services/KeyCodeTable.h"
#include "platform/api/SNativeKeyRecord.h"
#include "platform/posix/KeyStateTable.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

QVScriptedKeyboard* g_keyboard = nullptr;

constexpr uint32_t kShift = 0x10, kControl = 0x11, kMenu = 0x12, kF10 = 0x79;

// The framework tells a released right Shift by its scan code and the right Ctrl and Alt
// by the extended bit; the other keys need neither.
int64_t SideBits(uint32_t virtualKey) {
  switch (virtualKey) {
    case 0xA0:
      return int64_t(0x2A) << 16;
    case 0xA1:
      return int64_t(0x36) << 16;
    case 0xA2:
      return int64_t(0x1D) << 16;
    case 0xA3:
      return (int64_t(0x1D) << 16) | kKeyExtendedBit;
    case 0xA4:
      return int64_t(0x38) << 16;
    case 0xA5:
      return (int64_t(0x38) << 16) | kKeyExtendedBit;
    default:
      return 0;
  }
}

// The modifiers the key state table holds now, as a key message carries them.
int32_t HeldModifiers() {
  return (IsKeyHeld(kMenu) ? 1 : 0) | (IsKeyHeld(kShift) ? 2 : 0) | (IsKeyHeld(kControl) ? 4 : 0);
}

char16_t ProbeCharacter(uint32_t virtualKey) {
  return g_keyboard != nullptr ? g_keyboard->GetCharacter(virtualKey) : 0;
}

}  // namespace

QVScriptedKeyboard::QVScriptedKeyboard() {
  assert(g_keyboard == nullptr && "one keyboard at a time");
  for (uint32_t key = 0; key < 26; ++key) m_characters[0x41 + key] = static_cast<char16_t>(u'a' + key);
  for (uint32_t key = 0; key < 10; ++key) {
    m_characters[0x30 + key] = static_cast<char16_t>(u'0' + key);
    m_characters[0x60 + key] = static_cast<char16_t>(u'0' + key);
  }
  const std::pair<uint32_t, char16_t> others[] = {
      {0x08, 0x08}, {0x09, 0x09}, {0x0D, 0x0D}, {0x1B, 0x1B}, {0x20, u' '},  {0x6A, u'*'}, {0x6B, u'+'},
      {0x6D, u'-'}, {0x6E, u'.'}, {0x6F, u'/'}, {0xBA, u';'}, {0xBB, u'='},  {0xBC, u','}, {0xBD, u'-'},
      {0xBE, u'.'}, {0xBF, u'/'}, {0xC0, u'`'}, {0xDB, u'['}, {0xDC, u'\\'}, {0xDD, u']'}, {0xDE, u'\''},
  };
  for (const auto& [key, character] : others) m_characters[key] = character;
  g_keyboard = this;
  SetKeyCharacterProbe(ProbeCharacter);
}

QVScriptedKeyboard::~QVScriptedKeyboard() {
  SetKeyCharacterProbe(nullptr);
  g_keyboard = nullptr;
}

void QVScriptedKeyboard::SetCharacter(uint32_t virtualKey, char16_t character) {
  m_characters[virtualKey & 0xFF] = character;
}

char16_t QVScriptedKeyboard::GetCharacter(uint32_t virtualKey) const {
  return m_characters[virtualKey & 0xFF];
}

bool QVScriptedKeyboard::Press(NativeWindow window, uint32_t virtualKey) {
  virtualKey &= 0xFF;
  const bool wasDown = GetKeyStateEntry(virtualKey) != 0;
  KeyboardHook(virtualKey, false);
  const bool alt = IsKeyHeld(kMenu);
  const bool control = IsKeyHeld(kControl);
  // Alt without Ctrl (or F10) makes the system form, which a menu bar answers.
  const bool system = !control && (alt || virtualKey == kF10);
  const int64_t parameter =
      1 | SideBits(virtualKey) | (system && alt ? kKeyContextBit : 0) | (wasDown ? kKeyPreviousBit : 0);
  const int32_t modifiers = HeldModifiers();
  if (!Post(window, system ? kMessageSysKeyDown : kMessageKeyDown, GetSidelessVirtualKey(virtualKey),
            parameter, modifiers))
    return false;
  const char16_t character = TypedCharacter(virtualKey);
  if (character == 0) return true;
  return Post(window, system && alt ? kMessageSysChar : kMessageChar, character, parameter, modifiers);
}

bool QVScriptedKeyboard::Release(NativeWindow window, uint32_t virtualKey) {
  virtualKey &= 0xFF;
  const bool alt = IsKeyHeld(kMenu);
  const bool control = IsKeyHeld(kControl);
  KeyboardHook(virtualKey, true);
  const bool system = !control && (alt || virtualKey == kF10);
  const int64_t parameter =
      1 | SideBits(virtualKey) | (system && alt ? kKeyContextBit : 0) | kKeyPreviousBit | kKeyTransitionBit;
  return Post(window, system ? kMessageSysKeyUp : kMessageKeyUp, GetSidelessVirtualKey(virtualKey), parameter,
              HeldModifiers());
}

bool QVScriptedKeyboard::Commit(NativeWindow window, const QVString& text) {
  for (int32_t i = 0; i < text.GetLength(); ++i)
    if (!Post(window, kMessageChar, text.At(i), 1)) return false;
  return true;
}

bool QVScriptedKeyboard::Post(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam,
                              int32_t modifiers) const {
  return QVNativeWindowTable::Post({window, message, wParam, lParam, modifiers});
}

// With Ctrl a letter types its control character and other keys nothing; with Shift a
// letter types its capital.
char16_t QVScriptedKeyboard::TypedCharacter(uint32_t virtualKey) const {
  const char16_t character = m_characters[virtualKey];
  const bool isLetter = character >= u'a' && character <= u'z';
  if (IsKeyHeld(kControl)) return isLetter ? static_cast<char16_t>(character - u'a' + 1) : 0;
  if (isLetter && IsKeyHeld(kShift)) return static_cast<char16_t>(character - u'a' + u'A');
  return character;
}

}  // namespace Quivane::Legacy
