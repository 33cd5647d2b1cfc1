#pragma once

#include <array>
#include <cstdint>

namespace Quivane::Legacy {

// The state of every key and mouse button of the user-interface thread, kept apart from
// which window has the focus, so that it is known between messages and while a move loop
// or a system dialog runs. The back ends feed it with every key and pointer event as they
// read it, also inside those loops, before its message is queued. User-interface thread only.

// Clears the tables, remembers the pointer (screen coordinates) and answers the framework's
// key-state probe from the table. Called when windowing starts.
void InitializeKeyStates(int32_t pointerX, int32_t pointerY);
// The probe answers "up" again.
void ShutdownKeyStates();

// A key went down or up. Shift, Ctrl and Alt come with their side: both the sided and the
// sideless entry follow this event, so the sideless one tells the last transition.
void KeyboardHook(uint32_t virtualKey, bool released);
// A pointer message (client or non-client form) at a screen position; for the extra
// buttons the high word of mouseData names the button (1 first, 2 second).
void MouseHook(uint32_t message, int32_t x, int32_t y, uint32_t mouseData);

// 0x80 when the key is down, else 0.
uint8_t GetKeyStateEntry(uint32_t virtualKey);
// Whether a key is held; the sideless Shift, Ctrl and Alt are held while either side is,
// whatever their own entry's last transition was.
bool IsKeyHeld(uint32_t virtualKey);
// 1 when the key of this framework code is down.
int IsKeyDown(int32_t keyCode);
void GetLastMousePosition(int32_t& x, int32_t& y);
// 1 left, 2 right, 4 middle, 8 first extra, 0x10 second extra.
uint32_t GetMouseButtons();

// Keys that went up unseen reach the framework as key-ups through the sink the window layer
// installs (it calls the application window's key callback); without one they go nowhere.
using SKeyUpSink = void (*)(int32_t keyCode);
void SetKeyUpSink(SKeyUpSink sink);
void SnapshotKeyStates();
// Key-ups for the keys down in the snapshot and up now; the snapshot stays.
void ReleaseChangedKeys();
// Key-ups for each non-zero flag, indexed by virtual key, in ascending order; a virtual key
// without a framework code sends none.
void SendKeyUps(const std::array<uint32_t, 256>& flags);
// The application lost activation: key-ups for every key down, and the table is cleared.
void ReleaseHeldKeys();

}  // namespace Quivane::Legacy
