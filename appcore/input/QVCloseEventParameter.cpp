#include "appcore/input/QVCloseEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier CloseQueryEvent(nullptr, nullptr, 0);
const QVNamedIdentifier CloseEvent(nullptr, nullptr, 0);
const QVNamedIdentifier CloseEventKey(nullptr, nullptr, 0);

QVCloseEventParameter::QVCloseEventParameter(int32_t eventId) { SetEventID(eventId); }

QVCloseEventParameter::QVCloseEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVCloseEventParameter::~QVCloseEventParameter() = default;

int32_t QVCloseEventParameter::IsCloseEvent(int32_t eventId) {
  return IsOneOfEvents(eventId, {&CloseQueryEvent, &CloseEvent}) ? 1 : 0;
}

void QVCloseEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SCloseEventParameter();
  if (IsCloseEvent(event.GetEventID()) == 0) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(CloseEventKey), m_record);
}

void QVCloseEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(CloseEventKey), m_record);
}

bool QVCloseEventParameter::SetEventID(int32_t eventId) {
  if (IsCloseEvent(eventId) == 0) return false;
  m_eventId = eventId;
  return true;
}

}  // namespace Quivane
