#include "appcore/input/QVMenuEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier MenuEvent(nullptr, nullptr, 0);
const QVNamedIdentifier MenuEventKey(nullptr, nullptr, 0);

QVMenuEventParameter::QVMenuEventParameter(int32_t eventId)
    : m_eventId(eventId == MenuEvent.GetID() ? eventId : 0) {}

QVMenuEventParameter::QVMenuEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVMenuEventParameter::~QVMenuEventParameter() = default;

void QVMenuEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SMenuEventParameter();
  if (event.GetEventID() != MenuEvent.GetID()) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(MenuEventKey), m_record);
}

void QVMenuEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(MenuEventKey), m_record);
}

}  // namespace Quivane
