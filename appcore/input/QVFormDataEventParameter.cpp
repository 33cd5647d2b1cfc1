#include "appcore/input/QVFormDataEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier FormDataEvent(nullptr, nullptr, 0);
const QVNamedIdentifier FormDataEventKey(nullptr, nullptr, 0);

QVFormDataEventParameter::QVFormDataEventParameter(int32_t eventId)
    : m_eventId(eventId == FormDataEvent.GetID() ? eventId : 0) {}

QVFormDataEventParameter::QVFormDataEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVFormDataEventParameter::~QVFormDataEventParameter() = default;

void QVFormDataEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SFormDataEventParameter();
  if (event.GetEventID() != FormDataEvent.GetID()) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(FormDataEventKey), m_record);
}

void QVFormDataEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(FormDataEventKey), m_record);
}

}  // namespace Quivane
