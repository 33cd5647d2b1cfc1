#pragma once

#include <memory>

#include "gui/view/QVView.h"

namespace Quivane {

class QVWindow;

// The root view of every window: it holds the client view (and, later, the decoration),
// answers the root services of the views below it through its window, and routes the
// window's pointer events to the view holding the capture or the view under the pointer.
class QVSash : public QVView {
 public:
  explicit QVSash(const std::shared_ptr<QVWindow>& window);

  std::shared_ptr<QVWindow> GetWindow() const { return m_window.lock(); }
  void SetClientView(const Pointer& client) { m_client = client; }
  Pointer GetClientView() const { return m_client.lock(); }

  // Delivers a pointer event (its window position in root coordinates) to the capture view,
  // else to the view under the position when it accepts the event's class (1 move, 2
  // buttons, 3 wheel) in the blocking state; answers the handler's result, 0 when no view
  // takes it.
  uint32_t RouteMouseEvent(QVEvent& event, int32_t mouseClass, int32_t blockingState);

  Pointer GetCaptureView() override { return m_capture.lock(); }
  // The view the window's keys go to; the root itself when none took the focus.
  Pointer GetFocusView() override { return m_focus.lock(); }
  int32_t SetKeyFocus(const Pointer& view) override;
  // The window lost the capture: the view that held it is told (by the window), then forgotten.
  void ForgetCapture() { m_capture.reset(); }
  int32_t IsInActiveWindow() override;
  int32_t CanReceiveInput() override;
  void AttachWindow(const std::shared_ptr<QVWindow>& window, int32_t mode) override;
  void InvalidateRootRect(const SRect& rect) override;
  void UpdateNow() override;
  int32_t CaptureMouse(const Pointer& view) override;
  void ReleaseMouse(const Pointer& view) override;

 protected:
  void OnKeyboardEvent(QVEvent& event) override;

 private:
  std::weak_ptr<QVWindow> m_window;
  std::weak_ptr<QVView> m_client;
  std::weak_ptr<QVView> m_capture;
  std::weak_ptr<QVView> m_focus;
};

}  // namespace Quivane
