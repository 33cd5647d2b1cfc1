#pragma once

#include <cstdint>

namespace Quivane::Legacy {

// A native window is named by a number the window table hands out; 0 names no window,
// so a message for window 0 is a thread message.
using NativeWindow = uint64_t;

constexpr int32_t kModifiersUnreported = -1;

// One message of a thread's queue. Message numbers keep the values the program was
// designed with (WM_APP + n and so on); only the back ends translate system events.
struct SNativeMessage {
  NativeWindow window = 0;
  uint32_t message = 0;
  uint64_t wParam = 0;
  int64_t lParam = 0;
  // The modifiers held with a key or character message as its keyboard reported them (Alt 1,
  // Shift 2, Ctrl 4). A keyboard's events are translated a batch at a time, so by the time a
  // message is handled the key state table may already be past it. kModifiersUnreported for
  // messages whose sender did not say, which take the key state table's.
  int32_t modifiers = kModifiersUnreported;
};

// Filter for retrieval: window 0 takes every window, kThreadMessagesOnly only thread
// messages; a message range of 0..0 takes every message.
constexpr NativeWindow kThreadMessagesOnly = ~NativeWindow(0);
struct SNativeMessageFilter {
  NativeWindow window = 0;
  uint32_t minMessage = 0;
  uint32_t maxMessage = 0;
};

constexpr uint32_t kMessageNull = 0x0000;
constexpr uint32_t kMessageQuit = 0x0012;
constexpr uint32_t kMessageTimer = 0x0113;
constexpr uint32_t kMessageUser = 0x0400;
constexpr uint32_t kMessageApp = 0x8000;

}  // namespace Quivane::Legacy
