#include "gui/window/QVSash.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVHotKeyEventParameter.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/QVToolTipEventParameter.h"
#include "foundation/services/KeyCodeTable.h"
#include "gui/view/QVCursorTable.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/view/ViewValueAccessors.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeWindowControls.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "platform/api/QVWindowBackEnd.h"
#include "platform/gl/MasterGLContext.h"
#include "platform/gl/QVOpenGLGraphicContext.h"

namespace Quivane {

using namespace Legacy;

const QVNamedIdentifier NavigationRootKey(nullptr, nullptr, 0);
const QVNamedIdentifier kBoardGraphicContextKey(nullptr, nullptr, 0);
const QVNamedIdentifier kPushButtonRoleKey(nullptr, nullptr, 0);
const QVNamedIdentifier kPushButtonCommandKey(nullptr, nullptr, 0);

namespace {

constexpr uint32_t kKeyCodeF4 = 40;
constexpr uint32_t kKeyCodeUp = 121;
constexpr uint32_t kContextMenuBit = 8;

// The drawn board: its OpenGL context is kept in the view's value store.
using BoardContext = std::shared_ptr<QVOpenGLGraphicContext>;

bool IsKeyEvent(int32_t id) { return KeyDownEvent == id || KeyUpEvent == id || KeyCharEvent == id; }

bool CanTakeFocus(const QVView& view) { return view.AcceptsKeyInTree(7); }

// Upper case for ASCII and full-width Latin small letters, so that mnemonics match either.
uint32_t MnemonicUpper(uint32_t code) {
  if (code >= 'a' && code <= 'z') return code - 'a' + 'A';
  if (code >= 0xFF41 && code <= 0xFF5A) return code - 0xFF41 + 0xFF21;
  return code;
}

QVView::Pointer AsView(const std::shared_ptr<QVViewInterface>& item) {
  return std::dynamic_pointer_cast<QVView>(item);
}

uint32_t ValueOf(QVView& view, const QVNamedIdentifier& key) {
  uint32_t value = 0;
  return view.GetValueStore().GetUInt(key.GetID(), value) ? value : 0;
}

// Depth first from the start view; children only of views shown and enabled. The first
// match shown and enabled in the tree wins, else the last match found.
QVView::Pointer FindButton(const QVView::Pointer& start, const std::function<bool(QVView&)>& matches) {
  QVView::Pointer fallback;
  std::function<QVView::Pointer(const QVView::Pointer&)> visit = [&](const QVView::Pointer& view) {
    if (matches(*view)) {
      if (view->IsShownInTree() && view->IsEnabledInTree()) return view;
      fallback = view;
    }
    if (!view->IsShown() || !view->IsEnabled()) return QVView::Pointer();
    for (const QVView::Pointer& child : QVView::ViewList(view->GetChildren()))
      if (QVView::Pointer found = visit(child)) return found;
    return QVView::Pointer();
  };
  if (!start) return nullptr;
  QVView::Pointer found = visit(start);
  return found ? found : fallback;
}

bool IsUsable(const QVView::Pointer& view) {
  return view && view->IsShownInTree() && view->IsEnabledInTree();
}

}  // namespace

QVSash::QVSash(const std::shared_ptr<QVWindow>& window) : m_window(window) {
  SetStyleA(0);
  SetKeyAcceptMask(0);
}

// The window's tick and its native tools belong to the window: they outlive the root.
QVSash::~QVSash() = default;

std::shared_ptr<QVSash> QVSash::Create(const std::shared_ptr<QVWindow>& window) {
  return MakeShared<QVSash>(window);
}

void QVSash::OnCreated() { AttachToRoot(SharedFromThis()); }

uint32_t QVSash::RouteMouseEvent(QVEvent& event, [[maybe_unused]] int32_t mouseClass,
                                 [[maybe_unused]] int32_t blockingState) {
  assert(mouseClass == QVMouseEventParameter(event).GetInputCategory() || mouseClass == 1);
  assert(blockingState == QVMouseEventParameter(event).GetWindowStateCategory());
  return DispatchEvent(event);
}

void QVSash::OnNativeCreated() {
  const auto window = GetWindow();
  SNativeWindow* native = window ? window->GetNativeWindow() : nullptr;
  if (!native) return;
  for (SToolTipEntry& entry : m_toolTips)
    if (entry.toolId == 0) entry.toolId = NativeWindowAddToolTip(native, entry.rect);
  std::erase_if(m_toolTips, [](const SToolTipEntry& entry) { return entry.toolId == 0; });
  ViewList views;
  GetDescendants(views);
  const Pointer self = SharedFromThis();
  for (const Pointer& view : views)
    if (view->IsAttached() && view->GetBoardKind() != 1 && view->GetBoardID() == 0) view->CreateBoard(self);
  if (m_timers.empty()) return;
  QVTimeSecond now;
  QVTimeSecond::GetCurrentTime(now);
  ArmTick(now);
}

void QVSash::SetNavigationRoot(const Pointer& view) {
  GetValueStore().SetValue(NavigationRootKey.GetID(), QVAnyValue(std::weak_ptr<QVView>(view)));
}

QVView::Pointer QVSash::GetNavigationRoot() {
  const std::weak_ptr<QVView>* stored =
      GetValueStore().GetValue(NavigationRootKey.GetID()).Get<std::weak_ptr<QVView>>();
  return stored ? stored->lock() : nullptr;
}

QVView::Pointer QVSash::InThisWindow(const std::weak_ptr<QVView>& held) const {
  Pointer view = held.lock();
  return view && view->GetRootView().get() == this ? view : nullptr;
}

uint32_t QVSash::Behaviour() const {
  const auto window = GetWindow();
  return window ? window->GetBehaviour() : 0;
}

// ---- Delegation to the window ----

int32_t QVSash::IsInActiveWindow() {
  const auto window = GetWindow();
  return window && QVWindowRegistry::IsCurrentWindow(*window) ? 1 : 0;
}

int32_t QVSash::CanReceiveInput() {
  const auto window = GetWindow();
  return window && window->IsCreated() && QVWindowRegistry::IsWindowEnabled(*window) ? 1 : 0;
}

// The root answers for its whole area itself, without asking its handlers.
int32_t QVSash::HitTest(const SPoint& point, int32_t& part) {
  part = 0;
  const SRect bounds = GetBounds();
  return point.x >= bounds.left && point.y >= bounds.top && point.x < bounds.right && point.y < bounds.bottom
             ? 1
             : 0;
}

uint32_t QVSash::PerformCommandWithParameter(uint32_t commandId, int32_t parameter) {
  const auto window = GetWindow();
  if (commandId == 0 || !window) return 0;
  QVEvent query;
  QVCommandEventParameter command(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  command.SetCommandID(commandId);
  command.SetArgument(parameter);
  command.WriteToEvent(query);
  if (window->SendEvent(query) == 0) return 0;
  if (QVCommandEventParameter(query).IsEnabled() != 0) {
    QVEvent execute;
    QVCommandEventParameter run(static_cast<uint32_t>(CommandExecuteEvent.GetID()));
    run.SetCommandID(commandId);
    run.SetArgument(parameter);
    run.WriteToEvent(execute);
    window->SendEvent(execute);
  }
  return 1;
}

// Before the native window exists, the remembered frame's corner stands for the client origin.
int32_t QVSash::PointToScreen(SPoint& out, const SPoint& point) {
  const auto window = GetWindow();
  if (!window) return 0;
  if (SNativeWindow* native = window->GetNativeWindow()) {
    SPoint converted;
    if (!NativeWindowClientToScreen(native, converted.x, converted.y, point.x, point.y)) return 0;
    out = converted;
    return 1;
  }
  const SRect frame = window->GetFrame();
  out = SPoint{point.x + frame.left, point.y + frame.top};
  return 1;
}

int32_t QVSash::PointFromScreen(SPoint& out, const SPoint& point) {
  const auto window = GetWindow();
  if (!window) return 0;
  if (SNativeWindow* native = window->GetNativeWindow()) {
    SPoint converted;
    if (!NativeWindowScreenToClient(native, converted.x, converted.y, point.x, point.y)) return 0;
    out = converted;
    return 1;
  }
  const SRect frame = window->GetFrame();
  out = SPoint{point.x - frame.left, point.y - frame.top};
  return 1;
}

int32_t QVSash::PointToScreenD(SPointD& out, const SPointD& point) {
  const auto window = GetWindow();
  if (!window) return 0;
  if (SNativeWindow* native = window->GetNativeWindow()) {
    SPointD converted;
    if (!NativeWindowClientToScreenD(native, converted.x, converted.y, point.x, point.y)) return 0;
    out = converted;
    return 1;
  }
  const SRect frame = window->GetFrame();
  out = SPointD{point.x + frame.left, point.y + frame.top};
  return 1;
}

int32_t QVSash::PointFromScreenD(SPointD& out, const SPointD& point) {
  const auto window = GetWindow();
  if (!window) return 0;
  if (SNativeWindow* native = window->GetNativeWindow()) {
    SPointD converted;
    if (!NativeWindowScreenToClientD(native, converted.x, converted.y, point.x, point.y)) return 0;
    out = converted;
    return 1;
  }
  const SRect frame = window->GetFrame();
  out = SPointD{point.x - frame.left, point.y - frame.top};
  return 1;
}

int32_t QVSash::RectToScreen(SRect& out, const SRect& rect) {
  SPoint topLeft, bottomRight;
  if (!PointToScreen(topLeft, SPoint{rect.left, rect.top}) ||
      !PointToScreen(bottomRight, SPoint{rect.right, rect.bottom}))
    return 0;
  out = SRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return 1;
}

int32_t QVSash::RectFromScreen(SRect& out, const SRect& rect) {
  SPoint topLeft, bottomRight;
  if (!PointFromScreen(topLeft, SPoint{rect.left, rect.top}) ||
      !PointFromScreen(bottomRight, SPoint{rect.right, rect.bottom}))
    return 0;
  out = SRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return 1;
}

// The root has no parent: what views pass upwards goes to the window.
uint32_t QVSash::OnEventDispatch(QVEvent& event) {
  if (!ShouldForwardToParent(event)) return QVView::OnEventDispatch(event);
  const auto window = GetWindow();
  return window ? window->SendEvent(event) : 0;
}

void QVSash::OnDraw(QVEvent& event) {
  if (GetWindow()) {
    QVDrawEventParameter draw(event);
    int32_t state = draw.GetDrawState();
    if (Behaviour() & kKeyboardNavigation) state |= 0x100;
    // While another view holds the pointer, the focus view is drawn as in a window
    // without the keyboard.
    if ((state & 4) != 0 && IsCaptureElsewhere()) state &= ~4;
    draw.SetDrawState(state);
    draw.WriteToEvent(event);
  }
  QVView::OnDraw(event);
}

void QVSash::AttachWindow(const std::shared_ptr<QVWindow>& window, int32_t mode) {
  const auto own = GetWindow();
  if (own && window) window->CreateNativeByMode(mode, own);
}

void QVSash::InvalidateRootRect(const SRect& rect) {
  SRect area = rect;
  if (area.Intersect(GetBounds()) == 0) return;
  if (const auto window = GetWindow()) window->InvalidateRect(area);
}

void QVSash::UpdateNow() {
  if (const auto window = GetWindow()) window->UpdateNow();
}

int32_t QVSash::GetRootMousePosition(SPoint& out) {
  const auto window = GetWindow();
  SNativeWindow* native = window ? window->GetNativeWindow() : nullptr;
  out = SPoint{-1, -1};
  if (!native) return 0;
  SPoint position;
  if (!NativeWindowGetLastMousePosition(native, position.x, position.y)) return 0;
  out = position;
  return 1;
}

void QVSash::ResetRootInputMethod(const Pointer&) {
  if (const auto window = GetWindow()) window->CompleteComposition();
}

void QVSash::SetRootInputMethodOpen(const Pointer&, int32_t open) {
  if (const auto window = GetWindow()) window->SetInputMethodOpen(open);
}

int32_t QVSash::GetRootInputMethodOpen(const Pointer&) {
  const auto window = GetWindow();
  return window ? window->IsInputMethodOpen() : 0;
}

void QVSash::RestoreRootInputMethodMode(const Pointer&) {
  if (const auto window = GetWindow()) window->SetInputMethodNativeMode();
}

int32_t QVSash::GetRootKeyState(int32_t keyCode) {
  const auto window = GetWindow();
  SNativeWindow* native = window ? window->GetNativeWindow() : nullptr;
  return native && NativeWindowIsKeyDown(native, keyCode) ? 1 : 0;
}

void QVSash::GetVisibleRect(SRect& out) {
  out = GetBounds();
  if (const auto window = GetWindow()) {
    const SRect client = window->GetClientRect();
    out.Intersect(SRect{0, 0, client.GetWidth(), client.GetHeight()});
  }
}

// ---- Native child windows (boards) ----

uint32_t QVSash::CreateNativeChild(int32_t) {
  // No plug-in module registry exists yet: every module id gets a plain child window.
  const auto window = GetWindow();
  return window ? NativeWindowCreateBoard(window->GetNativeWindow(), nullptr) : 0;
}

void QVSash::DestroyNativeChild(uint32_t childId) {
  const auto window = GetWindow();
  if (!window) return;
  // The board's drawing context dies before the surface it draws on.
  if (const Pointer host = FindViewByBoardID(childId))
    host->GetValueStore().RemoveValue(kBoardGraphicContextKey.GetID());
  NativeWindowRemoveControl(window->GetNativeWindow(), childId);
}

void QVSash::ShowNativeChild(uint32_t childId, int32_t shown) {
  if (const auto window = GetWindow()) NativeWindowShowControl(window->GetNativeWindow(), childId, shown);
}

void QVSash::EnableNativeChild(uint32_t childId, int32_t enabled) {
  if (const auto window = GetWindow()) NativeWindowEnableControl(window->GetNativeWindow(), childId, enabled);
}

void QVSash::MoveNativeChild(uint32_t childId, const SRect& rect) {
  if (const auto window = GetWindow()) NativeWindowMoveControl(window->GetNativeWindow(), childId, rect);
}

void QVSash::PaintBoard(uint32_t boardId, const SRect& rect) {
  const auto window = GetWindow();
  const Pointer view = boardId != 0 ? FindViewByBoardID(boardId) : nullptr;
  if (!window || !view) return;
  const uint32_t key = kBoardGraphicContextKey.GetID();
  const BoardContext* stored = view->GetValueStore().GetValue(key).Get<BoardContext>();
  BoardContext context = stored ? *stored : nullptr;
  if (!context) {
    if (view->GetBoardKind() != 2) return;
    context = std::make_shared<QVOpenGLGraphicContext>();
    if (!InitViewGLContext(*context, window->GetNativeWindow(), boardId)) return;
    view->GetValueStore().SetValue(key, QVAnyValue(context));
  }
  if (!context->BeginDraw()) return;
  context->SetOrigin(SPoint{});
  context->SetClipRect(rect);
  context->FillRect(rect.left, rect.top, rect.right, rect.bottom, QVApplicationColor::Get(1),
                    QVChannel::From8(255));
  QVEvent event(DrawEvent.GetID());
  QVDrawEventParameter draw(DrawEvent.GetID());
  draw.SetGraphicContext(context);
  draw.SetUpdateRect(rect);
  draw.WriteToEvent(event);
  try {
    view->DispatchEvent(event);
  } catch (...) {
    // A board that fails to draw still shows its background.
  }
  context->EndDraw();
}

// ---- Pointer, drop and gesture routing ----

void QVSash::SendMouseEvent(const Pointer& view, const QVMouseEventParameter& parameter) {
  QVMouseEventParameter copy(parameter);
  const SPoint origin = view->PointToRoot(SPoint{});
  const auto fromRoot = [&origin](const SPointD& point) {
    return SPointD{point.x - origin.x, point.y - origin.y};
  };
  copy.SetViewPosition(fromRoot(parameter.GetWindowPosition()));
  copy.SetSmoothedPosition(fromRoot(parameter.GetSmoothedPosition()));
  QVEvent event;
  copy.WriteToEvent(event);
  view->DispatchEvent(event);
}

void QVSash::SendGestureEvent(const Pointer& view, const QVGestureEventParameter& parameter) {
  QVGestureEventParameter copy(parameter);
  copy.SetStartViewPosition(view->PointFromRootD(parameter.GetStartPosition()));
  copy.SetCurrentViewPosition(view->PointFromRootD(parameter.GetCurrentPosition()));
  QVEvent event;
  copy.WriteToEvent(event);
  view->DispatchEvent(event);
}

int32_t QVSash::SendDropTargetEvent(const Pointer& view, const QVDropTargetEventParameter& parameter) {
  QVDropTargetEventParameter copy(parameter);
  copy.SetViewPosition(view->PointFromRootD(parameter.GetWindowPosition()));
  QVEvent event;
  copy.WriteToEvent(event);
  if (view->DispatchEvent(event) == 0) return 0;
  return QVDropTargetEventParameter(event).GetEffect();
}

void QVSash::LeaveHoverView(const QVMouseEventParameter& parameter) {
  const Pointer hover = m_hover.lock();
  if (!hover) return;
  QVMouseEventParameter leave(parameter);
  leave.SetEventID(MouseLeaveEvent.GetID());
  leave.SetSourceEventID(parameter.GetEventID());
  SendMouseEvent(hover, leave);
  m_hover.reset();
}

void QVSash::LeaveDropTargetView(const QVDropTargetEventParameter& parameter) {
  const Pointer target = m_dropTarget.lock();
  if (!target) return;
  QVDropTargetEventParameter leave(parameter);
  leave.SetEventID(DragLeaveEvent.GetID());
  SendDropTargetEvent(target, leave);
  m_dropTarget.reset();
}

// A view that takes context-menu events sees the right button only as those.
void QVSash::SendContextMenuEvents(const Pointer& view, const QVMouseEventParameter& parameter) {
  const int32_t id = parameter.GetEventID();
  QVMouseEventParameter copy(parameter);
  if (MouseRightDownEvent == id) {
    if (const Pointer capture = m_capture.lock()) ReleaseMouse(capture);
    copy.SetEventID(ContextMenuPressEvent.GetID());
  } else if (MouseRightUpEvent == id) {
    copy.SetEventID(ContextMenuEvent.GetID());
  } else {
    return;
  }
  SendMouseEvent(view, copy);
}

void QVSash::DeliverPointerEvent(const Pointer& view, const QVMouseEventParameter& parameter) {
  if ((view->GetMouseAcceptMask() & kContextMenuBit) != 0 && parameter.IsSecondaryButtonEvent())
    SendContextMenuEvents(view, parameter);
  else
    SendMouseEvent(view, parameter);
}

// The native layer asks the window for its cursor before every move it reports, so only
// the other events need the window to ask again.
void QVSash::UpdateCursorAt(const QVMouseEventParameter& parameter) {
  if (MouseMoveEvent == parameter.GetEventID()) return;
  const auto window = GetWindow();
  if (window && window->GetNativeWindow()) NativeWindowRefreshCursor(window->GetNativeWindow(), GetBounds());
}

void QVSash::OnMouseEvent(QVEvent& event) {
  const QVMouseEventParameter mouse(event);
  const int32_t id = mouse.GetEventID();
  if (MouseCaptureLostEvent == id) {
    if (const Pointer capture = m_capture.lock()) {
      m_capture.reset();
      SendMouseEvent(capture, mouse);
    }
    UpdateCursorAt(mouse);
    return;
  }
  if (const Pointer capture = m_capture.lock()) {
    // A holder taken out of the window lets the pointer go.
    if (capture->GetRootView().get() != this) {
      ReleaseMouse(capture);
    } else {
      DeliverPointerEvent(capture, mouse);
      return;
    }
  }
  if (MouseLeaveEvent == id) {
    LeaveHoverView(mouse);
    return;
  }
  Pointer hit = HitTestView(mouse.GetWindowPoint());
  if (hit.get() == this) hit.reset();
  const int32_t category = mouse.GetInputCategory();
  Pointer target;
  if (category == 3) {
    target = FindMouseTarget(hit, category, mouse.GetWindowStateCategory());
  } else if (hit && hit->AcceptsMouse(category, mouse.GetWindowStateCategory()) && hit->IsEnabledInTree()) {
    // The search from the root found the view through shown views only: it is shown in the tree.
    assert(hit->IsShownInTree());
    target = hit;
  }
  if (target.get() == this) target.reset();
  if (!hit) {
    LeaveHoverView(mouse);
  } else if (hit != m_hover.lock()) {
    LeaveHoverView(mouse);
    if (hit == target) {
      m_hover = hit;
      QVMouseEventParameter enter(mouse);
      enter.SetEventID(MouseEnterEvent.GetID());
      enter.SetSourceEventID(id);
      SendMouseEvent(hit, enter);
    }
  }
  if (MouseEnterEvent != id && target) DeliverPointerEvent(target, mouse);
  UpdateCursorAt(mouse);
}

std::shared_ptr<QVCursor> QVSash::GetCursorAt(const SPoint& point) {
  if (const Pointer capture = GetCaptureView()) return capture->GetCursor();
  return QVView::GetCursorAt(point);
}

void QVSash::RefreshCursor(const Pointer& view) {
  const auto window = GetWindow();
  if (!window || !view || !window->GetNativeWindow()) return;
  NativeWindowRefreshCursor(window->GetNativeWindow(), view->RectToRoot(view->GetBounds()));
}

int32_t QVSash::CaptureMouse(const Pointer& view) {
  const auto window = GetWindow();
  if (!view || view.get() == this || !window) return 0;
  if (NativeWindowHasCapture(window->GetNativeWindow())) {
    const Pointer previous = m_capture.lock();
    if (previous == view) return 1;
    // The new holder is set first: a view told of its loss may release, which must not
    // end the new holder's capture.
    m_capture = view;
    if (previous) {
      QVEvent lost;
      QVMouseEventParameter(MouseCaptureLostEvent.GetID()).WriteToEvent(lost);
      previous->DispatchEvent(lost);
    }
    return 1;
  }
  m_capture = view;
  if (window->CaptureMouse()) return 1;
  m_capture.reset();
  return 0;
}

void QVSash::ReleaseMouse(const Pointer& view) {
  const Pointer capture = m_capture.lock();
  if (!capture || capture != view) return;
  m_capture.reset();
  if (const auto window = GetWindow()) window->ReleaseMouse();
}

void QVSash::OnDropTargetEvent(QVEvent& event) {
  QVDropTargetEventParameter drop(event);
  const int32_t id = drop.GetEventID();
  if (DragLeaveEvent == id) {
    LeaveDropTargetView(drop);
  } else {
    Pointer hit = HitTestView(drop.GetWindowPoint());
    Pointer target = FindDropTarget(hit, event);
    if (target.get() == this) target.reset();
    if (target) {
      if (target != m_dropTarget.lock()) {
        LeaveDropTargetView(drop);
        m_dropTarget = target;
        QVDropTargetEventParameter enter(drop);
        enter.SetEventID(DragEnterEvent.GetID());
        drop.SetEffect(SendDropTargetEvent(target, enter));
      }
      if (DragEnterEvent != id) drop.SetEffect(SendDropTargetEvent(target, drop));
    } else {
      LeaveDropTargetView(drop);
    }
  }
  drop.WriteToEvent(event);
}

int32_t QVSash::OnGestureEvent(QVEvent& event) {
  const QVGestureEventParameter gesture(event);
  const int32_t id = gesture.GetEventID();
  const Pointer current = m_gesture.lock();
  if (GestureEndEvent == id) {
    if (current) {
      m_gesture.reset();
      SendGestureEvent(current, gesture);
    }
    return 1;
  }
  if (current) {
    SendGestureEvent(current, gesture);
    return 1;
  }
  // Only the first pan, zoom or rotation of an interaction chooses the view.
  if (!QVGestureEventParameter::IsGestureBegin(id)) return 1;
  const int32_t group = gesture.GetGroup();
  const SPointD at = gesture.GetStartPosition();
  Pointer hit = HitTestView(SPoint{static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)});
  if (hit.get() == this) return 1;
  Pointer target = FindGestureTarget(hit, group, gesture.GetWindowState());
  if (!target || target.get() == this) return 1;
  m_gesture = target;
  SendGestureEvent(target, gesture);
  return 1;
}

// ---- Keys, focus and navigation ----

QVView::Pointer QVSash::FindNeighbourView(const QVViewList& list, const Pointer& view, bool backwards) {
  if (list.empty()) return nullptr;
  if (!view) return AsView(backwards ? list.back() : list.front());
  const auto found = std::find(list.begin(), list.end(), std::static_pointer_cast<QVViewInterface>(view));
  if (found == list.end()) return nullptr;
  const size_t index = static_cast<size_t>(found - list.begin());
  const size_t next = backwards ? (index + list.size() - 1) % list.size() : (index + 1) % list.size();
  return AsView(list[next]);
}

QVView::Pointer QVSash::FindButtonByRole(const Pointer& start, int32_t role) {
  return FindButton(start, [role](QVView& view) {
    return ValueOf(view, kPushButtonRoleKey) == static_cast<uint32_t>(role);
  });
}

QVView::Pointer QVSash::FindButtonByCommand(const Pointer& start, uint32_t commandId) {
  return FindButton(start, [commandId](QVView& view) {
    uint32_t command = 0;
    return view.GetValueStore().GetUInt(kPushButtonCommandKey.GetID(), command) && command == commandId;
  });
}

bool QVSash::IsCaptureElsewhere() {
  const Pointer capture = GetCaptureView();
  return capture && capture != GetFocusView();
}

bool QVSash::HasSystemFocus() const {
  const auto window = GetWindow();
  SNativeWindow* native = window ? window->GetNativeWindow() : nullptr;
  QVWindowBackEnd* backEnd = QVWindowBackEnd::Get();
  return native && backEnd && native->surface != 0 && backEnd->GetFocusSurface() == native->surface;
}

int32_t QVSash::FilterKey(const QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (!IsKeyEvent(id) || !GetWindow()) return 1;
  const QVKeyboardEventParameter key(event);
  const uint32_t code = key.GetKeyCode();
  const uint32_t modifiers = key.GetModifierKeys();
  const uint32_t behaviour = Behaviour();
  if (code == kKeyCodeF4 && modifiers == kModifierAlt) return 0;
  const int32_t kind = key.GetKeyCategory();
  if ((behaviour & kDialogKeys) && (kind == 1 || kind == 2) && modifiers == 0) return 0;
  if ((behaviour & kKeyboardNavigation) && (kind == 3 || kind == 5) && modifiers == 0) return 0;
  return 1;
}

void QVSash::SendFocusEvent(const Pointer& view, bool gained, bool repaint) {
  QVEvent event;
  QVKeyboardEventParameter((gained ? FocusInEvent : FocusOutEvent).GetID()).WriteToEvent(event);
  view->DispatchEvent(event);
  if (!repaint) return;
  QVEvent redraw(kRepaintEvent.GetID());
  view->DispatchEvent(redraw);
}

int32_t QVSash::SetKeyFocus(const Pointer& view) {
  const auto window = GetWindow();
  if (!view || view.get() == this || !window || view->GetRootView().get() != this) return 0;
  const Pointer previous = m_focus.lock();
  if (CanTakeFocus(*view) && view != previous && !(Behaviour() & kFixedFocus)) {
    const bool repaint = (Behaviour() & kKeyboardNavigation) != 0;
    m_focus = view;
    if (previous) SendFocusEvent(previous, false, repaint);
    SendFocusEvent(view, true, repaint);
  }
  // A window not yet made takes the system focus when it is (its focus request is kept).
  if (!window->GetNativeWindow()) {
    window->SetFocus();
    return 1;
  }
  if (HasSystemFocus() || window->SetFocus()) return 1;
  m_focus.reset();
  return 0;
}

void QVSash::ClearKeyFocus(const Pointer& view) {
  const Pointer focus = m_focus.lock();
  if (!focus || focus != view) return;
  m_focus.reset();
  SendFocusEvent(focus, false, (Behaviour() & kKeyboardNavigation) != 0);
}

void QVSash::RevalidateInputOwners() {
  const Pointer focus = GetFocusView();
  if (!focus || (focus->IsShownInTree() && focus->IsEnabledInTree())) return;
  const Pointer navigation = GetNavigationRoot();
  if (!navigation) return;
  QVViewList order;
  navigation->CollectKeyTargetsWithFocus(order);
  if (const Pointer next = FindNeighbourView(order, focus, false)) SetKeyFocus(next);
}

// Step 1: the view whose mnemonic is the key. Several such views share the key by turns.
bool QVSash::RouteMnemonic(const QVKeyboardEventParameter& key, const Pointer& focus,
                           int32_t& allowsShortcut) {
  if (KeyDownEvent != key.GetEventID()) return false;
  if (!(key.GetModifierKeys() & kModifierAlt) && !(Behaviour() & kPlainMnemonics)) return false;
  const uint32_t code = MnemonicUpper(GetKeyCharacter(KeyCodeToVirtualKey(key.GetKeyCode())) & 0xFFu);
  if (code == 0) return false;
  if (focus) {
    QVEvent asked;
    key.WriteToEvent(asked);
    allowsShortcut = focus->FilterKey(asked);
    if (!allowsShortcut) return false;
  }
  const Pointer navigation = GetNavigationRoot();
  if (!navigation) return false;
  QVViewList list;
  navigation->CollectKeyTargets(list);
  const auto at = std::find(list.begin(), list.end(), std::static_pointer_cast<QVViewInterface>(focus));
  // Candidates start after the focus view and wrap round to it.
  std::vector<Pointer> candidates;
  const auto collect = [&](auto begin, auto end) {
    for (auto item = begin; item != end; ++item) {
      const Pointer view = AsView(*item);
      if (view && view->GetAccessKey() != 0 && MnemonicUpper(view->GetAccessKey()) == code)
        candidates.push_back(view);
    }
  };
  if (at == list.end()) {
    collect(list.begin(), list.end());
  } else {
    collect(at + 1, list.end());
    collect(list.begin(), at + 1);
  }
  if (candidates.empty()) return false;
  if (candidates.size() == 1)
    candidates.front()->FocusIfAcceptsKeys();
  else
    candidates.front()->SetFocus();
  return true;
}

// Step 2: Alt+F4 presses the window's close button.
bool QVSash::RouteWindowClose(const QVKeyboardEventParameter& key, const Pointer& focus,
                              int32_t allowsShortcut) {
  if (KeyDownEvent != key.GetEventID() || key.GetRepeat() != 1 || key.GetKeyCode() != kKeyCodeF4 ||
      key.GetModifierKeys() != kModifierAlt)
    return false;
  if (focus && allowsShortcut < 0) {
    QVEvent asked;
    key.WriteToEvent(asked);
    allowsShortcut = focus->FilterKey(asked);
  }
  if (focus && allowsShortcut == 0) return false;
  const Pointer button =
      FindButtonByCommand(SharedFromThis(), static_cast<uint32_t>(WindowCloseCommand.GetID()));
  if (!button) return false;
  if (IsUsable(button)) button->PerformCommand(ValueOf(*button, kPushButtonCommandKey));
  return true;
}

// Step 3: the focus view takes what it accepts, unless another view holds the pointer.
bool QVSash::RouteToFocus(QVEvent& event, const QVKeyboardEventParameter& key, const Pointer& focus) {
  if (!IsUsable(focus) || !focus->AcceptsKey(key.GetKeyCategory())) return false;
  if (IsKeyEvent(key.GetEventID()) && IsCaptureElsewhere()) return true;
  focus->DispatchEvent(event);
  return true;
}

// Step 4: Enter and Escape press the default and cancel buttons.
bool QVSash::RouteDialogKey(const QVKeyboardEventParameter& key) {
  const int32_t kind = key.GetKeyCategory();
  if (KeyDownEvent != key.GetEventID() || key.GetRepeat() != 1 || (kind != 1 && kind != 2)) return false;
  const Pointer button = FindButtonByRole(GetNavigationRoot(), kind == 1 ? 2 : 3);
  if (button) {
    if (IsUsable(button)) button->PerformCommand(ValueOf(*button, kPushButtonCommandKey));
  } else if (Behaviour() & kDialogKeys) {
    PerformCommand(static_cast<uint32_t>((kind == 1 ? OkCommand : CancelCommand).GetID()));
  }
  return true;
}

// Step 5: Tab and the arrows move the focus.
void QVSash::RouteNavigation(const QVKeyboardEventParameter& key, const Pointer& focus) {
  const int32_t kind = key.GetKeyCategory();
  if (KeyDownEvent != key.GetEventID() || (kind != 3 && kind != 5) || !(Behaviour() & kKeyboardNavigation))
    return;
  const Pointer navigation = GetNavigationRoot();
  if (!navigation) return;
  const uint32_t code = key.GetKeyCode();
  const bool backwards =
      kind == 3 ? (key.GetModifierKeys() & kModifierShift) != 0 : code == kKeyCodeLeft || code == kKeyCodeUp;
  Pointer next;
  QVViewList list;
  if (kind == 5 && navigation->FindKeyTargets(list)) next = FindNeighbourView(list, focus, backwards);
  if (!next) {
    navigation->CollectKeyTargetsWithFocus(list);
    next = FindNeighbourView(list, focus, backwards);
  }
  if (!next) return;
  SetKeyFocus(next);
  if (GetFocusView() != next) return;
  QVEvent arrived;
  QVHotKeyEventParameter(KeyNavigationArrived.GetID()).WriteToEvent(arrived);
  next->DispatchEvent(arrived);
}

void QVSash::OnKeyboardEvent(QVEvent& event) {
  const QVKeyboardEventParameter key(event);
  const Pointer focus = GetFocusView();
  // -1: the focus view was not asked whether the key may act as a shortcut.
  int32_t allowsShortcut = -1;
  if (RouteMnemonic(key, focus, allowsShortcut)) return;
  if (GetWindow() && RouteWindowClose(key, focus, allowsShortcut)) return;
  if (RouteToFocus(event, key, GetFocusView())) return;
  if (!GetWindow()) return;
  if (RouteDialogKey(key)) return;
  RouteNavigation(key, GetFocusView());
}

void QVSash::OnInputMethodEvent(QVEvent& event) {
  const Pointer focus = GetFocusView();
  if (!focus) return;
  if (InputMethodEvent5 == event.GetEventID() && IsCaptureElsewhere()) {
    QVInputMethodEventParameter answer(event);
    answer.SetAnswer(0);
    answer.WriteToEvent(event);
    return;
  }
  focus->DispatchEvent(event);
}

// ---- Timers ----

namespace {

bool SameView(const std::weak_ptr<QVView>& a, const std::weak_ptr<QVView>& b) {
  return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

// On this system the tick is armed at the next due time rather than run every millisecond.
bool QVSash::ArmTick(const QVTimeSecond& now) {
  const auto window = GetWindow();
  if (!window) return false;
  const QVTimeSecond oneMillisecond = QVTimeSecond::FromMilliseconds(1);
  int64_t wait = m_nextDue.GetNanoseconds() - now.GetNanoseconds();
  wait = std::max(wait, oneMillisecond.GetNanoseconds());
  return window->StartTimer(QVTimeSecond::FromNanoseconds(wait)) != 0;
}

void QVSash::StopTick() {
  const auto window = GetWindow();
  if (window && window->IsTimerRunning()) window->StopTimer();
}

int32_t QVSash::StartRootTimer(const Pointer& view, uint32_t timerId, const QVTimeSecond& period) {
  const auto window = GetWindow();
  if (!view || view.get() == this || !window) return 0;
  QVTimeSecond now;
  QVTimeSecond::GetCurrentTime(now);
  const QVTimeSecond due = now + period;
  const bool running = window->IsTimerRunning();
  const QVTimeSecond previousDue = m_nextDue;
  if (due < m_nextDue) m_nextDue = due;
  // Before the native window exists the entry waits: the tick starts with the window.
  const bool native = window->GetNativeWindow() != nullptr;
  if (native && (!running || m_nextDue < previousDue) && !ArmTick(now)) {
    m_nextDue = previousDue;
    return 0;
  }
  STimerEntry entry{view, static_cast<int32_t>(timerId), now, now, period};
  const auto found = std::find_if(m_timers.begin(), m_timers.end(), [&](const STimerEntry& listed) {
    return listed.timerId == entry.timerId && SameView(listed.view, entry.view);
  });
  if (found != m_timers.end())
    *found = entry;
  else
    m_timers.push_back(entry);
  return 1;
}

void QVSash::StopRootTimer(const Pointer& view, uint32_t timerId) {
  const std::weak_ptr<QVView> weak = view;
  const auto found = std::find_if(m_timers.begin(), m_timers.end(), [&](const STimerEntry& listed) {
    return listed.timerId == static_cast<int32_t>(timerId) && SameView(listed.view, weak);
  });
  if (found == m_timers.end()) return;
  m_timers.erase(found);
  if (m_timers.empty()) StopTick();
}

void QVSash::OnTimerEvent(QVEvent&) {
  QVTimeSecond now;
  QVTimeSecond::GetCurrentTime(now);
  // A tick before the earliest due time (the application's timer shares the window's)
  // only arms the tick again for what is left.
  if (now < m_nextDue) {
    if (!m_timers.empty()) ArmTick(now);
    return;
  }
  m_nextDue = QVTimeSecond::FromNanoseconds(std::numeric_limits<int64_t>::max());
  // Entries of views that died would keep the tick alive for ever: they go now.
  std::erase_if(m_timers, [](const STimerEntry& entry) { return entry.view.expired(); });
  std::vector<STimerEntry> due;
  for (const STimerEntry& entry : m_timers) {
    const QVTimeSecond next = entry.lastFired + entry.period;
    if (now >= next) {
      due.push_back(entry);
      m_nextDue = std::min(m_nextDue, now + entry.period);
    } else {
      m_nextDue = std::min(m_nextDue, next);
    }
  }
  // Handlers may add, renew or remove entries: each copy is looked up again before it fires.
  for (const STimerEntry& copy : due) {
    const auto live = std::find_if(m_timers.begin(), m_timers.end(), [&](const STimerEntry& listed) {
      return listed.timerId == copy.timerId && SameView(listed.view, copy.view);
    });
    if (live == m_timers.end()) continue;
    const Pointer view = live->view.lock();
    if (!view) continue;
    live->lastFired = now;
    QVTimerEventParameter tick;
    tick.SetTimerID(static_cast<uint32_t>(live->timerId));
    tick.SetStartTime(live->startTime);
    tick.SetInterval(live->period);
    tick.SetCurrentTime(now);
    QVEvent event;
    tick.WriteToEvent(event);
    view->DispatchEvent(event);
  }
  if (m_timers.empty())
    StopTick();
  else
    ArmTick(now);
}

// ---- Tool tips ----

int32_t QVSash::AddToolTipRect(const Pointer& view, int32_t whole, int32_t area, const SRect& rect) {
  const auto window = GetWindow();
  if (!view || view.get() == this || !window) return 0;
  RemoveToolTipRect(view, whole, area);
  SRect visible = rect;
  if (visible.Intersect(view->GetBounds()) == 0) return 0;
  const SRect inRoot = view->RectToRoot(visible);
  // Before the native window exists the registration waits for it with tool id 0.
  uint32_t toolId = 0;
  if (SNativeWindow* native = window->GetNativeWindow()) {
    toolId = NativeWindowAddToolTip(native, inRoot);
    if (toolId == 0) return 0;
  }
  m_toolTips.push_back(SToolTipEntry{view, toolId, whole, area, inRoot});
  return 1;
}

void QVSash::RemoveToolTipRect(const Pointer& view, int32_t whole, int32_t area) {
  const std::weak_ptr<QVView> weak = view;
  const auto found = std::find_if(m_toolTips.begin(), m_toolTips.end(), [&](const SToolTipEntry& entry) {
    return SameView(entry.view, weak) && ((whole == 1 && entry.whole == 1) || entry.area == area);
  });
  if (found == m_toolTips.end()) return;
  const uint64_t toolId = found->toolId;
  m_toolTips.erase(found);
  const auto window = GetWindow();
  if (window && toolId != 0)
    NativeWindowRemoveToolTip(window->GetNativeWindow(), static_cast<uint32_t>(toolId));
}

void QVSash::OnToolTipEvent(QVEvent& event) {
  QVToolTipEventParameter request(event);
  const auto registered = std::find_if(m_toolTips.begin(), m_toolTips.end(), [&](const SToolTipEntry& entry) {
    return entry.toolId != 0 && entry.toolId == request.GetNativeContext();
  });
  if (registered != m_toolTips.end()) {
    const Pointer view = registered->view.lock();
    if (!view || !view->IsShownInTree()) return;
    request.SetViewPosition(view->PointFromRootD(request.GetWindowPosition()));
    if (registered->whole == 0) {
      request.SetEventID(ToolTipViewRequestEvent.GetID());
      request.SetState(registered->area);
    }
    request.WriteToEvent(event);
    view->DispatchEvent(event);
    return;
  }
  const Pointer hit = HitTestView(request.GetWindowPosition().ToPoint());
  if (!hit || hit.get() == this || !hit->IsShownInTree()) return;
  hit->DispatchEvent(event);
}

}  // namespace Quivane
