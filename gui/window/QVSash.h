#pragma once

#include <memory>
#include <vector>

#include "appcore/QVTimeSecond.h"
#include "gui/view/QVView.h"

namespace Quivane {

class QVDropTargetEventParameter;
class QVGestureEventParameter;
class QVKeyboardEventParameter;
class QVMouseEventParameter;
class QVWindow;

// The view of the navigation root (the window's client view) in the root's value store,
// and the graphic context a view hosting a board draws with, in that view's value store.
extern const QVNamedIdentifier NavigationRootKey;
extern const QVNamedIdentifier kBoardGraphicContextKey;
// What makes a view a push button for the keys of the root, in its value store (unsigned):
// its role (2 default button, 3 cancel button) and the command it performs.
extern const QVNamedIdentifier kPushButtonRoleKey;
extern const QVNamedIdentifier kPushButtonCommandKey;

// The root view of every window: the only view that talks to its window. It routes the
// window's pointer, drop, gesture, key, input-method, timer and tool-tip events to the view
// that must handle them, keeps the hover, capture, focus, gesture and drop-target views,
// serves every view timer of the window from the window's one tick and keeps the tool-tip
// registrations. It never keeps a view or its window alive.
class QVSash : public QVView {
 public:
  // Behaviour flags of the window that the root reads.
  enum : uint32_t {
    kDialogKeys = 0x2,
    kKeyboardNavigation = 0x4,
    kFixedFocus = 0x100,
    kPlainMnemonics = 0x200,
  };

  explicit QVSash(const std::shared_ptr<QVWindow>& window);
  ~QVSash() override;
  static std::shared_ptr<QVSash> Create(const std::shared_ptr<QVWindow>& window);

  std::shared_ptr<QVWindow> GetWindow() const { return m_window.lock(); }
  // The window's way in for pointer events: routed as every pointer event is (the class and
  // blocking state travel in the event's parameter too); the handler's answer.
  uint32_t RouteMouseEvent(QVEvent& event, int32_t mouseClass, int32_t blockingState);
  // The window lost the capture: whoever held it was told while the event was routed.
  void ForgetCapture() { m_capture.reset(); }
  void SetNavigationRoot(const Pointer& view);
  Pointer GetNavigationRoot();

  // Navigation helpers: the neighbour of a view in a list, wrapping; the push button of a
  // role (2 default, 3 cancel) under a view; whether another view than the focus holds the
  // capture.
  static Pointer FindNeighbourView(const QVViewList& list, const Pointer& view, bool backwards);
  static Pointer FindButtonByRole(const Pointer& start, int32_t role);
  static Pointer FindButtonByCommand(const Pointer& start, uint32_t commandId);
  bool IsCaptureElsewhere();

  // The window made its native window: tool tips, boards and the tick that waited for it
  // are set up.
  void OnNativeCreated();
  // Draws the view hosting a board through its own graphic context (kind 2 paint of the
  // window); nothing for an unknown board.
  void PaintBoard(uint32_t boardId, const SRect& rect);

  // For tests and the window: the number of timer entries and tool-tip registrations.
  size_t GetTimerCount() const { return m_timers.size(); }
  size_t GetToolTipCount() const { return m_toolTips.size(); }

  // ---- Slots ----
  // Attaches the root to itself: views added below it start their timers, tool tips and
  // boards with it.
  void OnCreated() override;
  Pointer GetFocusView() override { return InThisWindow(m_focus); }
  Pointer GetCaptureView() override { return InThisWindow(m_capture); }
  Pointer GetGestureView() override { return m_gesture.lock(); }
  int32_t IsInActiveWindow() override;
  int32_t CanReceiveInput() override;
  int32_t HitTest(const SPoint& point, int32_t& part) override;
  std::shared_ptr<QVCursor> GetCursorAt(const SPoint& point) override;
  int32_t FilterKey(const QVEvent& event) override;
  uint32_t PerformCommandWithParameter(uint32_t commandId, int32_t parameter) override;
  int32_t PointToScreen(SPoint& out, const SPoint& point) override;
  int32_t RectToScreen(SRect& out, const SRect& rect) override;
  int32_t PointFromScreen(SPoint& out, const SPoint& point) override;
  int32_t RectFromScreen(SRect& out, const SRect& rect) override;
  int32_t PointToScreenD(SPointD& out, const SPointD& point) override;
  int32_t PointFromScreenD(SPointD& out, const SPointD& point) override;
  uint32_t OnEventDispatch(QVEvent& event) override;
  void OnDraw(QVEvent& event) override;
  void OnMouseEvent(QVEvent& event) override;
  void OnDropTargetEvent(QVEvent& event) override;
  void OnKeyboardEvent(QVEvent& event) override;
  void OnInputMethodEvent(QVEvent& event) override;
  int32_t OnGestureEvent(QVEvent& event) override;
  void OnTimerEvent(QVEvent& event) override;
  void OnToolTipEvent(QVEvent& event) override;
  void AttachWindow(const std::shared_ptr<QVWindow>& window, int32_t mode) override;
  void InvalidateRootRect(const SRect& rect) override;
  void UpdateNow() override;
  void RefreshCursor(const Pointer& view) override;
  int32_t CaptureMouse(const Pointer& view) override;
  void ReleaseMouse(const Pointer& view) override;
  int32_t SetKeyFocus(const Pointer& view) override;
  void ClearKeyFocus(const Pointer& view) override;
  void RevalidateInputOwners() override;
  // The window's input method: the composition is cancelled by completing it, the window's
  // only composition operation; restoring the mode re-applies native full-width conversion.
  void ResetRootInputMethod(const Pointer& view) override;
  void SetRootInputMethodOpen(const Pointer& view, int32_t open) override;
  int32_t GetRootInputMethodOpen(const Pointer& view) override;
  void RestoreRootInputMethodMode(const Pointer& view) override;
  int32_t StartRootTimer(const Pointer& view, uint32_t timerId, const QVTimeSecond& period) override;
  void StopRootTimer(const Pointer& view, uint32_t timerId) override;
  int32_t AddToolTipRect(const Pointer& view, int32_t whole, int32_t area, const SRect& rect) override;
  void RemoveToolTipRect(const Pointer& view, int32_t whole, int32_t area) override;
  int32_t GetRootMousePosition(SPoint& out) override;
  int32_t GetRootKeyState(int32_t keyCode) override;
  void GetVisibleRect(SRect& out) override;
  uint32_t CreateNativeChild(int32_t moduleId) override;
  void DestroyNativeChild(uint32_t childId) override;
  void ShowNativeChild(uint32_t childId, int32_t shown) override;
  void EnableNativeChild(uint32_t childId, int32_t enabled) override;
  void MoveNativeChild(uint32_t childId, const SRect& rect) override;

 private:
  struct STimerEntry {
    std::weak_ptr<QVView> view;
    int32_t timerId = 0;
    QVTimeSecond startTime;
    QVTimeSecond lastFired;
    QVTimeSecond period;
  };
  struct SToolTipEntry {
    std::weak_ptr<QVView> view;
    uint64_t toolId = 0;
    int32_t whole = 0;
    int32_t area = 0;
    SRect rect;
  };

  uint32_t Behaviour() const;
  // The held view while it lies in this window: one taken out of it keeps no input.
  Pointer InThisWindow(const std::weak_ptr<QVView>& held) const;
  // Pointer routing steps.
  void SendMouseEvent(const Pointer& view, const QVMouseEventParameter& parameter);
  void SendGestureEvent(const Pointer& view, const QVGestureEventParameter& parameter);
  int32_t SendDropTargetEvent(const Pointer& view, const QVDropTargetEventParameter& parameter);
  void LeaveHoverView(const QVMouseEventParameter& parameter);
  void LeaveDropTargetView(const QVDropTargetEventParameter& parameter);
  void SendContextMenuEvents(const Pointer& view, const QVMouseEventParameter& parameter);
  void DeliverPointerEvent(const Pointer& view, const QVMouseEventParameter& parameter);
  void UpdateCursorAt(const QVMouseEventParameter& parameter);
  // Key routing steps; each answers whether it consumed the event.
  bool RouteMnemonic(const QVKeyboardEventParameter& key, const Pointer& focus, int32_t& allowsShortcut);
  bool RouteWindowClose(const QVKeyboardEventParameter& key, const Pointer& focus, int32_t allowsShortcut);
  bool RouteToFocus(QVEvent& event, const QVKeyboardEventParameter& key, const Pointer& focus);
  bool RouteDialogKey(const QVKeyboardEventParameter& key);
  void RouteNavigation(const QVKeyboardEventParameter& key, const Pointer& focus);
  void SendFocusEvent(const Pointer& view, bool gained, bool repaint);
  bool HasSystemFocus() const;
  // The window's tick, armed at the next due time.
  bool ArmTick(const QVTimeSecond& now);
  void StopTick();

  std::weak_ptr<QVWindow> m_window;
  std::weak_ptr<QVView> m_hover;
  std::weak_ptr<QVView> m_capture;
  std::weak_ptr<QVView> m_focus;
  std::weak_ptr<QVView> m_gesture;
  std::weak_ptr<QVView> m_dropTarget;
  std::vector<STimerEntry> m_timers;
  QVTimeSecond m_nextDue;
  std::vector<SToolTipEntry> m_toolTips;
};

}  // namespace Quivane
