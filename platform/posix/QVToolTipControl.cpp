#include "platform/posix/QVToolTipControl.h"

#include <algorithm>

#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowMessages.h"
#include "platform/posix/NativeWindowState.h"
#include "platform/posix/QVMessageQueue.h"
#include "platform/posix/QVNativeWindowTable.h"

namespace Quivane::Legacy {

namespace {

bool Contains(const SRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

uint32_t ToolAt(const SNativeWindow& window, int32_t x, int32_t y) {
  for (const auto& [id, tool] : window.toolTips)
    if (Contains(tool.rect, x, y)) return id;
  return 0;
}

// The tip keeps to the screen the pointer is on; a tip too near the right or bottom edge
// moves back inside.
SRect PlaceOnScreen(int32_t x, int32_t y, int32_t width, int32_t height) {
  SRect screen = NearestMonitor(SRect{x, y, x + 1, y + 1}).frame;
  if (x + width > screen.right) x = screen.right - width;
  if (y + height > screen.bottom) y = screen.bottom - height;
  x = std::max(x, screen.left);
  y = std::max(y, screen.top);
  return SRect{x, y, x + width, y + height};
}

}  // namespace

QVToolTipControl::QVToolTipControl()
    : m_handle(QVNativeWindowTable::Register([this](const SNativeMessage& m) { return Procedure(m); })) {}

void QVToolTipControl::Close() {
  Forget();
  QVNativeWindowTable::Unregister(m_handle);
}

void QVToolTipControl::Relay(SNativeWindow* window, const SNativeMessage& message) {
  if (message.message == kMessageMouseMove && !window->moveLoop.hitCode) {
    int32_t x = UnpackWord(message.lParam, 0), y = UnpackWord(message.lParam, 1);
    uint32_t tool = ToolAt(*window, x, y);
    m_clientX = x;
    m_clientY = y;
    m_screenX = UnpackWord(message.lParam, 2);
    m_screenY = UnpackWord(message.lParam, 3);
    // Moving inside the tool changes nothing, also after a press took its tip away.
    if (window->handle == m_window && tool == m_tool) return;
    bool wasShown = m_shown;
    Hide();
    m_window = tool ? window->handle : 0;
    m_tool = tool;
    if (tool)
      QVMessageQueue::ForCurrentThread()->SetTimer(m_handle, kShowTimer,
                                                   wasShown ? kReshowDelay : kInitialDelay);
    return;
  }
  if (message.message == kMessageMouseLeave && window->handle == m_window) return Forget();
  // Presses, the wheel and moves of the move loop: the tip of this tool stays away until the
  // pointer reaches another one.
  Hide();
}

void QVToolTipControl::ToolRemoved(NativeWindow window, uint32_t id) {
  if (window == m_window && (id == 0 || id == m_tool)) Forget();
}

int64_t QVToolTipControl::Procedure(const SNativeMessage& message) {
  if (message.message != kMessageTimer) return 0;
  if (message.wParam == kShowTimer)
    Show();
  else
    Hide();
  return 0;
}

void QVToolTipControl::Show() {
  QVMessageQueue::ForCurrentThread()->KillTimer(m_handle, kShowTimer);
  SNativeWindow* window = NativeWindowFromHandle(m_window);
  QVString text;
  if (!window || !NativeWindowGetToolTipText(window, m_tool, m_clientX, m_clientY, text)) return;
  // The text callback may have let the window or the layer go.
  QVWindowBackEnd* backEnd = WindowingState().backEnd;
  if (!backEnd || !NativeWindowFromHandle(m_window)) return;
  int32_t width = 0, height = 0;
  backEnd->MeasureToolTip(text, width, height);
  // Below the pointer's image, which hangs from its hot spot.
  backEnd->ShowToolTip(text, PlaceOnScreen(m_screenX, m_screenY + backEnd->GetCursorSize(), width, height));
  m_shown = true;
  QVMessageQueue::ForCurrentThread()->SetTimer(m_handle, kHideTimer, kShownTime);
}

void QVToolTipControl::Hide() {
  auto queue = QVMessageQueue::ForCurrentThread();
  queue->KillTimer(m_handle, kShowTimer);
  queue->KillTimer(m_handle, kHideTimer);
  if (!m_shown) return;
  m_shown = false;
  if (QVWindowBackEnd* backEnd = WindowingState().backEnd) backEnd->HideToolTip();
}

void QVToolTipControl::Forget() {
  Hide();
  m_window = 0;
  m_tool = 0;
}

}  // namespace Quivane::Legacy
