#pragma once

#include <chrono>
#include <cstdint>

#include "platform/api/NativeWindow.h"
#include "platform/api/SNativeMessage.h"

namespace Quivane::Legacy {

// The one tip of the process. It watches the pointer over the windows' tool rectangles:
// resting in a tool for a moment asks the window for the tool's text and shows it under
// the pointer, on the pointer's screen; leaving the tool, a press or the wheel takes it
// away, and it goes by itself after a while. The back end draws it.
class QVToolTipControl {
 public:
  static constexpr std::chrono::milliseconds kInitialDelay{500};
  // From one tool to the next while a tip is shown.
  static constexpr std::chrono::milliseconds kReshowDelay{100};
  static constexpr std::chrono::milliseconds kShownTime{5000};

  QVToolTipControl();
  // Takes the tip away and ends the control's window; the layer does it when windowing
  // ends. A control left at the process's end touches nothing on its way.
  void Close();
  QVToolTipControl(const QVToolTipControl&) = delete;
  QVToolTipControl& operator=(const QVToolTipControl&) = delete;

  // Pointer messages of a window, before the window handles them.
  void Relay(SNativeWindow* window, const SNativeMessage& message);
  // The tool (0: every tool) of a window went away.
  void ToolRemoved(NativeWindow window, uint32_t id);

 private:
  enum : uint64_t { kShowTimer = 1, kHideTimer = 2 };
  int64_t Procedure(const SNativeMessage& message);
  void Show();
  void Hide();
  void Forget();

  NativeWindow m_handle;
  NativeWindow m_window = 0;  // the window and tool the pointer is in
  uint32_t m_tool = 0;
  int32_t m_clientX = 0;  // where the pointer rests, in the window and on the screen
  int32_t m_clientY = 0;
  int32_t m_screenX = 0;
  int32_t m_screenY = 0;
  bool m_shown = false;
};

}  // namespace Quivane::Legacy
