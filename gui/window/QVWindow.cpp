#include "gui/window/QVWindow.h"

#include <algorithm>
#include <cassert>

#include "appcore/QVBusyCounter.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/QVVault.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVKeyboardDispatcher.h"
#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/QVResourceRecord.h"
#include "appcore/resources/QVCursor.h"
#include "gui/view/QVCursorTable.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindowCursorService.h"
#include "gui/window/QVWindowFrame.h"
#include "gui/window/QVWindowRegistry.h"
#include "gui/window/QVWindowTitleBar.h"
#include "platform/api/NativeMonitors.h"
#include "platform/api/NativeWindow.h"
#include "platform/api/NativeWindowOperations.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

using namespace Legacy;

const QVNamedIdentifier kWindowTitleChangedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kWindowFrameChangedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kWindowMoveSizeBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kWindowMoveSizeEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kWindowActivatedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kWindowShownChangedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kKeyReleaseEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kWindowRoleKey(nullptr, nullptr, 0);

namespace {

bool HasSize(int32_t width, int32_t height) { return width > 0 && height > 0; }

}  // namespace

QVWindow::Pointer QVWindow::Create(const SWindowStyle& style) { return (new QVWindow(style))->MakeShared(); }

QVWindow::QVWindow(const SWindowStyle& style)
    : m_style(style),
      m_backingImage(QVVOffscreen::CreateShared()),
      m_eventSender(std::make_shared<QVEventSender>(this, &QVWindow::SendEvent)),
      m_valueStore(std::make_shared<QVVault>()) {
  // A subclass overriding the value slots sees every access to the store.
  m_valueStore->SetHooks([this](uint32_t key, QVAnyValue& value) { SetValue(key, value); },
                         [this](uint32_t key) -> const QVAnyValue& { return GetValue(key); },
                         [this](uint32_t key) { RemoveValue(key); });
}

QVWindow::~QVWindow() {
  // A window going away while its native window lives counts as closing, so that the
  // main window is activated once the counter falls back to 0.
  if (m_native && !m_destroyed && !m_closePending) {
    m_closePending = 1;
    QVWindowRegistry::IncrementModalCounter();
  }
  SNativeWindow* native = m_native;
  m_native = nullptr;
  NativeWindowDelete(native);
  if (m_closePending) {
    m_closePending = 0;
    QVWindowRegistry::DecrementModalCounter();
  }
  DropPostedEvents();
  if (m_busyHeld) SetBusy(false);
}

QVWindow::Pointer QVWindow::MakeShared() {
  if (Pointer self = m_self.lock()) return self;
  Pointer self(this);
  m_self = self;
  BuildViewTree();
  return self;
}

void QVWindow::BuildViewTree() {
  const Pointer self = m_self.lock();
  if (!self) return;
  SetCursor(nullptr);
  m_root = QVView::MakeShared<QVSash>(self);
  m_frame = SRect{0, 0, ScaleToDisplayX(640), ScaleToDisplayY(480)};
  m_root->Move(SRect{0, 0, m_frame.GetWidth(), m_frame.GetHeight()});
  if (!(m_style.flags & kStyleNativeFrame)) BuildDecoration();
  m_client = QVView::Create();
  m_client->SetAutoResizeFlags(15);
  m_client->GetValueStore().SetUInt(kWindowRoleKey.GetID(), 1);
  m_root->AddChild(m_client);
  m_root->SetNavigationRoot(m_client);
  m_layoutState = 1;
  LayoutDecoration();
}

void QVWindow::BuildDecoration() {
  const uint32_t flags = m_style.flags;
  const bool hasTitleBar = (flags & (kStyleCaption | kStyleSmallCaption | kStyleCaptionWithoutBar)) != 0;
  if (flags & kStyleNoEdges) {
    m_edgeWidth = m_edgeHeight = 0;
  } else if (!(flags & kStyleResizable)) {
    m_edgeWidth = m_edgeHeight = hasTitleBar ? 3 : 1;
  } else {
    m_edgeWidth = ScaleToDisplayX(5);
    m_edgeHeight = ScaleToDisplayY(5);
    if (m_edgeWidth <= 0 || m_edgeHeight <= 0) m_edgeWidth = m_edgeHeight = 0;
  }
  if (m_edgeWidth > 0) {
    const int32_t kind = (flags & kStyleResizable) ? 2 : 1;
    for (int32_t side = 1; side <= 4; ++side) {
      if (side == 2 && hasTitleBar) continue;
      auto edge = QVView::MakeShared<QVWindowFrame>(kind, side);
      edge->GetValueStore().SetUInt(kWindowRoleKey.GetID(), 3);
      edge->SetThickness(side == 1 || side == 3 ? m_edgeWidth : m_edgeHeight);
      m_root->AddChild(edge);
      m_edges[side - 1] = edge;
    }
  }
  if (!hasTitleBar) return;
  m_titleBarHeight = ScaleToDisplayY((flags & kStyleSmallCaption) ? 18 : 24);
  if (flags & kStyleCaptionWithoutBar) return;
  m_titleBar = QVView::MakeShared<QVWindowTitleBar>();
  m_titleBar->BindWindow(m_self.lock());
  m_titleBar->GetValueStore().SetUInt(kWindowRoleKey.GetID(), 2);
  m_titleBar->SetAutoResizeFlags(7);
  m_root->AddChild(m_titleBar);
  uint32_t mask = 0;
  if (flags & kStyleCloseButton) mask |= QVWindowTitleBar::kClose;
  if (flags & kStyleMinimizeButton) mask |= QVWindowTitleBar::kMinimize;
  if (flags & kStyleMaximizeButton) mask |= QVWindowTitleBar::kMaximize;
  if (flags & kStyleSmallCaption) mask |= QVWindowTitleBar::kSmallCaption;
  if (flags & kStyleTitleBarBit) mask |= QVWindowTitleBar::kStyleBit;
  m_titleBar->SetButtonMask(mask);
  m_titleBar->SetFlag((m_style.behaviour & kBehaviourSnap) ? 1 : 0);
  if (!m_edges[1]) {
    m_titleBar->SetEdgeHeight(m_edgeHeight);
    for (const auto& edge : m_edges)
      if (edge) edge->SetTitleBarHeight(m_titleBarHeight);
  }
}

void QVWindow::LayoutDecoration() {
  if (!m_root) return;
  SRect r = m_root->GetBounds();
  const auto hideEdges = [this] {
    for (const auto& edge : m_edges)
      if (edge) edge->SetShown(0);
  };
  const auto placeTitleBar = [this, &r] {
    if (!m_titleBar) return;
    m_titleBar->Move(SRect{r.left, r.top, r.right, r.top + m_titleBarHeight});
    m_titleBar->SetShown(1);
  };
  if (m_layoutState == 2) {
    if (!m_rolledUp) {
      hideEdges();
      if (m_titleBar) {
        m_titleBar->Move(r);
        m_titleBar->SetShown(1);
      }
    }
    if (m_client) m_client->SetShown(0);
    return;
  }
  if (m_layoutState == 3) {
    hideEdges();
    if (m_decorationParts & 2) {
      if (m_titleBar) m_titleBar->SetEdgeHeight(0);
      placeTitleBar();
      r.top += m_titleBarHeight;
    } else if (m_titleBar) {
      m_titleBar->SetShown(0);
    }
  } else {
    const bool topEdge = m_edges[1] != nullptr;
    if (m_decorationParts & 1) {
      const int32_t w = m_edgeWidth, h = m_edgeHeight;
      const int32_t sideTop = topEdge ? r.top + h : r.top;
      const SRect places[4] = {{r.left, sideTop, r.left + w, r.bottom - h},
                               {r.left, r.top, r.right, r.top + h},
                               {r.right - w, sideTop, r.right, r.bottom - h},
                               {r.left, r.bottom - h, r.right, r.bottom}};
      for (int32_t i = 0; i < 4; ++i) {
        if (!m_edges[i]) continue;
        m_edges[i]->Move(places[i]);
        m_edges[i]->SetShown(1);
      }
      r = SRect{r.left + w, r.top + h, r.right - w, r.bottom - h};
    } else {
      hideEdges();
    }
    if (m_decorationParts & 2) {
      if (!topEdge) {
        r.top -= m_edgeHeight;
        if (m_titleBar) m_titleBar->SetEdgeHeight(m_edgeHeight);
      }
      placeTitleBar();
      r.top += m_titleBarHeight;
    } else {
      if (m_titleBar) m_titleBar->SetShown(0);
      if (!topEdge && (m_decorationParts & 1)) r.top -= m_edgeHeight;
    }
  }
  if (m_client) {
    m_client->Move(r);
    m_client->SetShown(1);
  }
}

// The root fills the client area; the decoration and the client view share it.
void QVWindow::LayoutViews(int32_t width, int32_t height) {
  if (!m_root) return;
  m_root->Move(SRect{0, 0, width, height});
  LayoutDecoration();
}

namespace {

// Per axis: a frame larger than the area or beginning before it begins at the area's start;
// else one ending after the area's end ends there.
void ClampAxis(int32_t& low, int32_t& high, int32_t areaLow, int32_t areaHigh) {
  const int32_t size = high - low;
  if (size > areaHigh - areaLow || low < areaLow) {
    low = areaLow;
  } else if (high > areaHigh) {
    low = areaHigh - size;
  }
  high = low + size;
}

SRect ClampInto(SRect frame, const SRect& area) {
  ClampAxis(frame.left, frame.right, area.left, area.right);
  ClampAxis(frame.top, frame.bottom, area.top, area.bottom);
  return frame;
}

SMonitor PrimaryMonitor() {
  std::vector<SMonitor> monitors;
  EnumerateMonitors(monitors);
  return monitors.empty() ? SMonitor{} : monitors.front();
}

}  // namespace

void QVWindow::CenterOnReference(int32_t verticalDivisor) {
  SMonitor monitor = PrimaryMonitor();
  if (GetKind() != kKindApplication) {
    const Pointer main = QVWindowRegistry::GetMainWindow();
    SNativeWindow* application = GetApplicationWindowRecord();
    if (main && main->IsVisible() && !main->IsMinimized())
      monitor = NearestMonitor(main->GetFrame());
    else if (application)
      monitor = NearestMonitor(FromNative(application) ? FromNative(application)->GetFrame() : SRect{});
  }
  const SRect work = monitor.workArea;
  const SRect frame = GetFrame();
  const int32_t left = work.left + (work.GetWidth() - frame.GetWidth()) / 2;
  const int32_t top = work.top + (work.GetHeight() - frame.GetHeight()) / verticalDivisor;
  SetFrame(ClampInto(SRect{left, top, left + frame.GetWidth(), top + frame.GetHeight()}, work));
}

void QVWindow::CenterOnOwner() { CenterOnReference(2); }

void QVWindow::CenterOnOwnerHigh() { CenterOnReference(3); }

void QVWindow::FitIntoOwnerMonitor() {
  const SRect frame = GetFrame();
  SetFrame(ClampInto(frame, NearestMonitor(frame).workArea));
}

void QVWindow::KeepTitleBarOnScreen() {
  SRect frame = GetFrame();
  int32_t band = ScaleToDisplayY(30);
  SMonitor monitor;
  if (m_titleBar && m_titleBar->IsShown()) {
    const SRect bar = m_titleBar->RectToRoot(m_titleBar->GetBounds());
    band = bar.bottom;
    monitor = NearestMonitor(
        SRect{frame.left + bar.left, frame.top + bar.top, frame.left + bar.right, frame.top + bar.bottom});
  } else {
    monitor = NearestMonitor(frame);
  }
  const SRect work = monitor.workArea;
  int32_t dy = 0;
  if (frame.top < work.top)
    dy = work.top - frame.top;
  else if (frame.top + band > work.bottom)
    dy = work.bottom - band - frame.top;
  const int32_t reach = std::min(frame.GetWidth(), ScaleToDisplayX(100));
  int32_t dx = 0;
  if (frame.right - work.left < reach)
    dx = work.left + reach - frame.right;
  else if (work.right - frame.left < reach)
    dx = work.right - reach - frame.left;
  frame.Offset(dx, dy);
  SetFrame(frame);
}

void QVWindow::SetDecorationParts(uint32_t parts) {
  if (parts == m_decorationParts) return;
  m_decorationParts = parts;
  LayoutDecoration();
}

uint32_t QVWindow::OnEvent(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (QVDropTargetEventParameter::IsDropTargetEvent(id)) return m_root ? m_root->DispatchEvent(event) : 0;
  if (kKeyReleaseEvent == id) {
    // Key-ups for the keys the dispatchers saw down and nobody holds any more.
    SyncFrontKeys();
    return 1;
  }
  if (id != CommandQueryEvent.GetID() && id != CommandExecuteEvent.GetID()) return 0;
  QVCommandEventParameter command(event);
  const auto commandId = static_cast<int32_t>(command.GetCommandID());
  const bool answer = OkCommand == commandId || CancelCommand == commandId || YesCommand == commandId ||
                      NoCommand == commandId;
  if (id == CommandQueryEvent.GetID()) {
    // The frame buttons answer for themselves, enabled or not, as the style allows them.
    uint32_t flag = 0;
    if (WindowCloseCommand == commandId) flag = kStyleCloseButton;
    if (WindowMinimizeCommand == commandId) flag = kStyleMinimizeButton;
    if (WindowMaximizeCommand == commandId) flag = kStyleMaximizeButton;
    if (flag == 0 && !answer) return 0;
    if (answer || (GetStyleFlags() & flag)) {
      command.SetEnabled(1);
      command.WriteToEvent(event);
    }
    return 1;
  }
  if (WindowCloseCommand == commandId) {
    Close();
    return 1;
  }
  if (WindowMinimizeCommand == commandId) {
    SetShowRequest(NativeWindowIsMinimized(m_native) ? 1 : 2);
    return 1;
  }
  if (WindowMaximizeCommand == commandId) {
    SetShowRequest(NativeWindowIsMaximized(m_native) ? 1 : 3);
    return 1;
  }
  if (!answer || !IsInModalLoop()) return 0;
  EndModalLoop(commandId);
  return 1;
}

void QVWindow::SetValue(uint32_t key, QVAnyValue& value) { m_valueStore->GetStore().Set(key, value); }

const QVAnyValue& QVWindow::GetValue(uint32_t key) { return m_valueStore->GetStore().Find(key); }

void QVWindow::RemoveValue(uint32_t key) { m_valueStore->GetStore().Erase(key); }

// The window's section of a layout: its id, its title and its client rectangle in base
// pixels (the size scaled to the display and grown by the decoration, the top-left as it
// stands).
void QVWindow::LoadFromResource(QVResourceRecord& record,
                                const std::shared_ptr<QVResourceLookup>& resources) {
  if (!record.IsTypeName(QVString("QVWindow"))) return;
  const std::unique_ptr<QVResourceRecord> properties = record.OpenRecord(1);
  m_resourceId = static_cast<int32_t>(properties->ReadID(1));
  if (const uint32_t titleId = properties->ReadID(2); titleId != 0 && resources) {
    QVString title;
    resources->GetString(title, titleId);
    SetTitle(title);
  }
  SRect rect;
  properties->ReadRect(3, rect);
  if (rect.IsEmpty()) return;
  // The client area's size, scaled, gives the frame's; the place is taken as it stands.
  const SRect frame =
      FrameFromClient(SRect{0, 0, ScaleToDisplayX(rect.GetWidth()), ScaleToDisplayY(rect.GetHeight())});
  SetFrame(SRect{rect.left, rect.top, rect.left + frame.GetWidth(), rect.top + frame.GetHeight()});
}

// ---- Native window ----

void QVWindow::CreateNative(uint32_t level, uint32_t kind, uint32_t behaviour, const Pointer& owner) {
  if (m_native) return;
  const bool modal = kind == kKindDialog || kind == kKindPopup || kind == kKindModalPopup;
  if (modal) QVWindowRegistry::IncrementModalCounter();
  try {
    if (owner && !owner->m_native)
      owner->CreateNative(owner->GetLevel(), owner->GetKind(), owner->GetBehaviour(), nullptr);
    uint32_t flags = m_style.flags;
    if (flags & (kStyleSmallCaption | kStyleCaptionWithoutBar)) flags |= kStyleCaption;
    m_style.level = level;
    m_style.kind = kind;
    m_style.behaviour = behaviour;
    SNativeWindow* record = NativeWindowCreate(Callbacks(), level, flags, kind, behaviour,
                                               owner ? owner->m_native : nullptr, this);
    m_native = record;
    m_created = 1;
  } catch (...) {
    if (modal) QVWindowRegistry::DecrementModalCounter();
    throw;
  }
}

void QVWindow::EnsureNative() {
  if (m_native) return;
  if (m_style.kind == kKindDialog) return CreateNativeByMode(1, nullptr);
  CreateNative(m_style.level, m_style.kind, m_style.behaviour, nullptr);
}

void QVWindow::CreateNativeByMode(int32_t mode, const Pointer& owner) {
  if (m_native) return;
  switch (mode) {
    case 1: {
      // A dialog is owned by the innermost window of the front dialog when that one does
      // not lie in a lower band, and then joins its band.
      SNativeWindow* deepest = QVWindowRegistry::DeepestOwned(QVWindowRegistry::GetFrontModalDialog());
      QVWindow* ownerWindow = deepest ? FromNative(deepest) : nullptr;
      if (ownerWindow && deepest->level >= m_style.level)
        return CreateNative(deepest->level, kKindDialog, m_style.behaviour, ownerWindow->GetSharedThis());
      return CreateNative(m_style.level, kKindDialog, m_style.behaviour, nullptr);
    }
    case 2:
      if (owner) return CreateNative(owner->GetLevel(), kKindPopup, m_style.behaviour, owner);
      return;
    case 3:
      if (owner && owner->GetKind() == kKindModalPopup)
        return CreateNative(owner->GetLevel(), kKindModalPopup, m_style.behaviour, owner);
      return CreateNative(m_style.level, kKindModalPopup, m_style.behaviour, nullptr);
    default:
      return;
  }
}

QVWindow* QVWindow::FromNative(SNativeWindow* record) {
  return record ? static_cast<QVWindow*>(record->ownerObject) : nullptr;
}

uint32_t QVWindow::GetLevel() const { return m_native ? NativeWindowGetLevel(m_native) : m_style.level; }
uint32_t QVWindow::GetStyleFlags() const { return m_native ? NativeWindowGetFlags(m_native) : m_style.flags; }
uint32_t QVWindow::GetKind() const { return m_native ? NativeWindowGetType(m_native) : m_style.kind; }
uint32_t QVWindow::GetBehaviour() const {
  return m_native ? NativeWindowGetExtendedFlags(m_native) : m_style.behaviour;
}

// ---- Geometry and state ----

SRect QVWindow::GetFrame() const {
  if (!m_native) return m_frame;
  SRect frame;
  NativeWindowGetFrame(m_native, frame);
  return frame;
}

void QVWindow::SetFrame(const SRect& frame) {
  if (frame == GetFrame()) return;
  m_frame = frame;
  if (m_native) {
    NativeWindowSetFrame(m_native, frame);
    return;
  }
  const SRect client = GetNativeClientRect();
  LayoutViews(client.GetWidth(), client.GetHeight());
}

void QVWindow::MoveTo(const SPoint& topLeft) {
  const SRect frame = GetFrame();
  SetFrame(SRect{topLeft.x, topLeft.y, topLeft.x + frame.GetWidth(), topLeft.y + frame.GetHeight()});
}

SRect QVWindow::GetNativeClientRect() const {
  if (m_native) {
    SRect rect;
    NativeWindowGetClientRect(m_native, rect);
    return rect;
  }
  SRect client = m_frame;
  if (m_style.flags & kStyleNativeFrame)
    ClientFromFrameForFlags(client, m_frame, m_style.flags, m_style.kind);
  return SRect{0, 0, client.GetWidth(), client.GetHeight()};
}

SRect QVWindow::GetClientRect() const {
  const SRect client = ClientFromFrame(GetFrame());
  return SRect{0, 0, client.GetWidth(), client.GetHeight()};
}

SRect QVWindow::ClientFromFrame(const SRect& frame) const {
  SRect client = frame;
  if (GetStyleFlags() & kStyleNativeFrame) {
    ClientFromFrameForFlags(client, frame, GetStyleFlags(), GetKind());
  } else if (m_root && m_client) {
    const SRect root = m_root->GetBounds();
    const SRect inner = m_client->GetFrame();
    client = SRect{frame.left + inner.left - root.left, frame.top + inner.top - root.top,
                   frame.right - (root.right - inner.right), frame.bottom - (root.bottom - inner.bottom)};
  }
  return client;
}

SRect QVWindow::FrameFromClient(const SRect& client) const {
  SRect frame = client;
  if (GetStyleFlags() & kStyleNativeFrame) {
    FrameFromClientForFlags(frame, client, GetStyleFlags(), GetKind());
  } else if (m_root && m_client) {
    const SRect root = m_root->GetBounds();
    const SRect inner = m_client->GetFrame();
    frame = SRect{client.left - (inner.left - root.left), client.top - (inner.top - root.top),
                  client.right + root.right - inner.right, client.bottom + root.bottom - inner.bottom};
  }
  return frame;
}

void QVWindow::SetFrameFromClient(const SRect& client) { SetFrame(FrameFromClient(client)); }

SPoint QVWindow::ClientToScreen(const SPoint& point) const {
  SPoint out{point.x + m_frame.left, point.y + m_frame.top};
  if (m_native) NativeWindowClientToScreen(m_native, out.x, out.y, point.x, point.y);
  return out;
}

SPoint QVWindow::ScreenToClient(const SPoint& point) const {
  SPoint out{point.x - m_frame.left, point.y - m_frame.top};
  if (m_native) NativeWindowScreenToClient(m_native, out.x, out.y, point.x, point.y);
  return out;
}

SPointD QVWindow::ClientToScreen(const SPointD& point) const {
  SPointD out{point.x + m_frame.left, point.y + m_frame.top};
  if (m_native) NativeWindowClientToScreenD(m_native, out.x, out.y, point.x, point.y);
  return out;
}

SPointD QVWindow::ScreenToClient(const SPointD& point) const {
  SPointD out{point.x - m_frame.left, point.y - m_frame.top};
  if (m_native) NativeWindowScreenToClientD(m_native, out.x, out.y, point.x, point.y);
  return out;
}

SRect QVWindow::GetNormalFrame() const {
  SRect frame = GetFrame();
  if (IsRolledUp()) {
    frame.bottom = frame.top + m_rolledUpHeight;
  } else if (m_native && (IsMaximized() || IsMinimized())) {
    NativeWindowGetRestoredFrame(m_native, frame);
  }
  return frame;
}

void QVWindow::SetNormalFrame(const SRect& frame) {
  if (IsRolledUp()) {
    m_rolledUpHeight = frame.GetHeight();
  } else if (m_native && (IsMaximized() || IsMinimized())) {
    NativeWindowSetRestoredFrame(m_native, frame);
  } else {
    SetFrame(frame);
  }
}

void QVWindow::SetMaximizedFrame(const SRect& frame) {
  if (!m_native) m_maximizedFrame = frame;
}

void QVWindow::SetStoredSize(int32_t width, int32_t height) {
  m_minWidth = width;
  m_minHeight = height;
  if (m_native && HasSize(width, height)) NativeWindowSetMinTrackSize(m_native, width, height);
}

void QVWindow::SetMaximumSize(int32_t width, int32_t height) {
  m_maxWidth = width;
  m_maxHeight = height;
  if (m_native && HasSize(width, height)) NativeWindowSetMaxTrackSize(m_native, width, height);
}

void QVWindow::SetVisible(bool visible) {
  if (visible) EnsureNative();
  NativeWindowShow(m_native, visible ? 1 : 0);
  // A window created minimised or maximised returns to the frame it was given.
  if (!m_restoreFrame.IsEmpty()) {
    NativeWindowSetRestoredFrame(m_native, m_restoreFrame);
    m_restoreFrame = SRect{};
  }
}

bool QVWindow::IsVisible() const { return NativeWindowIsVisible(m_native); }

bool QVWindow::IsMinimized() const {
  if (!m_native || (GetBehaviour() & kBehaviourRollUp)) return m_showRequest == 2;
  return NativeWindowIsMinimized(m_native);
}

bool QVWindow::IsMaximized() const {
  return m_native ? NativeWindowIsMaximized(m_native) : m_showRequest == 3;
}

bool QVWindow::IsRolledUp() const {
  if (!m_native) return m_showRequest == 2 && (GetBehaviour() & kBehaviourRollUp);
  return m_rolledUp != 0;
}

void QVWindow::Minimize() {
  if (!m_native) {
    m_showRequest = 2;
    if (GetBehaviour() & kBehaviourRollUp) m_rolledUpHeight = m_frame.GetHeight();
    return;
  }
  if (GetBehaviour() & kBehaviourRollUp) {
    m_showRequest = 2;
    return SetRolledUp(true);
  }
  SetShowRequest(2);
}

void QVWindow::Maximize() {
  SetShowRequest(3);
  if (!m_native && m_maximizedFrame.left < m_maximizedFrame.right &&
      m_maximizedFrame.top < m_maximizedFrame.bottom)
    SetFrame(m_maximizedFrame);
}

void QVWindow::Restore() {
  if (m_rolledUp) {
    m_showRequest = 1;
    return SetRolledUp(false);
  }
  SetShowRequest(1);
}

// Collapsed, only the title bar and its edges remain, and both size limits carry that
// height: the window can be sized horizontally only.
void QVWindow::SetRolledUp(bool rolledUp) {
  if ((m_rolledUp != 0) == rolledUp) return;
  if (!m_native) {
    m_rolledUp = rolledUp ? 1 : 0;
    return;
  }
  const SRect frame = GetFrame();
  m_rolledUp = rolledUp ? 1 : 0;
  if (rolledUp) {
    m_rolledUpHeight = frame.GetHeight();
    const int32_t collapsed =
        (m_edges[1] ? m_edgeHeight : 0) + m_titleBarHeight + (m_edges[3] ? m_edgeHeight : 0);
    NativeWindowSetMinTrackSize(m_native, m_minWidth, collapsed);
    NativeWindowSetMaxTrackSize(m_native, m_maxWidth, collapsed);
    NativeWindowSetFrame(m_native, SRect{frame.left, frame.top, frame.right, frame.top + collapsed});
  } else {
    if (HasSize(m_maxWidth, m_maxHeight)) NativeWindowSetMaxTrackSize(m_native, m_maxWidth, m_maxHeight);
    NativeWindowSetFrame(m_native, SRect{frame.left, frame.top, frame.right, frame.top + m_rolledUpHeight});
    if (HasSize(m_minWidth, m_minHeight)) NativeWindowSetMinTrackSize(m_native, m_minWidth, m_minHeight);
  }
  LayoutDecoration();
}

void QVWindow::SetShowRequest(int32_t request) {
  m_showRequest = request;
  if (!m_native) return;
  // The window's own change passes its system-command filter.
  m_ownShowChange = 1;
  if (request == 2) NativeWindowMinimize(m_native);
  if (request == 3) NativeWindowMaximize(m_native);
  if (request == 1) NativeWindowRestore(m_native);
  m_ownShowChange = 0;
}

int32_t QVWindow::RunModalLoop() { return NativeWindowRunModalLoop(m_native); }

void QVWindow::EndModalLoop(int32_t value) { NativeWindowEndModalLoop(m_native, value); }

bool QVWindow::IsInModalLoop() const { return NativeWindowIsInModalLoop(m_native); }

void QVWindow::Close() { NativeWindowClose(m_native); }

namespace {

QVString& ApplicationName() {
  static QVString name;
  return name;
}

}  // namespace

void QVWindow::SetApplicationName(const QVString& name) { ApplicationName() = name; }

void QVWindow::SetTitle(const QVString& title) {
  const bool changed = !(title == m_title);
  m_title = title;
  if (changed) NativeWindowSetTitle(m_native, title);
  ShowCaption();
  QVEvent event(kWindowTitleChangedEvent.GetID());
  SendEvent(event);
}

// The application and main-frame windows name the product beside their title.
void QVWindow::ShowCaption() {
  if (!m_titleBar) return;
  const uint32_t kind = GetKind();
  if (kind != kKindApplication && kind != kWindowTypeMainFrame) return m_titleBar->SetCaption(m_title);
  if (m_title.GetLength() == 0) return m_titleBar->SetCaption(ApplicationName());
  QVString caption = m_title;
  if (ApplicationName().GetLength() != 0) {
    caption.Append(QVString(" - "));
    caption.Append(ApplicationName());
  }
  m_titleBar->SetCaption(caption);
}

void QVWindow::SetSecondText(const QVString& text) {
  m_secondText = text;
  NativeWindowSetSecondText(m_native, text);
}

// The native layer has no constant-alpha operation yet: the value is kept for painting and
// for the native record once it can take it.
void QVWindow::SetOpacity(uint8_t opacity) {
  if (GetStyleFlags() & kStyleLayered) return;
  m_opacity = opacity;
}

void QVWindow::SetMouseTransparent(int32_t value) {
  m_mouseTransparent = value;
  NativeWindowSetMouseTransparent(m_native, value);
}

void QVWindow::SetCursor(const std::shared_ptr<QVCursor>& cursor) {
  m_cursor = cursor;
  // Without a cursor table (a process that loaded no resources) the system's arrow stands in.
  if (!m_cursor && QVCursorTable::Exists()) m_cursor = GetCursorByID(kStandardArrowCursor);
  NativeWindowSetCursor(m_native, QVWindowCursorService::NativeOf(m_cursor.get()));
}

void QVWindow::RefreshCursor(const SRect& rect) { NativeWindowRefreshCursor(m_native, rect); }

int32_t QVWindow::CaptureMouse() {
  if (!m_native) {
    m_pendingCapture = 1;
    return 0;
  }
  if (!NativeWindowSetCapture(m_native)) return 0;
  RaiseCaptureCount();
  return 1;
}

void QVWindow::RaiseCaptureCount() {
  if (m_captureCount++ == 0) {
    SetBusy(true);
    m_busyHeld = 1;
  }
}

void QVWindow::LowerCaptureCount() {
  if (m_captureCount > 0 && --m_captureCount == 0 && m_busyHeld) {
    m_busyHeld = 0;
    SetBusy(false);
  }
}

void QVWindow::ReleaseMouse() {
  if (!m_native) {
    m_pendingCapture = 0;
    return;
  }
  NativeWindowReleaseCapture(m_native);
}

int32_t QVWindow::SetFocus() {
  if (!m_native) {
    m_pendingFocus = 1;
    return 0;
  }
  return NativeWindowSetFocus(m_native);
}

uint32_t QVWindow::GetModifierKeys() const {
  const auto down = [this](int32_t left, int32_t right) {
    return NativeWindowIsKeyDown(m_native, left) || NativeWindowIsKeyDown(m_native, right);
  };
  return (down(103, 104) ? 1u : 0u) | (down(101, 102) ? 2u : 0u) | (down(105, 106) ? 4u : 0u);
}

void QVWindow::SetActiveLook(bool active) {
  if ((m_activeLook != 0) == active) return;
  m_activeLook = active ? 1 : 0;
  if (m_root) InvalidateRect(m_root->GetBounds());
}

int32_t QVWindow::StartTimer(const QVTimeSecond& period) {
  m_viewTimerOn = 1;
  return NativeWindowSetTimer(m_native, static_cast<double>(period.GetNanoseconds()) / 1e9);
}

void QVWindow::StopTimer() {
  m_viewTimerOn = 0;
  if (!m_timerCallback) NativeWindowKillTimer(m_native);
}

bool QVWindow::IsTimerRunning() const { return m_viewTimerOn && NativeWindowIsTimerRunning(m_native); }

void QVWindow::SetKeyboardCue(bool cue) {
  if ((m_keyboardCue != 0) == cue) return;
  m_keyboardCue = cue ? 1 : 0;
  if (m_root) InvalidateRect(m_root->GetBounds());
}

void QVWindow::AddView(const std::shared_ptr<QVView>& view) {
  if (m_client) m_client->AddChild(view);
}

std::shared_ptr<QVView> QVWindow::FindView(int32_t id) const {
  return m_client ? m_client->FindView(id) : nullptr;
}

std::vector<std::shared_ptr<QVView>> QVWindow::GetClientChildren() const {
  return m_client ? m_client->GetChildren() : std::vector<std::shared_ptr<QVView>>{};
}

void QVWindow::SetContentView(const std::shared_ptr<QVView>& view) {
  if (!view || !m_root || !m_client) return;
  const SRect frame = GetFrame();
  const SRect viewFrame = view->GetFrame();
  const SRect sized = FrameFromClient(SRect{0, 0, viewFrame.GetWidth(), viewFrame.GetHeight()});
  SetFrame(SRect{frame.left, frame.top, frame.left + sized.GetWidth(), frame.top + sized.GetHeight()});
  view->Move(SRect{0, 0, viewFrame.GetWidth(), viewFrame.GetHeight()});
  AddView(view);
}

void QVWindow::BindView(const std::shared_ptr<QVView>& view) {
  if (!m_native && view) view->BindWindow(GetSharedThis());
}

// ---- Painting and events ----

void QVWindow::InvalidateRect(const SRect& rect) {
  if (rect.IsEmpty() || !m_root || (m_created && !m_native)) return;
  SRect area = rect;
  area.Intersect(m_root->GetBounds());
  if (area.IsEmpty()) return;
  const auto covers = [](const SRect& outer, const SRect& inner) {
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
           outer.bottom >= inner.bottom;
  };
  if (std::any_of(m_invalid.begin(), m_invalid.end(),
                  [&](const SRect& listed) { return covers(listed, area); })) {
    NativeWindowInvalidateRect(m_native, area);
    return;
  }
  std::erase_if(m_invalid, [&](const SRect& listed) { return covers(area, listed); });
  m_invalid.push_back(area);
  NativeWindowInvalidateRect(m_native, area);
}

void QVWindow::UpdateNow() {
  if (!m_invalid.empty()) NativeWindowUpdate(m_native);
}

uint32_t QVWindow::SendEvent(QVEvent& event) {
  if (m_eventSender->IsConnected()) {
    const uint32_t key = EventViewKey.GetID();
    QVAnyValue saved = event.GetParameters().Find(key);
    event.SetValue(key, std::static_pointer_cast<QVWindowInterface>(GetSharedThis()));
    const uint32_t handled = m_eventSender->Send(event);
    if (!saved.HasValue())
      event.EraseValue(key);
    else
      event.GetParameters().Set(key, saved);
    if (handled) return 1;
  }
  return OnEvent(event);
}

void QVWindow::PostEvent(const QVEvent& event) {
  QVEventPool& pool = QVEventPool::GetInstance();
  const SPooledEvent pooled = pool.PutPooledEvent(event);
  if (pooled.key == 0) return;
  // Listed before it is posted, so that a delivery (on another thread) always finds it.
  {
    SpinLockGuard lock(m_postedLock);
    m_posted.push_back(pooled.key);
  }
  if (NativeWindowPostCall(m_native, pooled.key)) return;
  {
    SpinLockGuard lock(m_postedLock);
    std::erase(m_posted, pooled.key);
  }
  pool.TakePooledEvent(pooled.key);
}

void QVWindow::DropPostedEvents() {
  std::deque<uint64_t> keys;
  {
    SpinLockGuard lock(m_postedLock);
    keys.swap(m_posted);
  }
  if (keys.empty()) return;
  // Taken out of the pool, a key still on its way finds nothing when it arrives.
  for (const uint64_t key : keys) QVEventPool::GetInstance().TakePooledEvent(key);
}

}  // namespace Quivane
