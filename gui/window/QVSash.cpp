#include "gui/window/QVSash.h"

#include "appcore/QVEvent.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"

namespace Quivane {

QVSash::QVSash(const std::shared_ptr<QVWindow>& window) : m_window(window) {}

uint32_t QVSash::RouteMouseEvent(QVEvent& event, int32_t mouseClass, int32_t blockingState) {
  QVMouseEventParameter mouse(event);
  const SPointD position = mouse.GetWindowPosition();
  Pointer target = GetCaptureView();
  if (!target) {
    const Pointer under = HitTestView(mouse.GetWindowPoint());
    target = FindMouseTarget(under, mouseClass, blockingState);
  }
  if (!target) return 0;
  mouse.SetViewPosition(target->PointFromRootD(position));
  mouse.WriteToEvent(event);
  return target->DispatchEvent(event);
}

int32_t QVSash::IsInActiveWindow() {
  const auto window = GetWindow();
  return window && QVWindowRegistry::IsCurrentWindow(*window) ? 1 : 0;
}

int32_t QVSash::CanReceiveInput() {
  const auto window = GetWindow();
  return window && window->IsCreated() && QVWindowRegistry::IsWindowEnabled(*window) ? 1 : 0;
}

void QVSash::AttachWindow(const std::shared_ptr<QVWindow>& window, int32_t mode) {
  const auto own = GetWindow();
  if (own && window) window->CreateNativeByMode(mode, own);
}

void QVSash::InvalidateRootRect(const SRect& rect) {
  if (const auto window = GetWindow()) window->InvalidateRect(rect);
}

void QVSash::UpdateNow() {
  if (const auto window = GetWindow()) window->UpdateNow();
}

int32_t QVSash::CaptureMouse(const Pointer& view) {
  const auto window = GetWindow();
  if (!window || !window->CaptureMouse()) return 0;
  m_capture = view;
  return 1;
}

void QVSash::ReleaseMouse(const Pointer& view) {
  if (m_capture.lock() != view) return;
  m_capture.reset();
  if (const auto window = GetWindow()) window->ReleaseMouse();
}

int32_t QVSash::SetKeyFocus(const Pointer& view) {
  if (!view || view->GetRootView().get() != this) return 0;
  m_focus = view;
  return 1;
}

// Keys reach the root first and are handed on to the focus view when one below it has it.
void QVSash::OnKeyboardEvent(QVEvent& event) {
  const Pointer focus = m_focus.lock();
  if (focus && focus.get() != this && focus->GetRootView().get() == this) {
    focus->DispatchEvent(event);
    return;
  }
  QVView::OnKeyboardEvent(event);
}

}  // namespace Quivane
