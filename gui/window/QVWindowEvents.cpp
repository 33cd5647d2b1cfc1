// How the window answers its native record's callbacks.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <memory>
#include <vector>

#include "appcore/QVBusyCounter.h"
#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/QVToolTipEventParameter.h"
#include "appcore/input/TabletInputState.h"
#include "appcore/input/VirtualModifierFlags.h"
#include "gui/transfer/QVDragDrop.h"
#include "gui/view/QVHitTestEventParameter.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"
#include "platform/api/NativeParamAccessors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "platform/api/NativeWindowPresentation.h"
#include "raster/QVVOffscreen.h"
#include "raster/draw/QVVOffscreenGraphicContext.h"

namespace Quivane {

using namespace Legacy;

namespace {

bool HasSize(int32_t width, int32_t height) { return width > 0 && height > 0; }

// The window of a record, kept alive for the length of the callback: a window may lose
// its last owner while it handles its own destruction.
QVWindow::Pointer Owner(SNativeWindow* record) {
  QVWindow* window = QVWindow::FromNative(record);
  return window ? window->GetSharedThis() : nullptr;
}

// Area codes of the hit-test event as framework hit-test codes. The title bar's buttons
// answer the areas 12 to 14, which become the close, maximise and minimise codes.
int32_t AreaToHitCode(int32_t area) {
  static constexpr int32_t kCodes[] = {0, 1, 2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 3, 4, 5};
  return area >= 1 && area <= 14 ? kCodes[area] : 14;
}

// The area code of a window part: normal, and while rolled up, when only horizontal sizing
// and the caption remain.
int32_t PartToArea(int32_t part, bool rolledUp) {
  struct SRow {
    int32_t normal;
    int32_t rolled;
  };
  static constexpr SRow kRows[] = {
      {11, 11},                    // none
      {2, 2},                      // caption
      {3, 2},                      // top edge
      {4, 6},   {4, 2},  {4, 6},   // top-left corner, its top arm, its left arm
      {5, 7},   {5, 2},  {5, 7},   // top-right corner, its top arm, its right arm
      {6, 6},                      // left edge
      {7, 7},                      // right edge
      {8, 2},                      // bottom edge
      {9, 6},   {9, 2},  {9, 6},   // bottom-left corner, its bottom arm, its left arm
      {10, 7},  {10, 2}, {10, 7},  // bottom-right corner, its bottom arm, its right arm
  };
  if (part < kPartCaption || part > kPartBottomRightRightArm) return 11;
  return rolledUp ? kRows[part].rolled : kRows[part].normal;
}

int32_t RoleOf(QVView& view) {
  uint32_t role = 1;
  if (!view.GetValueStore().GetUInt(kWindowRoleKey.GetID(), role)) role = 1;
  return static_cast<int32_t>(role);
}

const QVNamedIdentifier* MouseEventOf(int32_t kind) {
  static const QVNamedIdentifier* const kEvents[] = {
      nullptr,
      &MouseMoveEvent,
      &MouseEnterEvent,
      &MouseLeaveEvent,
      &MouseLeftDownEvent,
      &MouseLeftDoubleClickEvent,
      &MouseLeftUpEvent,
      &MouseRightDownEvent,
      &MouseRightDoubleClickEvent,
      &MouseRightUpEvent,
      &MouseMiddleDownEvent,
      &MouseMiddleDoubleClickEvent,
      &MouseMiddleUpEvent,
      &MouseWheelEvent,
      &MouseCaptureLostEvent,
  };
  return kind >= 1 && kind <= 14 ? kEvents[kind] : nullptr;
}

int32_t MouseClassOf(int32_t kind) {
  if (kind >= 4 && kind <= 12) return 2;
  return kind == 13 ? 3 : 1;
}

// The mouse event kind a pen packet stands in for; 0 for proximity and unknown kinds. The
// eraser presses the left button as the tip does.
int32_t MouseKindOfPenPacket(uint32_t kind) {
  switch (kind) {
    case kPenPacketMove:
      return 1;
    case kPenPacketTipDown:
    case kPenPacketEraserDown:
      return 4;
    case kPenPacketTipDoubleTap:
    case kPenPacketEraserDoubleTap:
      return 5;
    case kPenPacketTipUp:
    case kPenPacketEraserUp:
      return 6;
    default:
      return 0;
  }
}

}  // namespace

const SNativeWindowCallbacks& QVWindow::Callbacks() {
  static const SNativeWindowCallbacks callbacks = [] {
    SNativeWindowCallbacks c;
    c.OnCreate = [](SNativeWindow* record) -> int {
      QVWindow* window = FromNative(record);
      if (!window) return 1;
      // The record reports before NativeWindowCreate returns it.
      window->m_native = record;
      window->m_created = 1;
      return window->OnCreate();
    };
    c.OnClose = [](SNativeWindow* record, SNativeCloseParam* param) {
      if (const Pointer window = Owner(record)) window->OnClose(*param);
    };
    c.OnSysCommand = [](SNativeWindow* record, SNativeSysCommandParam* param) {
      if (const Pointer window = Owner(record)) window->OnSysCommand(*param);
    };
    c.OnMoveSize = [](SNativeWindow* record, SNativeMoveSizeParam* param) {
      if (const Pointer window = Owner(record)) window->OnMoveSize(*param);
    };
    c.OnHitTest = [](SNativeWindow* record, SNativeHitTestParam* param) {
      if (const Pointer window = Owner(record)) window->OnHitTest(*param);
    };
    c.OnPaint = [](SNativeWindow* record, SNativePaintParam* param) {
      if (const Pointer window = Owner(record)) window->OnPaint(*param);
    };
    c.OnMouse = [](SNativeWindow* record, SNativeMouseParam* param) -> int {
      const Pointer window = Owner(record);
      return window ? window->OnMouse(*param) : 0;
    };
    c.OnShowActivate = [](SNativeWindow* record, SNativeShowActivateParam* param) {
      if (const Pointer window = Owner(record)) window->OnShowActivate(*param);
    };
    c.OnKey = [](SNativeWindow* record, SNativeKeyParam* param) {
      if (const Pointer window = Owner(record)) window->OnKey(*param);
    };
    c.OnDrop = [](SNativeWindow* record, SNativeDropParam* param) {
      if (const Pointer window = Owner(record)) window->OnDrop(*param);
    };
    c.OnInputMethod = [](SNativeWindow* record, SNativeImeParam* param) {
      if (const Pointer window = Owner(record)) window->OnInputMethod(*param);
    };
    c.OnGesture = [](SNativeWindow* record, SNativeGestureParam* param) -> int {
      if (const Pointer window = Owner(record)) window->OnGesture(*param);
      return param->handled;
    };
    c.OnTimer = [](SNativeWindow* record, SNativeTimerParam* param) {
      if (const Pointer window = Owner(record)) window->OnTimer(*param);
    };
    c.OnToolTipText = [](SNativeWindow* record, SNativeToolTipParam* param) {
      if (const Pointer window = Owner(record)) window->OnToolTipText(*param);
    };
    c.OnPostedCall = [](SNativeWindow* record, uint64_t key) {
      if (const Pointer window = Owner(record)) window->OnPostedCall(key);
    };
    return c;
  }();
  return callbacks;
}

int32_t QVWindow::OnCreate() {
  const SRect client = GetNativeClientRect();
  m_backingImage->SetupFourChannel(std::max(client.GetWidth(), 1), std::max(client.GetHeight(), 1), 1);
  if (m_style.kind == kKindModalPopup) m_activeLook = 1;
  QVWindowRegistry::Register(GetSharedThis());
  ApplyRemembered();
  return 1;
}

// The values set before the native window existed, in the order each depends on the last.
void QVWindow::ApplyRemembered() {
  NativeWindowSetTitle(m_native, m_title);
  NativeWindowSetSecondText(m_native, m_secondText);
  if (HasSize(m_minWidth, m_minHeight)) NativeWindowSetMinTrackSize(m_native, m_minWidth, m_minHeight);
  if (HasSize(m_maxWidth, m_maxHeight)) NativeWindowSetMaxTrackSize(m_native, m_maxWidth, m_maxHeight);
  if (!m_frame.IsEmpty()) NativeWindowSetFrame(m_native, m_frame);
  m_maximizedFrame = SRect{};
  if (m_showRequest == 2 || m_showRequest == 3) {
    m_restoreFrame = GetFrame();
    m_ownShowChange = 1;
    if (m_showRequest == 2)
      NativeWindowMinimize(m_native);
    else
      NativeWindowMaximize(m_native);
    m_ownShowChange = 0;
  }
  if (m_pendingCapture) {
    m_pendingCapture = 0;
    CaptureMouse();
  }
  if (m_pendingFocus) {
    m_pendingFocus = 0;
    NativeWindowSetFocus(m_native);
  }
  if (m_pendingInputMethodOpen >= 0) {
    SetInputMethodOpen(m_pendingInputMethodOpen);
    m_pendingInputMethodOpen = -1;
  }
  if (m_pendingInputMethodNativeMode) {
    m_pendingInputMethodNativeMode = 0;
    NativeWindowSetImeNativeMode(m_native);
  }
  if (m_mouseTransparent) NativeWindowSetMouseTransparent(m_native, m_mouseTransparent);
  if (m_root) {
    const SRect client = GetNativeClientRect();
    LayoutViews(client.GetWidth(), client.GetHeight());
    InvalidateRect(m_root->GetBounds());
    m_root->OnNativeCreated();
  }
  if (m_style.kind == kKindDialog || m_style.kind == kKindModalPopup) QVWindowRegistry::UpdateEnabledState();
}

void QVWindow::OnClose(SNativeCloseParam& param) {
  if (param.kind == SNativeCloseParam::kRequested) {
    if (GetKind() == kWindowTypeMainFrame && NativeWindowIsMinimized(m_native)) NativeWindowRestore(m_native);
    QVEvent query(CloseQueryEvent.GetID());
    QVCloseEventParameter queryParam(CloseQueryEvent.GetID());
    queryParam.SetMayClose(1);
    queryParam.SetWindow(GetSharedThis());
    queryParam.WriteToEvent(query);
    int32_t proceed = 1;
    if (SendEvent(query)) proceed = QVCloseEventParameter(query).GetMayClose();
    if (proceed && m_root) proceed = m_root->QueryClose();
    param.proceed = proceed ? 1 : 0;
    if (!proceed) return;
    if (GetKind() != kKindApplication && QVWindowRegistry::GetMainWindow().get() != this && !m_closePending) {
      m_closePending = 1;
      QVWindowRegistry::IncrementModalCounter();
    }
    return;
  }
  if (param.kind != SNativeCloseParam::kDestroyed) return;
  const uint32_t kind = GetKind();
  const bool wasKeyWindow = QVWindowRegistry::ReleaseKeyWindow(*this);
  if (m_root) m_root->Close();
  QVEvent closed(CloseEvent.GetID());
  QVCloseEventParameter closedParam(CloseEvent.GetID());
  closedParam.SetWindow(GetSharedThis());
  closedParam.WriteToEvent(closed);
  SendEvent(closed);
  m_invalid.clear();
  QVWindowRegistry::Unregister(*this);
  if (const auto main = QVWindowRegistry::GetMainWindow(); main && main.get() != this) {
    QVWindowRegistry::UpdateActivation();
  }
  RestoreInputMethodOpen();
  if (kind == kKindDialog || kind == kKindPopup || kind == kKindModalPopup)
    QVWindowRegistry::DecrementModalCounter();
  if (m_closePending) {
    m_closePending = 0;
    QVWindowRegistry::DecrementModalCounter();
  }
  DropPostedEvents();
  // The keys held while this window took them are released where nobody sees it.
  if (wasKeyWindow && kind != kKindApplication && !QVWindowRegistry::FindKeyWindow(true)) PostKeyRelease();
  if (kind == kKindDialog || kind == kKindModalPopup) QVWindowRegistry::UpdateEnabledState();
  m_destroyed = 1;
}

// The open state this window changed goes back to whichever window takes the keys now.
void QVWindow::RestoreInputMethodOpen() {
  if (m_savedInputMethodOpen < 0) return;
  SNativeWindow* target = GetFocusWindowRecord();
  if (!target || target == m_native) target = GetApplicationWindowRecord();
  if (target && target != m_native) NativeWindowSetImeOpen(target, m_savedInputMethodOpen);
}

void QVWindow::OnSysCommand(SNativeSysCommandParam& param) {
  if (m_ownShowChange) return;
  enum { kMinimise = 1, kMaximise, kRestore, kClose, kMove, kSize };
  if (QVWindowRegistry::IsSystemDialogOpen()) {
    param.refuse = 1;
    return;
  }
  const bool blocked = QVWindowRegistry::IsBelowModal(*this) || QVWindowRegistry::HasOpenPopup(*this);
  if (!blocked && !IsModalModeActive()) return;
  bool refuse = false;
  if (GetKind() == kKindApplication) {
    refuse = param.kind == kClose || (param.kind == kMinimise && blocked);
  } else {
    const bool minimised = NativeWindowIsMinimized(m_native);
    refuse = param.kind == kMinimise || param.kind == kClose || (param.kind == kMaximise && blocked) ||
             ((param.kind == kRestore || param.kind == kMove || param.kind == kSize) && minimised);
  }
  if (refuse) param.refuse = 1;
}

void QVWindow::OnMoveSize(SNativeMoveSizeParam& param) {
  const int32_t kind = param.kind;
  if ((kind == SNativeMoveSizeParam::kMoving || kind == SNativeMoveSizeParam::kSizing) &&
      (GetBehaviour() & kBehaviourSnap) && !(GetModifierKeys() & 4)) {
    const bool sizing = kind == SNativeMoveSizeParam::kSizing && param.edge >= 1 && param.edge <= 8;
    // A move is snapped only when the framework drags the window itself: on this system that
    // is the layer's own loop for frameless windows, which a window manager's move never is.
    const bool ownDrag = kind == SNativeMoveSizeParam::kMoving && m_native && m_native->moveLoop.hitCode != 0;
    SRect rect = param.rect;
    if (QVWindowRegistry::SnapFrame(rect, *this, sizing ? param.edge + 1 : 1, sizing || ownDrag)) {
      param.rect = rect;
      param.changed = 1;
    }
  }
  if (kind == SNativeMoveSizeParam::kSized && m_root) {
    // The application window keeps its views while minimised: its layout stays normal.
    if (GetKind() == kKindApplication && param.showState == 2) {
      m_layoutState = 1;
    } else {
      if (GetKind() == kKindApplication) InvalidateRect(m_root->GetBounds());
      m_layoutState = param.showState == 3 ? 3 : param.showState == 2 ? 2 : 1;
      LayoutViews(param.width, param.height);
    }
  }
  if (kind == SNativeMoveSizeParam::kMoved && (GetBehaviour() & kBehaviourFollowOwner) && !m_followingOwner) {
    if (QVWindow* owner = FromNative(NativeWindowGetParent(m_native))) {
      const SRect frame = GetFrame();
      const SRect ownerFrame = owner->GetFrame();
      m_ownerOffset = SPoint{frame.left - ownerFrame.left, frame.top - ownerFrame.top};
      m_hasOwnerOffset = 1;
    }
  }
  if (kind == SNativeMoveSizeParam::kMoving || kind == SNativeMoveSizeParam::kMoved)
    MoveFollower(kind == SNativeMoveSizeParam::kMoving ? param.rect : GetFrame());
  QVEvent event;
  if (kind == SNativeMoveSizeParam::kMoved || kind == SNativeMoveSizeParam::kSized)
    event.SetEventID(kWindowFrameChangedEvent.GetID());
  else if (kind == SNativeMoveSizeParam::kLoopEntered)
    event.SetEventID(kWindowMoveSizeBeginEvent.GetID());
  else if (kind == SNativeMoveSizeParam::kLoopLeft)
    event.SetEventID(kWindowMoveSizeEndEvent.GetID());
  else
    return;
  SendEvent(event);
}

// The owned window that follows this one keeps the offset its own last move left.
void QVWindow::MoveFollower(const SRect& ownerFrame) {
  QVWindow* follower = FromNative(NativeWindowGetChild(m_native));
  if (!follower || !(follower->GetBehaviour() & kBehaviourFollowOwner) || !follower->m_hasOwnerOffset) return;
  const SRect frame = follower->GetFrame();
  const int32_t left = ownerFrame.left + follower->m_ownerOffset.x;
  const int32_t top = ownerFrame.top + follower->m_ownerOffset.y;
  if (left == frame.left && top == frame.top) return;
  // Its own move report must not take the owner's old place for a new offset.
  follower->m_followingOwner = 1;
  follower->SetFrame(SRect{left, top, left + frame.GetWidth(), top + frame.GetHeight()});
  follower->m_followingOwner = 0;
}

void QVWindow::OnShowActivate(SNativeShowActivateParam& param) {
  if (param.kind == 2) {
    QVEvent shown(kWindowShownChangedEvent.GetID());
    SendEvent(shown);
    return;
  }
  if (param.kind != 1) return;
  const Pointer self = GetSharedThis();
  if (param.active) {
    QVWindowRegistry::BringToFront(*this);
    QVWindowRegistry::UpdateActivation();
    QVWindowRegistry::SetLastActiveWindow(self);
    QVEvent activated(kWindowActivatedEvent.GetID());
    SendEvent(activated);
  } else if (QVWindowRegistry::GetLastActiveWindow() == self) {
    QVWindowRegistry::SetLastActiveWindow(nullptr);
  }
}

void QVWindow::SendKeyFocus(bool gained) {
  if (!m_root) return;
  m_root->NotifyFocusChanged();
  const QVNamedIdentifier& id = gained ? FocusInEvent : FocusOutEvent;
  QVEvent event;
  QVKeyboardEventParameter(id.GetID()).WriteToEvent(event);
  try {
    m_root->DispatchEvent(event);
  } catch (...) {
  }
}

void QVWindow::OnTimer(SNativeTimerParam& param) {
  QVTimeSecond time;
  NativeParamGetTimerTime(&param, time);
  QVEvent event;
  QVTimerEventParameter tick;
  tick.SetCurrentTime(time);
  tick.WriteToEvent(event);
  if (m_timerCallback) m_timerCallback(event);
  if (m_viewTimerOn && m_root) m_root->DispatchEvent(event);
}

// What the decoration view under the point says it is, as an area code.
int32_t QVWindow::AskHitArea(const SPoint& point) {
  const QVView::Pointer view = m_root->HitTestView(point);
  if (!view) return 0;
  const int32_t role = RoleOf(*view);
  if (role == 2 && !(GetStyleFlags() & kStyleResizable)) return 2;
  if (role != 2 && role != 3) return 1;
  int32_t part = 0;
  if (!view->HitTest(view->PointFromRoot(point), part)) return 11;
  return PartToArea(part, IsRolledUp());
}

void QVWindow::OnHitTest(SNativeHitTestParam& param) {
  if (param.kind != 1) return;
  if (m_mouseTransparent) {
    param.code = 17;
    return;
  }
  if (QVWindowRegistry::IsSystemDialogOpen()) {
    param.code = 16;
    return;
  }
  int32_t code = param.defaultCode;
  const SPoint point{param.x, param.y};
  if (const int32_t area = m_root ? AskHitArea(point) : 0; area != 0) {
    QVEvent event(HitTestEvent.GetID());
    QVHitTestEventParameter hit;
    hit.SetPoint(point);
    hit.SetHit(1);
    hit.SetPart(area);
    hit.WriteToEvent(event);
    if (SendEvent(event)) {
      const QVHitTestEventParameter answer(event);
      if (!answer.GetHit()) {
        param.code = 17;
        return;
      }
      code = AreaToHitCode(answer.GetPart());
    } else if (area == 2) {
      code = (GetBehaviour() & kBehaviourSnap) ? 1 : 2;
    } else {
      code = AreaToHitCode(area);
    }
  }
  // A blocked window keeps its caption (it can still be moved out of the way) but none of
  // its buttons; one shut out by a modal popup is all client, so nothing moves or sizes it.
  if (QVWindowRegistry::IsBelowModal(*this) || QVWindowRegistry::HasOpenPopup(*this)) {
    if (code == 3 || code == 4 || code == 5 || code == 14) code = 15;
  } else if (QVWindowRegistry::IsShutOutByModalPopup(*this)) {
    if (code >= 2 && code <= 13) code = 1;
  }
  param.code = code;
}

void QVWindow::OnPaint(SNativePaintParam& param) {
  if (param.kind == 2 && m_root) m_root->PaintBoard(static_cast<uint32_t>(param.controlId), param.paintRect);
  if (param.kind != 1) return;
  std::vector<SRect> rects;
  rects.swap(m_invalid);
  const SRect frame = GetFrame();
  if (frame.GetWidth() < 1 || frame.GetHeight() < 1 || !m_root) return;
  const SRect client = GetNativeClientRect();
  const int32_t width = std::max(client.GetWidth(), 1);
  const int32_t height = std::max(client.GetHeight(), 1);
  if (static_cast<int32_t>(m_backingImage->GetWidth()) != width ||
      static_cast<int32_t>(m_backingImage->GetHeight()) != height)
    m_backingImage->SetupFourChannel(width, height, 1);
  auto context = std::make_shared<QVVOffscreenGraphicContext>();
  context->SetTarget(m_backingImage);
  // Toned images follow the interface scheme's shade.
  context->SetToneLevel(QVApplicationColor::GetShade());
  int32_t state = 0;
  if (m_activeLook) state = QVWindowRegistry::IsCurrentWindow(*this) ? 5 : 1;
  if (m_keyboardCue) state |= 8;
  // Views take their colours from the event by index; one copy serves the whole paint, so a
  // view that swaps an entry for its children (and puts it back) changes no other window.
  auto colours = std::make_shared<std::vector<QVRGBColor>>();
  QVApplicationColor::GetColorList(*colours);
  for (const SRect& rect : rects) {
    context->SetClipRect(rect);
    if (!(GetBehaviour() & kBehaviourNoBackground))
      context->FillRect(rect.left, rect.top, rect.right, rect.bottom, QVApplicationColor::Get(1),
                        QVChannel::From8(255));
    if (!m_root->IsShownInTree()) continue;
    QVEvent event(DrawEvent.GetID());
    QVDrawEventParameter draw(DrawEvent.GetID());
    draw.SetGraphicContext(context);
    draw.SetUpdateRect(rect);
    draw.SetDrawState(state);
    draw.SetColorTable(colours);
    draw.WriteToEvent(event);
    try {
      m_root->DispatchEvent(event);
    } catch (...) {
      // A view that fails to draw leaves its area as it was; the rest still paints.
    }
  }
  context->SetTarget(nullptr);
  SRect shown = param.paintRect;
  shown.Intersect(SRect{0, 0, width, height});
  if (!shown.IsEmpty())
    NativeWindowDrawOffscreen(&param, shown.left, shown.top, *m_backingImage, shown.left, shown.top,
                              shown.GetWidth(), shown.GetHeight());
}

int32_t QVWindow::OnMouse(SNativeMouseParam& param) {
  if (param.kind == 14) LowerCaptureCount();
  if (!m_root) return 1;
  const SPoint point{param.x, param.y};
  if (param.kind == 15) {
    SetCursor(CursorForHitCode(param.hitCode, point));
    return 1;
  }
  const QVNamedIdentifier* id = MouseEventOf(param.kind);
  const int32_t blocking = QVWindowRegistry::GetBlockingState(*this);
  if (!id || IsLeftToThePen(id->GetID(), param.kind, point, blocking)) return 1;
  QVMouseEventParameter mouse(id->GetID());
  const SPointD position{static_cast<double>(param.x), static_cast<double>(param.y)};
  mouse.SetWindowPosition(position);
  mouse.SetSmoothedPosition(position);
  mouse.SetButtons(static_cast<uint32_t>(param.buttons));
  mouse.SetWheelNotches(param.notches);
  mouse.SetHorizontalWheel(param.horizontalWheel / 120.0);
  mouse.SetVerticalWheel(param.wheel / 120.0);
  mouse.SetThirdWheel(param.thirdWheel / 120.0);
  mouse.SetPressure(1.0);
  mouse.SetSmoothedPressure(1.0);
  mouse.SetTime(static_cast<uint64_t>(param.time));
  mouse.SetAltitude(90);
  mouse.SetCursorType(1);
  mouse.SetModifierKeys(static_cast<uint32_t>(param.modifiers) | GetVirtualModifierFlags());
  mouse.SetWindowState1(blocking == 2 ? 1 : 0);
  mouse.SetWindowState2(blocking == 3 ? 1 : 0);
  mouse.SetWindowState3(blocking == 4 ? 1 : 0);
  QVEvent event;
  mouse.WriteToEvent(event);
  try {
    m_root->RouteMouseEvent(event, MouseClassOf(param.kind), blocking);
  } catch (...) {
    // Input a view fails on is lost; the window goes on.
  }
  if (param.kind == 14) {
    m_root->ForgetCapture();
    // Keys released while the capture held elsewhere were never seen by the dispatchers.
    if (!QVWindowRegistry::FindKeyWindow(true)) PostKeyRelease();
  }
  return 1;
}

void QVWindow::OnToolTipText(SNativeToolTipParam& param) {
  if (!m_root) return;
  QVToolTipEventParameter request(ToolTipRequestEvent.GetID());
  request.SetNativeContext(param.toolId);
  request.SetWindowPosition(SPointD{param.x, param.y});
  QVEvent event;
  request.WriteToEvent(event);
  m_root->DispatchEvent(event);
  QVString text;
  QVToolTipEventParameter(event).GetText(text);
  if (text.GetLength() != 0) param.text = std::make_shared<QVString>(text);
}

void QVWindow::OnPostedCall(uint64_t key) {
  std::shared_ptr<QVEvent> event = QVEventPool::GetInstance().TakePooledEvent(key);
  {
    SpinLockGuard lock(m_postedLock);
    const auto found = std::find(m_posted.begin(), m_posted.end(), key);
    if (found != m_posted.end()) m_posted.erase(found);
  }
  if (event) SendEvent(*event);
}

void QVWindow::DispatchPenPacket(uint32_t kind, const SQVDigitizerPacket& packet,
                                 const SDigitizerPacketQueueExtraParameter& smoothed) {
  if (kind == kPenPacketProximityEnter || kind == kPenPacketProximityLeave) {
    SetPenInProximity(kind == kPenPacketProximityEnter ? 1 : 0);
    return;
  }
  const int32_t mouseKind = MouseKindOfPenPacket(kind);
  // During the program's own drag the pointer belongs to the drag.
  if (mouseKind == 0 || QVWindowRegistry::IsSystemDialogOpen() || IsDragInProgress()) return;
  SNativeWindow* record = GetCaptureWindowRecord();
  if (!record) record = WindowRecordFromPoint(packet.screenX, packet.screenY);
  const Pointer window = Owner(record);
  if (window && window->IsVisible() && !window->IsMinimized())
    window->DeliverPenPacket(mouseKind, packet, smoothed);
}

SPointD QVWindow::ScreenToRoot(double x, double y) const {
  const double wholeX = std::floor(x);
  const double wholeY = std::floor(y);
  int32_t clientX = 0;
  int32_t clientY = 0;
  NativeWindowScreenToClient(m_native, clientX, clientY, static_cast<int32_t>(wholeX),
                             static_cast<int32_t>(wholeY));
  return SPointD{clientX + (x - wholeX), clientY + (y - wholeY)};
}

void QVWindow::DeliverPenPacket(int32_t mouseKind, const SQVDigitizerPacket& packet,
                                const SDigitizerPacketQueueExtraParameter& smoothed) {
  if (!m_root) return;
  const SPointD position = ScreenToRoot(packet.x, packet.y);
  if (!GetViewPenInput(*m_root)) {
    QVView::Pointer target = m_root->GetCaptureView();
    if (!target)
      target = m_root->HitTestView(
          SPoint{static_cast<int32_t>(std::floor(position.x)), static_cast<int32_t>(std::floor(position.y))});
    if (!target || !GetViewPenInput(*target)) return;
  }
  QVMouseEventParameter mouse(MouseEventOf(mouseKind)->GetID());
  mouse.SetWindowPosition(position);
  mouse.SetButtons(packet.pressure > 0.0 ? 1u : 0u);
  mouse.SetPressure(packet.pressure);
  mouse.SetTime(static_cast<uint64_t>(packet.time));
  mouse.SetAzimuth(packet.azimuth);
  mouse.SetAltitude(packet.altitude);
  mouse.SetRotation(packet.rotation);
  mouse.SetCursorType(packet.cursorType);
  mouse.SetPenButtons(packet.buttons);
  mouse.SetModifierKeys(packet.modifierKeys);
  mouse.SetSmoothedPosition(ScreenToRoot(smoothed.x, smoothed.y));
  mouse.SetSmoothedPressure(smoothed.pressure);
  const int32_t blocking = QVWindowRegistry::GetBlockingState(*this);
  mouse.SetWindowState1(blocking == 2 ? 1 : 0);
  mouse.SetWindowState2(blocking == 3 ? 1 : 0);
  mouse.SetWindowState3(blocking == 4 ? 1 : 0);
  QVEvent event;
  mouse.WriteToEvent(event);
  try {
    m_root->RouteMouseEvent(event, MouseClassOf(mouseKind), blocking);
  } catch (...) {
    // A stroke a view fails on is lost; the window goes on.
  }
}

}  // namespace Quivane
