#pragma once

#include <array>
#include <cstdint>

#include "foundation/QVString.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The keyboard of the headless back end: a script presses and releases keys, which feed the
// key state table and queue the key messages and the characters they type to a window, as
// a real keyboard would. The layout is a US one until the script changes it; the
// framework's key-character probe reads it. One at a time, on the user-interface thread.
class QVScriptedKeyboard {
 public:
  QVScriptedKeyboard();
  ~QVScriptedKeyboard();
  QVScriptedKeyboard(const QVScriptedKeyboard&) = delete;
  QVScriptedKeyboard& operator=(const QVScriptedKeyboard&) = delete;

  // The character a key types without modifiers (0: none).
  void SetCharacter(uint32_t virtualKey, char16_t character);
  char16_t GetCharacter(uint32_t virtualKey) const;

  // Shift, Ctrl and Alt are pressed by side (left 0xA0, 0xA2, 0xA4; right 0xA1, 0xA3, 0xA5).
  // A key already down repeats. False when the window takes no messages.
  bool Press(NativeWindow window, uint32_t virtualKey);
  bool Release(NativeWindow window, uint32_t virtualKey);
  // Text an input method commits: characters without a key.
  bool Commit(NativeWindow window, const QVString& text);

 private:
  bool Post(NativeWindow window, uint32_t message, uint64_t wParam, int64_t lParam,
            int32_t modifiers = kModifiersUnreported) const;
  char16_t TypedCharacter(uint32_t virtualKey) const;

  std::array<char16_t, 256> m_characters{};
};

}  // namespace Quivane::Legacy
