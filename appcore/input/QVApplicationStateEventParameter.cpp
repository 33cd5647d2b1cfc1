#include "appcore/input/QVApplicationStateEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier ApplicationStateEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ApplicationStateEventKey(nullptr, nullptr, 0);

QVApplicationStateEventParameter::QVApplicationStateEventParameter(int32_t eventId)
    : m_eventId(eventId == ApplicationStateEvent.GetID() ? eventId : 0) {}

QVApplicationStateEventParameter::QVApplicationStateEventParameter(const QVEvent& event) {
  ReadFromEvent(event);
}

QVApplicationStateEventParameter::~QVApplicationStateEventParameter() = default;

void QVApplicationStateEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SApplicationStateEventParameter();
  if (event.GetEventID() != ApplicationStateEvent.GetID()) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(ApplicationStateEventKey), m_record);
}

void QVApplicationStateEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(ApplicationStateEventKey), m_record);
}

}  // namespace Quivane
