// Event delivery, routing by event family, painting of children, commands and the close
// protocol of QVView.

#include "appcore/QVCloseEventParameter.h"
#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVTimerEventParameter.h"
#include "appcore/input/EventIdSet.h"
#include "appcore/input/QVDrawEventParameter.h"
#include "appcore/input/QVDropTargetEventParameter.h"
#include "appcore/input/QVHotKeyEventParameter.h"
#include "appcore/input/QVInputMethodEventParameter.h"
#include "appcore/input/QVKeyboardEventParameter.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/QVToolTipEventParameter.h"
#include "gui/view/QVGestureEventParameter.h"
#include "gui/view/QVHitTestEventParameter.h"
#include "gui/view/QVView.h"
#include "raster/draw/QVGraphicContext.h"
#include "raster/draw/QVGraphicContextSaver.h"

namespace Quivane {

namespace {

// Puts the event's view value back when delivery ends, whatever way it ends.
class ViewValueRestorer {
 public:
  ViewValueRestorer(QVEvent& event, const QVView::Pointer& view)
      : m_event(event), m_saved(event.GetParameters().Find(RecordKey(EventViewKey))) {
    event.SetValue(RecordKey(EventViewKey), std::static_pointer_cast<QVViewInterface>(view));
  }
  ~ViewValueRestorer() { Restore(); }
  ViewValueRestorer(const ViewValueRestorer&) = delete;
  ViewValueRestorer& operator=(const ViewValueRestorer&) = delete;

  void Restore() {
    if (m_done) return;
    m_done = true;
    if (m_saved.HasValue()) {
      m_event.GetParameters().Set(RecordKey(EventViewKey), m_saved);
    } else {
      m_event.EraseValue(RecordKey(EventViewKey));
    }
  }

 private:
  QVEvent& m_event;
  QVAnyValue m_saved;
  bool m_done = false;
};

// The event each child of a painting view receives: the parent's event with the child's
// own record. Building it anew for every child copies the whole event and its record's
// shared pointers; when the previous child left the event as it was given (its store
// unwritten, its id unchanged), only the record's rectangle and state are set again,
// which gives the same event.
class ChildDrawEvent {
 public:
  // base: the parent's event without its record; parameter: the parent's record.
  ChildDrawEvent(const QVEvent& base, const QVDrawEventParameter& parameter)
      : m_base(base), m_parameter(parameter), m_event(base) {
    Rebuild();
  }

  QVEvent& For(const SRect& update, int32_t drawState) {
    if (m_event.GetEventID() != m_parameter.GetEventID() ||
        m_event.GetParameters().GetRevision() != m_revision ||
        !m_event.GetParameters().ChangeValue<QVDrawEventParameter::SDrawEventParameter>(
            RecordKey(DrawEventKey), [&update, drawState](QVDrawEventParameter::SDrawEventParameter& record) {
              record.updateRect = update;
              record.drawState = drawState;
            })) {
      m_event = m_base;
      m_parameter.SetUpdateRect(update);
      m_parameter.SetDrawState(drawState);
      Rebuild();
    }
    m_revision = m_event.GetParameters().GetRevision();
    return m_event;
  }

 private:
  void Rebuild() {
    m_parameter.WriteToEvent(m_event);
    m_revision = m_event.GetParameters().GetRevision();
  }

  const QVEvent& m_base;
  QVDrawEventParameter m_parameter;
  QVEvent m_event;
  uint64_t m_revision = 0;
};

bool HasNoBubbleFlag(const QVEvent& event) {
  // Most events lack the flag; asking the store's typed read for a missing entry costs a
  // type-name comparison on every hop of a bubbling command.
  const QVAnyValue& flag = event.GetParameters().Find(RecordKey(kNoBubbleKey));
  if (!flag.HasValue()) return false;
  const uint32_t* value = flag.Get<uint32_t>();
  return value != nullptr && *value != 0;
}

uint32_t CommandIdOf(const QVEvent& event) {
  int32_t id = 0;
  event.GetParameterInt64(RecordKey(kCommandIdKey), id);
  return static_cast<uint32_t>(id);
}

bool IsQueryOrExecute(int32_t eventId) { return QVCommandEventParameter::IsCommandEvent(eventId); }

}  // namespace

uint32_t QVView::DispatchEvent(QVEvent& event) {
  if (m_eventSender->IsConnected() || !m_commandDispatcher.IsEmpty() || !m_queryDispatcher.IsEmpty()) {
    ViewValueRestorer restorer(event, SharedFromThis());
    const int32_t id = event.GetEventID();
    if (id == kCommandEvent.GetID()) {
      if (m_commandDispatcher.Emit(CommandIdOf(event), event) != 0) return 1;
    } else if (IsQueryOrExecute(id)) {
      const QVCommandEventParameter parameter(event);
      if (m_queryDispatcher.Emit(parameter.GetCommandID(), event) != 0) return 1;
    }
    if (m_eventSender->Send(event) != 0) return 1;
    restorer.Restore();
  }
  return OnEventDispatch(event);
}

uint32_t QVView::SendToEventSender(QVEvent& event) { return m_eventSender->Send(event) != 0 ? 1 : 0; }

bool QVView::ShouldForwardToParent(const QVEvent& event) const {
  // The event's kind is asked first: painting and input never climb, and they are the
  // events that arrive most often.
  const int32_t id = event.GetEventID();
  const bool climbs = id == kCommandEvent.GetID() || (IsQueryOrExecute(id) && (m_forwardCommands & 1) != 0);
  return climbs && !HasNoBubbleFlag(event);
}

uint32_t QVView::OnEventDispatch(QVEvent& event) {
  // Every view under the pointer is asked its hit test on every move; no family below
  // takes it, so it leaves at once.
  if (HitTestEvent == event.GetEventID()) return 0;
  if (ShouldForwardToParent(event)) {
    const Pointer parent = GetParent();
    return parent ? parent->DispatchEvent(event) : 0;
  }
  const int32_t id = event.GetEventID();
  if (QVDrawEventParameter::IsDrawEvent(id) != 0) {
    OnDraw(event);
  } else if (QVMouseEventParameter::IsMouseEvent(id)) {
    OnMouseEvent(event);
  } else if (QVDropTargetEventParameter::IsDropTargetEvent(id)) {
    OnDropTargetEvent(event);
  } else if (QVKeyboardEventParameter::IsKeyboardEvent(id)) {
    OnKeyboardEvent(event);
  } else if (QVInputMethodEventParameter::IsInputMethodEvent(id)) {
    OnInputMethodEvent(event);
  } else if (QVGestureEventParameter::IsGestureEvent(id)) {
    OnGestureEvent(event);
  } else if (id == TimerEvent.GetID()) {
    OnTimerEvent(event);
  } else if (QVToolTipEventParameter::IsToolTipEvent(id)) {
    OnToolTipEvent(event);
  } else if (id == kRepaintEvent.GetID()) {
    Invalidate();
  } else {
    return 0;
  }
  return 1;
}

void QVView::OnMouseEvent(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (IsOneOfEvents(id, {&MouseMoveEvent, &MouseEnterEvent, &MouseLeaveEvent})) {
    OnMouseMove(event);
  } else if (IsOneOfEvents(id, {&MouseLeftDownEvent, &MouseLeftDoubleClickEvent, &MouseLeftUpEvent})) {
    OnLeftButton(event);
  } else if (IsOneOfEvents(id, {&MouseRightDownEvent, &MouseRightDoubleClickEvent, &MouseRightUpEvent})) {
    OnRightButton(event);
  } else if (IsOneOfEvents(id, {&MouseMiddleDownEvent, &MouseMiddleDoubleClickEvent, &MouseMiddleUpEvent})) {
    OnMiddleButton(event);
  } else if (IsOneOfEvents(id, {&ContextMenuPressEvent, &ContextMenuEvent})) {
    OnContextMenu(event);
  } else if (id == MouseWheelEvent.GetID()) {
    OnMouseWheel(event);
  } else if (id == MouseCaptureLostEvent.GetID()) {
    OnCaptureLost(event);
  }
}

int32_t QVView::OnGestureEvent(QVEvent& event) {
  switch (QVGestureEventParameter(event.GetEventID()).GetGroup()) {
    case QVGestureEventParameter::kPanGroup:
      return OnPanGesture(event);
    case QVGestureEventParameter::kZoomGroup:
      return OnZoomGesture(event);
    case QVGestureEventParameter::kRotateGroup:
      return OnRotateGesture(event);
    default:
      return 0;
  }
}

void QVView::OnKeyboardEvent(QVEvent& event) {
  const int32_t id = event.GetEventID();
  if (IsOneOfEvents(id, {&FocusInEvent, &FocusOutEvent})) {
    OnKeyFocus(event);
  } else {
    OnKey(event);
  }
}

void QVView::OnDraw(QVEvent& event) {
  const QVDrawEventParameter parameter(event);
  const std::shared_ptr<QVGraphicContext> context = parameter.GetGraphicContext();
  if (!context) return;
  const SRect update = parameter.GetUpdateRect();
  const SPoint origin = context->GetOrigin();
  const SRect limit = context->GetClipRect();
  const Pointer focus = (parameter.GetDrawState() & 0x100) != 0 ? GetFocusView() : nullptr;
  QVGraphicContextSaver saved(*context);
  // Every child gets the event as the parent got it, with its own record. The parent's
  // record is left out of the copied base so that it is not cloned only to be replaced.
  QVEvent base(event);
  base.EraseValue(RecordKey(DrawEventKey));
  ChildDrawEvent childEvent(base, parameter);
  // A child may remove itself or a sibling while it paints; the pass keeps the list it
  // started with.
  const std::shared_ptr<const ViewList> children = m_children;
  for (const Pointer& child : *children) {
    if (!child->IsShown() || child->m_boardId != 0) continue;
    SRect part = child->m_frame;
    SRect reachable = child->m_frame;
    if (part.Intersect(update) == 0 || reachable.Intersect(limit) == 0) continue;
    const SPoint offset{child->m_frame.left, child->m_frame.top};
    part.Offset(-offset.x, -offset.y);
    reachable.Offset(-offset.x, -offset.y);
    SRect childLimit = part;
    if (childLimit.Intersect(reachable) == 0) continue;
    // Origin and limit are the context's whole state, both set afresh for every child.
    context->SetOrigin(SPoint{origin.x + offset.x, origin.y + offset.y});
    context->SetClipRect(childLimit);
    const int32_t drawState = child == focus ? parameter.GetDrawState() | 2 : parameter.GetDrawState();
    try {
      child->DispatchEvent(childEvent.For(part, drawState));
    } catch (...) {
      // One child that fails to paint must not leave the rest of the window blank.
    }
  }
  saved.Restore();
}

int32_t QVView::HitTest(const SPoint& point, int32_t& part) {
  part = 0;
  if (m_mouseAccept == 0) return 0;
  if (point.x < 0 || point.y < 0 || point.x >= m_frame.GetWidth() || point.y >= m_frame.GetHeight()) return 0;
  // Every view under the pointer is asked on every move: one without handlers on its event
  // sender (the command dispatchers never see this event) is spared what nothing would answer.
  if (!m_eventSender->IsConnected()) return 1;
  QVEvent event;
  QVHitTestEventParameter parameter;
  parameter.SetPoint(point);
  parameter.SetHit(1);
  parameter.WriteToEvent(event);
  if (DispatchEvent(event) != 0) {
    const QVHitTestEventParameter answer(event);
    if (answer.GetHit() == 0) return 0;
    part = answer.GetPart();
  }
  return 1;
}

int32_t QVView::AcceptsMouse(int32_t mouseClass, int32_t blockingState) {
  if (blockingState != 1 || mouseClass < 1 || mouseClass > 3) return 0;
  return (m_mouseAccept >> (mouseClass - 1)) & 1;
}

int32_t QVView::AcceptsKey(int32_t keyClass) const {
  if (keyClass >= 1 && keyClass <= 6) return (m_keyAccept >> (keyClass - 1)) & 1;
  if (keyClass == 7) return (m_keyAccept & ~0x40u) != 0 ? 1 : 0;
  if (keyClass == 8) return (m_keyAccept >> 6) & 1;
  return 0;
}

int32_t QVView::AcceptsGesture(int32_t gestureClass, int32_t blockingState) {
  if (blockingState != 1 || gestureClass < 1 || gestureClass > 3) return 0;
  return (m_gestureAccept >> (gestureClass - 1)) & 1;
}

int32_t QVView::AcceptsDrop(QVEvent& event) {
  if (m_dropAccept == 0) return 0;
  const QVDropTargetEventParameter parameter(event);
  const uint32_t originBit = parameter.IsFromThisProgram() != 0 ? 2u : 1u;
  if ((m_dropAccept & originBit) == 0) return 0;
  if (DispatchEvent(event) == 0) return 0;
  return QVDropTargetEventParameter(event).GetEffect() != 0 ? 1 : 0;
}

bool QVView::AcceptsKeyInTree(int32_t keyClass) const {
  return IsShownInTree() && IsEnabledInTree() && AcceptsKey(keyClass) != 0;
}

QVView::Pointer QVView::FirstAccepting(const Pointer& view, const std::function<bool(QVView&)>& accepts) {
  for (Pointer candidate = view; candidate; candidate = candidate->GetParent()) {
    if (candidate->IsShownInTree() && candidate->IsEnabledInTree() && accepts(*candidate)) return candidate;
  }
  return nullptr;
}

QVView::Pointer QVView::FindMouseTarget(const Pointer& view, int32_t mouseClass, int32_t blockingState) {
  if (!view) return nullptr;
  const auto accepts = [&](QVView& candidate) {
    return candidate.AcceptsMouse(mouseClass, blockingState) != 0;
  };
  // Only the wheel climbs: a button over a view that refuses it belongs to nobody.
  if (mouseClass == 3) return FirstAccepting(view, accepts);
  return view->IsShownInTree() && view->IsEnabledInTree() && accepts(*view) ? view : nullptr;
}

QVView::Pointer QVView::FindGestureTarget(const Pointer& view, int32_t gestureClass, int32_t blockingState) {
  return FirstAccepting(
      view, [&](QVView& candidate) { return candidate.AcceptsGesture(gestureClass, blockingState) != 0; });
}

QVView::Pointer QVView::FindDropTarget(const Pointer& view, QVEvent& event) {
  if (!QVDropTargetEventParameter::IsDropTargetEvent(event.GetEventID())) return nullptr;
  const QVDropTargetEventParameter original(event);
  return FirstAccepting(view, [&](QVView& candidate) {
    QVDropTargetEventParameter probe(original);
    probe.SetEventID(DropTargetQueryEvent.GetID());
    probe.SetEffect(0);
    probe.SetViewPosition(candidate.PointFromRootD(original.GetWindowPosition()));
    QVEvent probeEvent;
    probe.WriteToEvent(probeEvent);
    return candidate.AcceptsDrop(probeEvent) != 0;
  });
}

void QVView::OnToolTipEvent(QVEvent& event) {
  QVToolTipEventParameter parameter(event);
  // The parameter's state names the tool-tip region asked about; 0 is the view itself.
  const int32_t key = parameter.GetState();
  if (key != 0) {
    const auto found = m_toolTipRegions.find(key);
    if (found == m_toolTipRegions.end() || !found->second.text) return;
    parameter.SetText(*found->second.text);
  } else {
    if (m_toolTipText.GetLength() == 0) return;
    parameter.SetText(m_toolTipText);
  }
  parameter.WriteToEvent(event);
}

int32_t QVView::QueryClose() {
  if (const Pointer self = SharedFromThis()) {
    QVEvent query;
    QVCloseEventParameter parameter(CloseQueryEvent.GetID());
    parameter.SetMayClose(1);
    parameter.SetView(self);
    parameter.WriteToEvent(query);
    if (DispatchEvent(query) != 0 && QVCloseEventParameter(query).GetMayClose() == 0) return 0;
  }
  for (const Pointer& child : ViewList(*m_children)) {
    if (child->QueryClose() == 0) return 0;
  }
  return 1;
}

void QVView::Close() {
  for (const Pointer& child : ViewList(*m_children)) child->Close();
  if (const Pointer self = SharedFromThis()) {
    QVEvent close;
    QVCloseEventParameter parameter(CloseEvent.GetID());
    parameter.SetView(self);
    parameter.WriteToEvent(close);
    DispatchEvent(close);
  }
}

void QVView::OnFrameChanged() {
  QVEvent changed(kFrameChangedEvent.GetID());
  DispatchEvent(changed);
}

void QVView::ComputeSizeHints() {
  QVEvent request(kSizeHintRequestEvent.GetID());
  DispatchEvent(request);
}

void QVView::QueryInputMethodInfo() {
  QVEvent request(kInputMethodInfoEvent.GetID());
  DispatchEvent(request);
}

QVConnection QVView::ConnectCommand(uint32_t commandId, const QVEventHandler& handler) {
  return m_commandDispatcher.Connect(commandId, handler);
}

QVConnection QVView::ConnectCommandQuery(uint32_t commandId, const QVEventHandler& handler) {
  return m_queryDispatcher.Connect(commandId, handler);
}

uint32_t QVView::SendCommandEvent(uint32_t commandId, QVEvent& event) {
  if (commandId == 0) return 0;
  event.SetEventID(kCommandEvent.GetID());
  event.SetValue(RecordKey(kCommandIdKey), static_cast<int64_t>(commandId));
  event.SetValue(RecordKey(kTargetViewKey), SharedFromThis());
  return DispatchEvent(event);
}

uint32_t QVView::SendCommand(uint32_t commandId) {
  QVEvent event;
  return SendCommandEvent(commandId, event);
}

namespace {

QVEvent MakeCommandEvent(const QVNamedIdentifier& kind, uint32_t commandId, int32_t parameter) {
  QVEvent event;
  QVCommandEventParameter command(static_cast<uint32_t>(kind.GetID()));
  command.SetCommandID(commandId);
  command.SetArgument(parameter);
  command.WriteToEvent(event);
  event.SetValue(RecordKey(kNoBubbleKey), uint32_t{1});
  return event;
}

}  // namespace

uint32_t QVView::PerformCommandWithParameter(uint32_t commandId, int32_t parameter) {
  if (commandId == 0) return 0;
  QVEvent query = MakeCommandEvent(CommandQueryEvent, commandId, parameter);
  if (DispatchEvent(query) != 0) {
    if (QVCommandEventParameter(query).IsEnabled() != 0) {
      QVEvent execute = MakeCommandEvent(CommandExecuteEvent, commandId, parameter);
      DispatchEvent(execute);
    }
    return 1;
  }
  const Pointer parent = GetParent();
  return parent ? parent->PerformCommandWithParameter(commandId, parameter) : 0;
}

namespace {

// Asks the view, with the forward flags deciding how far the query climbs; the handled
// answer, or nothing.
bool QueryCommand(const QVView::Pointer& view, uint32_t commandId, QVCommandEventParameter& answer) {
  if (!view || commandId == 0) return false;
  QVEvent query;
  QVCommandEventParameter command(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  command.SetCommandID(commandId);
  command.WriteToEvent(query);
  if (view->DispatchEvent(query) == 0) return false;
  answer.ReadFromEvent(query);
  return true;
}

}  // namespace

uint32_t QVView::QueryCommandEnabled(const Pointer& view, uint32_t commandId) {
  QVCommandEventParameter answer(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  return QueryCommand(view, commandId, answer) ? answer.IsEnabled() : 0;
}

uint32_t QVView::QueryCommandChecked(const Pointer& view, uint32_t commandId) {
  QVCommandEventParameter answer(static_cast<uint32_t>(CommandQueryEvent.GetID()));
  return QueryCommand(view, commandId, answer) ? answer.GetCheckState() : 0;
}

bool QVView::AnswerKeyTargetQuery(const QVNamedIdentifier& query, QVViewList& out) {
  QVEvent event;
  QVHotKeyEventParameter(query.GetID()).WriteToEvent(event);
  if (DispatchEvent(event) == 0) return false;
  QVHotKeyEventParameter(event).GetViews(out);
  return true;
}

void QVView::GatherKeyTargets(const QVNamedIdentifier& query, bool takesSelf, QVViewList& out,
                              void (QVView::*childSlot)(QVViewList&)) {
  out.clear();
  out.reserve(256);
  if (AnswerKeyTargetQuery(query, out)) return;
  if (const Pointer self = SharedFromThis(); self && takesSelf) out.push_back(self);
  for (const Pointer& child : ViewList(*m_children)) {
    QVViewList part;
    ((*child).*childSlot)(part);
    out.insert(out.end(), part.begin(), part.end());
  }
}

void QVView::CollectKeyTargets(QVViewList& out) {
  GatherKeyTargets(HotKeyListQueryEvent1, AcceptsKeyInTree(7), out, &QVView::CollectKeyTargets);
}

void QVView::CollectKeyTargetsWithFocus(QVViewList& out) {
  GatherKeyTargets(HotKeyListQueryEvent2, AcceptsKeyInTree(7) || HasFocus(), out,
                   &QVView::CollectKeyTargetsWithFocus);
}

int32_t QVView::FindKeyTargets(QVViewList& out) {
  out.clear();
  if (AnswerKeyTargetQuery(HotKeyEvent, out)) return 1;
  for (const Pointer& child : ViewList(*m_children)) {
    if (child->FindKeyTargets(out) != 0) return 1;
  }
  return 0;
}

}  // namespace Quivane
