#include "platform/posix/KeyStateTable.h"

#include <cstddef>

#include "foundation/services/KeyCodeTable.h"

namespace Quivane::Legacy {

namespace {

constexpr uint8_t kDown = 0x80;

// Pointer message numbers: client forms from 0x200, non-client forms from 0xA0, in the same
// order (move, then down, up and double click of left, right, middle, then the extra buttons).
constexpr uint32_t kClientMessages = 0x200;
constexpr uint32_t kNonClientMessages = 0xA0;
constexpr uint32_t kFirstExtraButton = 1;

struct SState {
  std::array<uint8_t, 256> keys{};
  std::array<uint8_t, 256> snapshot{};
  int32_t pointerX = 0;
  int32_t pointerY = 0;
  uint32_t buttons = 0;
  SKeyUpSink keyUpSink = nullptr;
};

SState g_state;

bool ProbeKeyState(uint32_t virtualKey) { return IsKeyHeld(virtualKey); }

// The button flag a pointer message changes and whether it sets it; flag 0 for other
// messages.
struct SButtonChange {
  uint32_t flag = 0;
  bool down = false;
};

SButtonChange ButtonChange(uint32_t message, uint32_t mouseData) {
  uint32_t offset;
  if (message > kClientMessages && message <= kClientMessages + 0xD)
    offset = message - kClientMessages;
  else if (message > kNonClientMessages && message <= kNonClientMessages + 0xD)
    offset = message - kNonClientMessages;
  else
    return {};
  // Offsets 1 to 9: down, up, double click of left, right and middle; 0xB to 0xD the same
  // of the extra button named by the high word.
  static constexpr uint32_t kFlags[] = {1, 2, 4};
  uint32_t flag;
  uint32_t action;
  if (offset >= 1 && offset <= 9) {
    flag = kFlags[(offset - 1) / 3];
    action = (offset - 1) % 3;
  } else if (offset >= 0xB) {
    const uint32_t button = mouseData >> 16;
    if (button != kFirstExtraButton && button != kFirstExtraButton + 1) return {};
    flag = button == kFirstExtraButton ? 8 : 0x10;
    action = offset - 0xB;
  } else {
    return {};
  }
  return {flag, action != 1};  // the up message clears, down and double click set
}

}  // namespace

void InitializeKeyStates(int32_t pointerX, int32_t pointerY) {
  const SKeyUpSink sink = g_state.keyUpSink;
  g_state = SState();
  g_state.keyUpSink = sink;
  g_state.pointerX = pointerX;
  g_state.pointerY = pointerY;
  SetKeyStateProbe(ProbeKeyState);
}

void ShutdownKeyStates() { SetKeyStateProbe(nullptr); }

void KeyboardHook(uint32_t virtualKey, bool released) {
  const uint8_t entry = released ? 0 : kDown;
  g_state.keys[virtualKey & 0xFF] = entry;
  g_state.keys[GetSidelessVirtualKey(virtualKey & 0xFF)] = entry;
}

void MouseHook(uint32_t message, int32_t x, int32_t y, uint32_t mouseData) {
  g_state.pointerX = x;
  g_state.pointerY = y;
  const SButtonChange change = ButtonChange(message, mouseData);
  if (change.down)
    g_state.buttons |= change.flag;
  else
    g_state.buttons &= ~change.flag;
}

uint8_t GetKeyStateEntry(uint32_t virtualKey) { return g_state.keys[virtualKey & 0xFF]; }

bool IsKeyHeld(uint32_t virtualKey) {
  virtualKey &= 0xFF;
  if (virtualKey >= 0x10 && virtualKey <= 0x12) {
    const uint32_t left = 0xA0 + 2 * (virtualKey - 0x10);  // 0xA0 Shift, 0xA2 Ctrl, 0xA4 Alt
    return g_state.keys[left] != 0 || g_state.keys[left + 1] != 0;
  }
  return g_state.keys[virtualKey] != 0;
}

int IsKeyDown(int32_t keyCode) {
  return GetKeyStateEntry(KeyCodeToVirtualKey(static_cast<uint32_t>(keyCode))) >> 7;
}

void GetLastMousePosition(int32_t& x, int32_t& y) {
  x = g_state.pointerX;
  y = g_state.pointerY;
}

uint32_t GetMouseButtons() { return g_state.buttons; }

void SetKeyUpSink(SKeyUpSink sink) { g_state.keyUpSink = sink; }

void SnapshotKeyStates() { g_state.snapshot = g_state.keys; }

void ReleaseChangedKeys() {
  std::array<uint32_t, 256> flags{};
  for (std::size_t key = 0; key < flags.size(); ++key)
    flags[key] = g_state.snapshot[key] == kDown && g_state.keys[key] == 0;
  SendKeyUps(flags);
}

void SendKeyUps(const std::array<uint32_t, 256>& flags) {
  const SKeyUpSink sink = g_state.keyUpSink;
  if (sink == nullptr) return;
  for (std::size_t key = 0; key < flags.size(); ++key) {
    // The sideless Shift, Ctrl and Alt entries and keys the framework has no code for name
    // no key a key-up could release.
    const uint8_t keyCode = VirtualKeyToKeyCode(static_cast<uint32_t>(key));
    if (flags[key] != 0 && keyCode != 0) sink(keyCode);
  }
}

void ReleaseHeldKeys() {
  std::array<uint32_t, 256> flags{};
  for (std::size_t key = 0; key < flags.size(); ++key) flags[key] = g_state.keys[key] == kDown;
  g_state.keys.fill(0);
  SendKeyUps(flags);
}

}  // namespace Quivane::Legacy
