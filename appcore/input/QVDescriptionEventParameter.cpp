#include "appcore/input/QVDescriptionEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier DescriptionResetEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DescriptionApplyEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DescriptionQueryEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DescriptionEventKey(nullptr, nullptr, 0);

QVDescriptionEventParameter::QVDescriptionEventParameter(int32_t eventId) { SetEventID(eventId); }

QVDescriptionEventParameter::QVDescriptionEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVDescriptionEventParameter::~QVDescriptionEventParameter() = default;

bool QVDescriptionEventParameter::IsDescriptionEvent(int32_t eventId) {
  return IsOneOfEvents(eventId, {&DescriptionResetEvent, &DescriptionApplyEvent, &DescriptionQueryEvent});
}

void QVDescriptionEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SDescriptionEventParameter();
  if (!IsDescriptionEvent(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(DescriptionEventKey), m_record);
}

void QVDescriptionEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(DescriptionEventKey), m_record);
}

bool QVDescriptionEventParameter::SetEventID(int32_t eventId) {
  if (!IsDescriptionEvent(eventId)) return false;
  m_eventId = eventId;
  return true;
}

}  // namespace Quivane
