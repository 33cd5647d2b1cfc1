#include "appcore/input/QVMouseEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/QVViewInterface.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier MouseMoveEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseEnterEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseLeaveEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseLeftDownEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseLeftDoubleClickEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseLeftUpEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseRightDownEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseRightDoubleClickEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseRightUpEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseMiddleDownEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseMiddleDoubleClickEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseMiddleUpEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ContextMenuPressEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ContextMenuEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseWheelEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseCaptureLostEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MouseEventKey(nullptr, nullptr, 0);

QVMouseEventParameter::QVMouseEventParameter(int32_t eventId) { SetEventID(eventId); }

QVMouseEventParameter::QVMouseEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVMouseEventParameter::~QVMouseEventParameter() = default;

bool QVMouseEventParameter::IsMouseEvent(int32_t eventId) {
  return IsOneOfEvents(eventId, {&MouseMoveEvent, &MouseEnterEvent, &MouseLeaveEvent, &MouseLeftDownEvent,
                                 &MouseLeftDoubleClickEvent, &MouseLeftUpEvent, &MouseRightDownEvent,
                                 &MouseRightDoubleClickEvent, &MouseRightUpEvent, &MouseMiddleDownEvent,
                                 &MouseMiddleDoubleClickEvent, &MouseMiddleUpEvent, &ContextMenuPressEvent,
                                 &ContextMenuEvent, &MouseWheelEvent, &MouseCaptureLostEvent});
}

void QVMouseEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SMouseEventParameter();
  if (!IsMouseEvent(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(MouseEventKey), m_record);
}

void QVMouseEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  if (IsMouseEvent(m_eventId)) event.SetValue(RecordKey(MouseEventKey), m_record);
}

bool QVMouseEventParameter::SetEventID(int32_t eventId) {
  if (!IsMouseEvent(eventId)) return false;
  m_eventId = eventId;
  return true;
}

void QVMouseEventParameter::SetWindowPosition(const SPointD& p) {
  m_record.windowX = p.x;
  m_record.windowY = p.y;
}

void QVMouseEventParameter::SetViewPosition(const SPointD& p) {
  m_record.viewX = p.x;
  m_record.viewY = p.y;
}

void QVMouseEventParameter::SetSmoothedPosition(const SPointD& p) {
  m_record.smoothedX = p.x;
  m_record.smoothedY = p.y;
}

int32_t QVMouseEventParameter::GetInputCategory() const {
  if (IsOneOfEvents(m_eventId, {&MouseMoveEvent, &MouseEnterEvent, &MouseLeaveEvent})) return 1;
  if (IsOneOfEvents(m_eventId, {&MouseLeftDownEvent, &MouseLeftDoubleClickEvent, &MouseLeftUpEvent,
                                &MouseRightDownEvent, &MouseRightDoubleClickEvent, &MouseRightUpEvent,
                                &MouseMiddleDownEvent, &MouseMiddleDoubleClickEvent, &MouseMiddleUpEvent})) {
    return 2;
  }
  if (m_eventId == MouseWheelEvent.GetID()) return 3;
  return 0;
}

int32_t QVMouseEventParameter::GetWindowStateCategory() const {
  if (m_record.windowState1 != 0) return 2;
  if (m_record.windowState2 != 0) return 3;
  if (m_record.windowState3 != 0) return 4;
  return 1;
}

bool QVMouseEventParameter::IsSecondaryButtonEvent() const {
  return IsOneOfEvents(m_eventId, {&MouseRightDownEvent, &MouseRightDoubleClickEvent, &MouseRightUpEvent});
}

bool QVMouseEventParameter::ConvertToView(const std::weak_ptr<QVViewInterface>& target,
                                          const std::weak_ptr<QVViewInterface>& source) {
  const std::shared_ptr<QVViewInterface> targetView = target.lock();
  const std::shared_ptr<QVViewInterface> sourceView = source.lock();
  if (!targetView || !sourceView) return false;
  SetViewPosition(targetView->ConvertFromWindow(GetWindowPosition()));
  SetSmoothedPosition(targetView->ConvertFromWindow(sourceView->ConvertToWindow(GetSmoothedPosition())));
  return true;
}

}  // namespace Quivane
