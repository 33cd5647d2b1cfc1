#include "gui/view/QVGestureEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier GestureBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier GestureEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier PanBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier PanEvent(nullptr, nullptr, 0);
const QVNamedIdentifier PanEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ZoomBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ZoomEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ZoomEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier RotateBeginEvent(nullptr, nullptr, 0);
const QVNamedIdentifier RotateEvent(nullptr, nullptr, 0);
const QVNamedIdentifier RotateEndEvent(nullptr, nullptr, 0);
const QVNamedIdentifier GestureEventParameterKey(nullptr, nullptr, 0);

QVGestureEventParameter::QVGestureEventParameter(int32_t kind) : m_kind(IsGestureEvent(kind) ? kind : 0) {}

QVGestureEventParameter::QVGestureEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVGestureEventParameter::~QVGestureEventParameter() = default;

bool QVGestureEventParameter::IsGestureEvent(int32_t kind) {
  return IsOneOfEvents(
      kind, {&GestureBeginEvent, &GestureEndEvent, &PanBeginEvent, &PanEvent, &PanEndEvent, &ZoomBeginEvent,
             &ZoomEvent, &ZoomEndEvent, &RotateBeginEvent, &RotateEvent, &RotateEndEvent});
}

bool QVGestureEventParameter::IsGestureBegin(int32_t kind) {
  return IsOneOfEvents(kind, {&PanBeginEvent, &ZoomBeginEvent, &RotateBeginEvent});
}

void QVGestureEventParameter::ReadFromEvent(const QVEvent& event) {
  m_kind = 0;
  m_record = SGestureEventParameter();
  if (!IsGestureEvent(event.GetEventID())) return;
  m_kind = event.GetEventID();
  SGestureEventParameter stored;
  if (event.GetValue(RecordKey(GestureEventParameterKey), stored)) m_record = stored;
}

void QVGestureEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_kind);
  if (IsGestureEvent(m_kind)) event.SetValue(RecordKey(GestureEventParameterKey), m_record);
}

int32_t QVGestureEventParameter::GetGroup() const {
  if (IsOneOfEvents(m_kind, {&PanBeginEvent, &PanEvent, &PanEndEvent})) return kPanGroup;
  if (IsOneOfEvents(m_kind, {&ZoomBeginEvent, &ZoomEvent, &ZoomEndEvent})) return kZoomGroup;
  if (IsOneOfEvents(m_kind, {&RotateBeginEvent, &RotateEvent, &RotateEndEvent})) return kRotateGroup;
  return kNoGroup;
}

int32_t QVGestureEventParameter::GetWindowState() const {
  for (int i = 0; i < 3; ++i) {
    if (m_record.windowStates[i] != 0) return i + 2;
  }
  return 1;
}

}  // namespace Quivane
