#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The keyboard of one X display: key events become key and character messages with their
// framework codes, feed the key state table, and the framework's key-character probe reads
// the display's keymap. One at a time, on the user-interface thread.
class X11Keyboard {
 public:
  // Turns on detectable auto-repeat (a held key repeats presses without releases between),
  // reads the modifier map and installs the key-character probe.
  explicit X11Keyboard(Display* display);
  ~X11Keyboard();
  X11Keyboard(const X11Keyboard&) = delete;
  X11Keyboard& operator=(const X11Keyboard&) = delete;

  // A key press or release the input context did not filter, for the focus window; the key
  // state table is updated before the messages are returned. Without an input context the
  // text comes from the keymap alone.
  std::vector<SNativeMessage> Translate(XKeyEvent& event, XIC inputContext, NativeWindow window);
  // The keymap or the modifier map changed (MappingNotify).
  void RefreshMapping(XMappingEvent& event);
  bool HasDetectableAutoRepeat() const { return m_detectableAutoRepeat; }
  // The text a key event types by itself, from the keymap (whose bytes are Latin-1), as UTF-8.
  static std::string KeymapText(XKeyEvent event);

 private:
  void ReadModifierMap();
  char16_t CharacterOf(uint32_t virtualKey) const;
  static char16_t ProbeCharacter(uint32_t virtualKey);

  Display* m_display;
  bool m_detectableAutoRepeat = false;
  unsigned int m_altMask = Mod1Mask;
  unsigned int m_numLockMask = Mod2Mask;
};

}  // namespace Quivane::Legacy
