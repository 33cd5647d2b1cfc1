#include "gui/view/QVView.h"

#include <algorithm>

#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/records/QVResourceLookup.h"
#include "appcore/records/QVResourceRecord.h"
#include "foundation/QVException.h"

namespace Quivane {

const QVNamedIdentifier kCommandEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kCommandIdKey(nullptr, nullptr, 0);
const QVNamedIdentifier kTargetViewKey(nullptr, nullptr, 0);
const QVNamedIdentifier kNoBubbleKey(nullptr, nullptr, 0);
const QVNamedIdentifier kChildAddedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kAddedChildKey(nullptr, nullptr, 0);
const QVNamedIdentifier kChildRemovedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kRemovedChildKey(nullptr, nullptr, 0);
const QVNamedIdentifier kRepaintEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kAttachedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kDetachedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kFrameChangedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kSizeHintRequestEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kInputMethodInfoEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kFocusChangedEvent(nullptr, nullptr, 0);
const QVNamedIdentifier kColoursChangedEvent(nullptr, nullptr, 0);

namespace {

SRect Moved(SRect rect, const SPoint& by) {
  rect.Offset(by.x, by.y);
  return rect;
}

SPoint TopLeft(const SRect& rect) { return SPoint{rect.left, rect.top}; }

}  // namespace

QVView::QVView()
    : m_valueStore(std::make_shared<QVVault>()),
      m_eventSender(std::make_shared<QVEventSender>(this, &QVView::DispatchEvent)),
      m_commandDispatcher(1, 0, 0),
      m_queryDispatcher(1, 0, 0) {
  // Every access to the store, whoever makes it, goes through the view's own slots so
  // that a subclass can react to its keys.
  m_valueStore->SetHooks([this](uint32_t key, QVAnyValue& value) { SetValue(key, value); },
                         [this](uint32_t key) -> const QVAnyValue& { return GetValue(key); },
                         [this](uint32_t key) { RemoveValue(key); });
}

QVView::~QVView() = default;

QVView::Pointer QVView::Create() { return MakeShared<QVView>(); }

void QVView::InitShared(const Pointer& view) {
  if (!view || !view->m_self.expired()) ThrowQVException(1);
  view->m_self = view;
  view->OnCreated();
}

QVView::Pointer QVView::GetRootView() const {
  Pointer view = SharedFromThis();
  if (!view) return nullptr;
  while (Pointer parent = view->GetParent()) view = parent;
  return view;
}

QVView::Pointer QVView::RootForRequests() const { return GetRootView(); }

void QVView::AddChild(const Pointer& child) {
  const Pointer self = SharedFromThis();
  if (!child || !self) return;
  EditChildren().push_back(child);
  // Leaves an earlier parent, or an earlier place under this view: the first entry equal
  // to the child goes, which is the older one when the child was here before.
  child->RemoveFromParent();
  child->m_parent = self;
  child->m_parentView = this;
  if (IsAttached()) {
    child->AttachToRoot(GetRootView());
    child->Invalidate();
  }
  QVEvent added(kChildAddedEvent.GetID());
  added.SetValue(RecordKey(kAddedChildKey), child);
  DispatchEvent(added);
}

QVView::ViewList& QVView::EditChildren() {
  if (m_children.use_count() > 1) m_children = std::make_shared<ViewList>(*m_children);
  return *m_children;
}

void QVView::RemoveFromParent() {
  const Pointer parent = GetParent();
  if (!parent) return;
  const Pointer self = SharedFromThis();
  if (IsAttached()) {
    Invalidate();
    DetachFromRoot(GetRootView());
  }
  m_parent.reset();
  m_parentView = nullptr;
  auto& siblings = parent->EditChildren();
  const auto found = std::find_if(siblings.begin(), siblings.end(),
                                  [this](const Pointer& child) { return child.get() == this; });
  if (found != siblings.end()) siblings.erase(found);
  QVEvent removed(kChildRemovedEvent.GetID());
  removed.SetValue(RecordKey(kRemovedChildKey), self);
  parent->DispatchEvent(removed);
}

void QVView::GetDescendants(ViewList& out) const {
  for (const Pointer& child : *m_children) {
    out.push_back(child);
    child->GetDescendants(out);
  }
}

void QVView::GetWindowViews(ViewList& out) const {
  out.clear();
  const Pointer root = GetRootView();
  if (!root) return;
  out.push_back(root);
  root->GetDescendants(out);
}

int32_t QVView::AllocateViewId() const {
  constexpr int64_t kLastId = 2147483646;
  ViewList views;
  GetWindowViews(views);
  std::vector<int32_t> used;
  used.reserve(views.size());
  for (const Pointer& view : views) used.push_back(view->m_id);
  std::sort(used.begin(), used.end());
  int64_t candidate = 1;
  for (const int32_t id : used) {
    if (id > candidate) break;
    if (id == candidate) ++candidate;
  }
  return candidate <= kLastId ? static_cast<int32_t>(candidate) : 0;
}

QVView::Pointer QVView::FindView(int32_t id) const {
  if (id == 0) return nullptr;
  if (m_id == id) return SharedFromThis();
  for (const Pointer& child : *m_children) {
    if (Pointer found = child->FindView(id)) return found;
  }
  return nullptr;
}

QVView::Pointer QVView::FindViewByBoardID(uint32_t boardId) const {
  if (boardId == 0) return nullptr;
  if (m_boardId == boardId) return SharedFromThis();
  for (const Pointer& child : *m_children) {
    if (Pointer found = child->FindViewByBoardID(boardId)) return found;
  }
  return nullptr;
}

QVView::Pointer QVView::HitTestView(const SPoint& point) {
  int32_t part = 0;
  if (!IsShown() || HitTest(point, part) == 0) return nullptr;
  if (m_hitTestChildren != 0) {
    for (auto child = m_children->rbegin(); child != m_children->rend(); ++child) {
      const SPoint local{point.x - (*child)->m_frame.left, point.y - (*child)->m_frame.top};
      if (Pointer hit = (*child)->HitTestView(local)) return hit;
    }
  }
  return SharedFromThis();
}

SRect QVView::GetBounds() const { return SRect{0, 0, m_frame.GetWidth(), m_frame.GetHeight()}; }

void QVView::MoveScaled(const SRect& baseRect) {
  Move(SRect{ScaleToDisplayX(baseRect.left), ScaleToDisplayY(baseRect.top), ScaleToDisplayX(baseRect.right),
             ScaleToDisplayY(baseRect.bottom)});
}

bool QVView::PointToParent(SPoint& out, const SPoint& point) const {
  if (!GetParent()) return false;
  out = SPoint{point.x + m_frame.left, point.y + m_frame.top};
  return true;
}

bool QVView::PointFromParent(SPoint& out, const SPoint& point) const {
  if (!GetParent()) return false;
  out = SPoint{point.x - m_frame.left, point.y - m_frame.top};
  return true;
}

bool QVView::RectToParent(SRect& out, const SRect& rect) const {
  if (!GetParent()) return false;
  out = Moved(rect, TopLeft(m_frame));
  return true;
}

bool QVView::RectFromParent(SRect& out, const SRect& rect) const {
  if (!GetParent()) return false;
  out = Moved(rect, SPoint{-m_frame.left, -m_frame.top});
  return true;
}

bool QVView::PointToParentD(SPointD& out, const SPointD& point) const {
  if (!GetParent()) return false;
  out = SPointD{point.x + m_frame.left, point.y + m_frame.top};
  return true;
}

bool QVView::PointFromParentD(SPointD& out, const SPointD& point) const {
  if (!GetParent()) return false;
  out = SPointD{point.x - m_frame.left, point.y - m_frame.top};
  return true;
}

SPoint QVView::PointToRoot(const SPoint& point) const {
  const SRect moved = RectToRoot(SRect{point.x, point.y, point.x, point.y});
  return TopLeft(moved);
}

SPoint QVView::PointFromRoot(const SPoint& point) const {
  const SRect moved = RectFromRoot(SRect{point.x, point.y, point.x, point.y});
  return TopLeft(moved);
}

SRect QVView::RectToRoot(const SRect& rect) const {
  SRect out = rect;
  for (const QVView* view = this; view->LiveParent(); view = view->LiveParent())
    out.Offset(view->m_frame.left, view->m_frame.top);
  return out;
}

SRect QVView::RectFromRoot(const SRect& rect) const {
  SRect out = rect;
  for (const QVView* view = this; view->LiveParent(); view = view->LiveParent())
    out.Offset(-view->m_frame.left, -view->m_frame.top);
  return out;
}

SPointD QVView::PointToRootD(const SPointD& point) const {
  const SPoint offset = PointToRoot(SPoint{});
  return SPointD{point.x + offset.x, point.y + offset.y};
}

SPointD QVView::PointFromRootD(const SPointD& point) const {
  const SPoint offset = PointToRoot(SPoint{});
  return SPointD{point.x - offset.x, point.y - offset.y};
}

SPoint QVView::ViewToScreen(SPoint point) const {
  SPoint out = point;
  const_cast<QVView*>(this)->PointToScreen(out, point);
  return out;
}

SPoint QVView::ScreenToView(SPoint point) const {
  SPoint out = point;
  const_cast<QVView*>(this)->PointFromScreen(out, point);
  return out;
}

int32_t QVView::PointToScreen(SPoint& out, const SPoint& point) {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  return root->PointToScreen(out, PointToRoot(point));
}

int32_t QVView::RectToScreen(SRect& out, const SRect& rect) {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  return root->RectToScreen(out, RectToRoot(rect));
}

int32_t QVView::PointFromScreen(SPoint& out, const SPoint& point) {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  SPoint inRoot;
  if (root->PointFromScreen(inRoot, point) == 0) return 0;
  out = PointFromRoot(inRoot);
  return 1;
}

int32_t QVView::RectFromScreen(SRect& out, const SRect& rect) {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  SRect inRoot;
  if (root->RectFromScreen(inRoot, rect) == 0) return 0;
  out = RectFromRoot(inRoot);
  return 1;
}

int32_t QVView::PointToScreenD(SPointD& out, const SPointD& point) {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  return root->PointToScreenD(out, PointToRootD(point));
}

int32_t QVView::PointFromScreenD(SPointD& out, const SPointD& point) {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  SPointD inRoot;
  if (root->PointFromScreenD(inRoot, point) == 0) return 0;
  out = PointFromRootD(inRoot);
  return 1;
}

bool QVView::GetPreferredSizeCached() {
  if (!m_sizeHints.valid) ComputeSizeHints();
  return m_sizeHints.hasPreferred;
}

SSize QVView::GetPreferredSize() { return GetPreferredSizeCached() ? m_sizeHints.preferred : SSize{}; }

void QVView::SetPreferredSize(const SSize& size) { m_sizeHints = SSizeHints{true, true, size}; }

int32_t QVView::GetInputMethodCaret(SPoint& out) {
  if (!m_inputMethodInfo.valid) QueryInputMethodInfo();
  if (!m_inputMethodInfo.valid || !m_inputMethodInfo.hasCaret) return 0;
  out = m_inputMethodInfo.caret;
  return 1;
}

void QVView::SetInputMethodCaret(const SPoint& caret) {
  m_inputMethodInfo = SInputMethodInfo{true, true, caret};
}

bool QVView::IsShownInTree() const {
  if (m_self.expired()) return false;
  for (const QVView* view = this; view; view = view->LiveParent()) {
    if (!view->IsShown()) return false;
  }
  return true;
}

bool QVView::IsEnabledInTree() const {
  if (m_self.expired()) return false;
  for (const QVView* view = this; view; view = view->LiveParent()) {
    if (!view->IsEnabled()) return false;
  }
  return true;
}

void QVView::SetBoardRequest(int32_t boardKind, int32_t moduleKey) {
  m_boardKind = boardKind;
  m_boardModuleKey = moduleKey;
}

void QVView::Invalidate() { InvalidateRect(GetBounds()); }

void QVView::InvalidateRect(const SRect& rect) {
  SRect visible;
  GetVisibleRect(visible);
  SRect area = rect;
  if (area.Intersect(visible) == 0) return;
  const Pointer root = GetRootView();
  if (root) root->InvalidateRootRect(RectToRoot(area));
}

void QVView::InvalidateShared(const Pointer& view) {
  if (view) view->Invalidate();
}

void QVView::GetVisibleRect(SRect& out) {
  out = SRect{};
  if (!IsShownInTree()) return;
  SRect visible = GetBounds();
  if (const Pointer parent = GetParent()) {
    SRect parentVisible;
    parent->GetVisibleRect(parentVisible);
    parentVisible.Offset(-m_frame.left, -m_frame.top);
    visible.Intersect(parentVisible);
  }
  out = visible;
}

void QVView::Move(const SRect& frame) {
  if (m_boardId != 0) {
    const Pointer root = GetRootView();
    const Pointer parent = GetParent();
    if (root && parent) root->MoveNativeChild(m_boardId, parent->RectToRoot(frame));
  }
  if (frame == m_frame) return;
  Invalidate();
  const int32_t dw = frame.GetWidth() - m_frame.GetWidth();
  const int32_t dh = frame.GetHeight() - m_frame.GetHeight();
  m_frame = frame;
  if (dw != 0 || dh != 0) {
    for (const Pointer& child : ViewList(*m_children)) {
      const uint32_t flags = child->m_autoResize;
      if ((flags & (kResizeRight | kResizeBottom)) == 0) continue;
      SRect r = child->m_frame;
      if ((flags & kResizeRight) != 0) {
        if ((flags & kResizeLeft) == 0) r.left += dw;
        r.right += dw;
      }
      if ((flags & kResizeBottom) != 0) {
        if ((flags & kResizeTop) == 0) r.top += dh;
        r.bottom += dh;
      }
      child->Move(r);
    }
  }
  TrimToolTipRegions();
  Invalidate();
  OnFrameChanged();
  RefreshToolTips();
}

int32_t QVView::GetRequiredSize(SSize& out) {
  int32_t answers = 0;
  SSize size;
  const QVView* answering = nullptr;
  for (const Pointer& child : *m_children) {
    SSize childSize;
    if (child->GetRequiredSize(childSize) != 0) {
      ++answers;
      size = childSize;
      answering = child.get();
    }
  }
  if (answers != 1) return 0;
  out = SSize{m_frame.GetWidth() + size.width - answering->m_frame.GetWidth(),
              m_frame.GetHeight() + size.height - answering->m_frame.GetHeight()};
  return 1;
}

int32_t QVView::IsInActiveWindow() {
  const Pointer root = GetRootView();
  if (!GetParent() || !root) return 0;
  return root->IsInActiveWindow();
}

void QVView::SetShown(int32_t shown) {
  const bool unchanged = (shown != 0) == (m_shown != 0);
  if (shown != 0) m_shown = shown;
  const Pointer root = GetRootView();
  if (m_boardId != 0 && root) root->ShowNativeChild(m_boardId, IsShownInTree() ? 1 : 0);
  if (unchanged) return;
  const Pointer parent = GetParent();
  if (!parent || parent->IsShownInTree()) Invalidate();
  if (shown == 0) m_shown = 0;
  QVEvent changed(ViewTreeStateEvent.GetID());
  DispatchEvent(changed);
  OnShownChanged();
  if (shown == 0 && root) root->RevalidateInputOwners();
  RefreshToolTips();
}

void QVView::SetEnabled(int32_t enabled) {
  if ((enabled != 0) == (m_enabled != 0)) return;
  m_enabled = enabled;
  const Pointer parent = GetParent();
  if (IsShownInTree() && (!parent || parent->IsEnabledInTree())) Invalidate();
  QVEvent changed(ViewTreeStateEvent.GetID());
  DispatchEvent(changed);
  OnEnabledChanged();
  const Pointer root = GetRootView();
  if (enabled == 0 && root) root->RevalidateInputOwners();
}

void QVView::OnShownChanged() {
  const Pointer root = GetRootView();
  if (m_boardId != 0 && root) root->ShowNativeChild(m_boardId, IsShownInTree() ? 1 : 0);
  for (const Pointer& child : ViewList(*m_children)) child->OnShownChanged();
}

void QVView::OnEnabledChanged() {
  const Pointer root = GetRootView();
  if (m_boardId != 0 && root) root->EnableNativeChild(m_boardId, IsEnabledInTree() ? 1 : 0);
  for (const Pointer& child : ViewList(*m_children)) child->OnEnabledChanged();
}

void QVView::NotifyFocusChanged() {
  QVEvent changed(kFocusChangedEvent.GetID());
  DispatchEvent(changed);
  for (const Pointer& child : ViewList(*m_children)) child->NotifyFocusChanged();
}

void QVView::NotifyColoursChanged() {
  QVEvent changed(kColoursChangedEvent.GetID());
  DispatchEvent(changed);
  for (const Pointer& child : ViewList(*m_children)) child->NotifyColoursChanged();
}

void QVView::SetAccessKey(uint16_t key) {
  if (key == m_accessKey) return;
  m_accessKey = key;
  OnAccessKeyChanged(key);
}

int32_t QVView::FilterKey(const QVEvent&) { return 1; }

int32_t QVView::IsAccessKeyEvent(const QVEvent&) { return 0; }

int32_t QVView::CanReceiveInput() {
  if (!IsEnabledInTree() || !GetParent()) return 0;
  const Pointer root = GetRootView();
  return root ? root->CanReceiveInput() : 0;
}

void QVView::SetValue(uint32_t key, QVAnyValue& value) { m_valueStore->GetStore().Set(key, value); }

const QVAnyValue& QVView::GetValue(uint32_t key) { return m_valueStore->GetStore().Find(key); }

void QVView::RemoveValue(uint32_t key) { m_valueStore->GetStore().Erase(key); }

void QVView::AttachWindow(const std::shared_ptr<QVWindow>& window, int32_t mode) {
  const Pointer root = GetRootView();
  if (GetParent() && root) root->AttachWindow(window, mode);
}

// A layout record names its class; each class reads its own level and hands the record of
// its base class on, so the base reads only a record named after itself.
void QVView::LoadFromResource(QVResourceRecord& record, const std::shared_ptr<QVResourceLookup>& resources) {
  if (!record.IsTypeName(QVString("QVView"))) return;
  const std::unique_ptr<QVResourceRecord> properties = record.OpenRecord(1);
  m_id = static_cast<int32_t>(properties->ReadID(1));
  SRect frame;
  properties->ReadRect(2, frame);
  MoveScaled(frame);
  if (const auto boardKind = static_cast<int32_t>(properties->ReadID(4)); boardKind != 0)
    m_boardKind = boardKind;
  if (const uint32_t toolTipId = properties->ReadID(5); toolTipId != 0 && resources) {
    QVString text;
    resources->GetString(text, toolTipId);
    SetToolTipText(text);
  }
  m_accessKey = properties->ReadUInt16(6);
  // The state is stored as it stands: a view being read is in no window yet, and a
  // record without flags describes a hidden, disabled view.
  const uint32_t flags = properties->ReadID(3);
  m_autoResize = flags & (kResizeLeft | kResizeTop | kResizeRight | kResizeBottom);
  m_enabled = static_cast<int32_t>((flags >> 5) & 1);
  m_shown = static_cast<int32_t>((flags >> 6) & 1);
  const int32_t count = record.ReadInt32(2);
  if (count <= 0) return;
  const std::unique_ptr<QVResourceRecord> children = record.OpenRecord(3);
  for (int32_t i = 1; i <= count; ++i) {
    const auto child = std::dynamic_pointer_cast<QVView>(
        QVViewFactory::GetInstance().CreateFromResource(*children->OpenRecord(i), resources));
    // Only views of this toolkit can hang in a view tree.
    if (!child) ThrowQVException(1);
    AddChild(child);
  }
}

}  // namespace Quivane
