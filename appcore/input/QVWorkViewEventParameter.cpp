#include "appcore/input/QVWorkViewEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier WorkViewEvent(nullptr, nullptr, 0);
const QVNamedIdentifier WorkViewEventKey(nullptr, nullptr, 0);

QVWorkViewEventParameter::QVWorkViewEventParameter(int32_t eventId)
    : m_eventId(IsWorkViewEvent(eventId) ? eventId : 0) {}

QVWorkViewEventParameter::QVWorkViewEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVWorkViewEventParameter::~QVWorkViewEventParameter() = default;

int32_t QVWorkViewEventParameter::IsWorkViewEvent(int32_t eventId) {
  return eventId == WorkViewEvent.GetID() ? 1 : 0;
}

void QVWorkViewEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SWorkViewEventParameter();
  if (IsWorkViewEvent(event.GetEventID()) == 0) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(WorkViewEventKey), m_record);
}

void QVWorkViewEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(WorkViewEventKey), m_record);
}

}  // namespace Quivane
