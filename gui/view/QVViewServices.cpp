// The window services a QVView keeps while it is not attached and hands to the root view
// when it is: timers, tool tips, boards, cursor, focus and capture.
#include "appcore/QVEvent.h"
#include "gui/view/QVCursorTable.h"
#include "gui/view/QVView.h"

namespace Quivane {

void QVView::AttachToRoot(const Pointer& root) {
  if (IsAttached() || !root) return;
  const Pointer self = SharedFromThis();
  if (root != self && !root->IsAttached()) return;
  m_attached = 1;
  for (const auto& [id, interval] : m_timers) root->StartRootTimer(self, id, interval);
  if (m_toolTipRegistered != 0) {
    SRect visible;
    GetVisibleRect(visible);
    root->AddToolTipRect(self, kToolTipWhole, 0, visible);
  }
  for (const auto& [key, region] : m_toolTipRegions)
    root->AddToolTipRect(self, kToolTipRegion, key, region.visiblePart);
  if (m_boardKind != 1 || m_boardModuleKey != 0) CreateBoard(root);
  if (!m_pendingRegion.IsEmpty()) HandRegionToRoot(root);
  QVEvent attached(kAttachedEvent.GetID());
  DispatchEvent(attached);
  for (const Pointer& child : ViewList(*m_children)) child->AttachToRoot(root);
}

void QVView::DetachFromRoot(const Pointer& root) {
  if (!IsAttached()) return;
  const Pointer self = SharedFromThis();
  m_attached = 0;
  if (root) {
    for (const auto& [id, interval] : m_timers) root->StopRootTimer(self, id);
    if (m_toolTipRegistered != 0) root->RemoveToolTipRect(self, kToolTipWhole, 0);
    for (const auto& [key, region] : m_toolTipRegions) root->RemoveToolTipRect(self, kToolTipRegion, key);
  }
  DestroyBoard(root);
  QVEvent detached(kDetachedEvent.GetID());
  DispatchEvent(detached);
  for (const Pointer& child : ViewList(*m_children)) child->DetachFromRoot(root);
}

int32_t QVView::SetTimer(uint32_t timerId, const QVTimeSecond& interval) {
  if (IsAttached()) {
    const Pointer root = GetRootView();
    if (!root || root->StartRootTimer(SharedFromThis(), timerId, interval) == 0) return 0;
  }
  m_timers[timerId] = interval;
  return 1;
}

void QVView::KillTimer(uint32_t timerId) {
  if (m_timers.erase(timerId) == 0) return;
  const Pointer root = GetRootView();
  if (IsAttached() && root) root->StopRootTimer(SharedFromThis(), timerId);
}

void QVView::CreateBoard(const Pointer& root) {
  if (!root) return;
  if (m_boardId == 0) m_boardId = root->CreateNativeChild(m_boardModuleKey);
  root->MoveNativeChild(m_boardId, RectToRoot(GetBounds()));
  root->ShowNativeChild(m_boardId, IsShownInTree() ? 1 : 0);
  root->EnableNativeChild(m_boardId, IsEnabledInTree() ? 1 : 0);
}

void QVView::DestroyBoard(const Pointer& root) {
  if (!root || m_boardId == 0) return;
  root->DestroyNativeChild(m_boardId);
  m_boardId = 0;
}

void QVView::SetToolTipText(const QVString& text) {
  m_toolTipText = text;
  if (text.GetLength() == 0) {
    UnregisterToolTip();
  } else {
    RegisterToolTip();
  }
}

int32_t QVView::RegisterToolTip() {
  if (IsAttached()) {
    const Pointer root = GetRootView();
    if (!root) return 0;
    SRect visible;
    GetVisibleRect(visible);
    if (!visible.IsEmpty()) {
      if (root->AddToolTipRect(SharedFromThis(), kToolTipWhole, 0, visible) == 0) return 0;
    } else if (m_toolTipRegistered != 0) {
      root->RemoveToolTipRect(SharedFromThis(), kToolTipWhole, 0);
    }
  }
  m_toolTipRegistered = 1;
  return 1;
}

void QVView::UnregisterToolTip() {
  if (m_toolTipRegistered == 0) return;
  m_toolTipRegistered = 0;
  const Pointer root = GetRootView();
  if (IsAttached() && root) root->RemoveToolTipRect(SharedFromThis(), kToolTipWhole, 0);
}

void QVView::RefreshToolTips() {
  if (!IsAttached()) return;
  if (m_toolTipRegistered != 0) RegisterToolTip();
  const Pointer root = GetRootView();
  if (root) {
    for (const auto& [key, region] : m_toolTipRegions) {
      root->AddToolTipRect(SharedFromThis(), kToolTipRegion, key, region.visiblePart);
    }
  }
  for (const Pointer& child : ViewList(*m_children)) child->RefreshToolTips();
}

void QVView::TrimToolTipRegions() {
  SRect visible;
  GetVisibleRect(visible);
  for (auto& [key, region] : m_toolTipRegions) {
    region.visiblePart = region.rect;
    region.visiblePart.Intersect(visible);
  }
}

int32_t QVView::SetToolTipRect(int32_t key, const SRect& rect) {
  if (key == 0) return 0;
  SRect visible;
  GetVisibleRect(visible);
  if (visible.Intersect(rect) == 0) {
    RemoveToolTipRegion(key);
    return 0;
  }
  const Pointer root = GetRootView();
  if (IsAttached() && (!root || root->AddToolTipRect(SharedFromThis(), kToolTipRegion, key, visible) == 0))
    return 0;
  SToolTipRegion& region = m_toolTipRegions[key];
  region.rect = rect;
  region.visiblePart = visible;
  return 1;
}

int32_t QVView::SetToolTipRegion(int32_t key, const SRect& rect, const QVString& text) {
  if (key == 0) return 0;
  SRect visible;
  GetVisibleRect(visible);
  if (visible.Intersect(rect) == 0 || text.GetLength() == 0) {
    RemoveToolTipRegion(key);
    return 1;
  }
  m_toolTipRegions[key] = SToolTipRegion{rect, visible, std::make_shared<QVString>(text)};
  const Pointer root = GetRootView();
  if (!IsAttached()) return 1;
  return root ? root->AddToolTipRect(SharedFromThis(), kToolTipRegion, key, visible) : 0;
}

void QVView::RemoveToolTipRegion(int32_t key) {
  const auto found = m_toolTipRegions.find(key);
  if (key == 0 || found == m_toolTipRegions.end()) return;
  const Pointer root = GetRootView();
  if (IsAttached() && root) root->RemoveToolTipRect(SharedFromThis(), kToolTipRegion, key);
  m_toolTipRegions.erase(found);
}

void QVView::ClearToolTipRegions() {
  const Pointer root = GetRootView();
  if (IsAttached() && root) {
    for (const auto& [key, region] : m_toolTipRegions)
      root->RemoveToolTipRect(SharedFromThis(), kToolTipRegion, key);
  }
  m_toolTipRegions.clear();
}

SRect QVView::GetToolTipRegionVisiblePart(int32_t key) const {
  const auto found = m_toolTipRegions.find(key);
  return found == m_toolTipRegions.end() ? SRect{} : found->second.visiblePart;
}

void QVView::SetCursor(const std::shared_ptr<QVCursor>& cursor) {
  m_cursor = cursor;
  if (const Pointer root = GetRootView()) root->RefreshCursor(SharedFromThis());
}

std::shared_ptr<QVCursor> QVView::GetCursor() {
  if (CanReceiveInput() != 0) return m_cursor;
  return GetCursorByID(kStandardArrowCursor);
}

std::shared_ptr<QVCursor> QVView::GetCursorAt(const SPoint& point) {
  const Pointer hit = HitTestView(point);
  return hit ? hit->GetCursor() : GetCursorByID(kStandardArrowCursor);
}

QVView::Pointer QVView::GetFocusView() {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return nullptr;
  const Pointer focus = root->GetFocusView();
  for (Pointer view = focus; view; view = view->GetParent()) {
    if (view.get() == this) return focus;
  }
  return nullptr;
}

bool QVView::HasFocus() const {
  const Pointer focus = const_cast<QVView*>(this)->GetFocusView();
  return focus.get() == this;
}

void QVView::FocusIfAcceptsKeys() {
  if (AcceptsKeyInTree(7)) SetFocus();
}

int32_t QVView::SetFocus() {
  const Pointer root = GetRootView();
  return root ? root->SetKeyFocus(SharedFromThis()) : 0;
}

int32_t QVView::SetCapture() {
  const Pointer root = GetRootView();
  return root ? root->CaptureMouse(SharedFromThis()) : 0;
}

void QVView::ReleaseCapture() {
  if (const Pointer root = GetRootView()) root->ReleaseMouse(SharedFromThis());
}

int32_t QVView::GetMousePosition(SPoint& out) const {
  const Pointer root = GetRootView();
  SPoint inRoot;
  if (!root || root->GetRootMousePosition(inRoot) == 0) {
    out = SPoint{-1, -1};
    return 0;
  }
  out = PointFromRoot(inRoot);
  return 1;
}

int32_t QVView::IsKeyDown(int32_t key) const {
  const Pointer root = GetRootView();
  return root ? (root->GetRootKeyState(key) & 1) : 0;
}

void QVView::UpdateWindowNow() {
  if (const Pointer root = GetRootView()) root->UpdateNow();
}

void QVView::CancelInputMethodComposition() {
  if (const Pointer root = GetRootView()) root->CancelRootComposition(SharedFromThis());
}

void QVView::CompleteInputMethodComposition() {
  if (const Pointer root = GetRootView()) root->CompleteRootComposition(SharedFromThis());
}

void QVView::ResetInputMethod() {
  if (const Pointer root = GetRootView()) root->ResetRootInputMethod(SharedFromThis());
}

void QVView::OpenInputMethod() {
  if (const Pointer root = GetRootView()) root->SetRootInputMethodOpen(SharedFromThis(), 1);
}

void QVView::CloseInputMethod() {
  if (const Pointer root = GetRootView()) root->SetRootInputMethodOpen(SharedFromThis(), 0);
}

int32_t QVView::IsInputMethodOpen() const {
  const Pointer root = GetRootView();
  return root ? root->GetRootInputMethodOpen(SharedFromThis()) : 0;
}

void QVView::RestoreInputMethodMode() {
  if (const Pointer root = GetRootView()) root->RestoreRootInputMethodMode(SharedFromThis());
}

void QVView::SetRegion(const SRect& bounds, const std::vector<SRect>& rects) {
  m_pendingRegion = SPendingRegion{bounds, std::make_shared<const std::vector<SRect>>(rects)};
  if (IsAttached()) HandRegionToRoot(GetRootView());
}

void QVView::HandRegionToRoot(const Pointer& root) {
  if (!root) return;
  std::vector<SRect> inRoot;
  if (m_pendingRegion.rects) {
    for (const SRect& rect : *m_pendingRegion.rects) inRoot.push_back(RectToRoot(rect));
  }
  const SRect bounds = RectToRoot(m_pendingRegion.bounds);
  m_pendingRegion = SPendingRegion{};
  root->SetWindowRegion(bounds, inRoot);
}

}  // namespace Quivane
