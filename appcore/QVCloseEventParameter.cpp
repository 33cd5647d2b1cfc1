#include "appcore/QVCloseEventParameter.h"

#include "appcore/QVEvent.h"

namespace Quivane {

const QVNamedIdentifier CloseQueryEvent(nullptr, nullptr, 0);
const QVNamedIdentifier CloseEvent(nullptr, nullptr, 0);
const QVNamedIdentifier CloseEventKey(nullptr, nullptr, 0);

QVCloseEventParameter::QVCloseEventParameter(int32_t eventId) { SetEventID(eventId); }

QVCloseEventParameter::QVCloseEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVCloseEventParameter::~QVCloseEventParameter() = default;

int32_t QVCloseEventParameter::IsCloseEvent(int32_t eventId) {
  return eventId == CloseQueryEvent.GetID() || eventId == CloseEvent.GetID() ? 1 : 0;
}

void QVCloseEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SCloseEventParameter();
  if (IsCloseEvent(event.GetEventID()) == 0) return;
  m_eventId = event.GetEventID();
  event.GetValue(static_cast<uint32_t>(CloseEventKey.GetID()), m_record);
}

void QVCloseEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(static_cast<uint32_t>(CloseEventKey.GetID()), m_record);
}

bool QVCloseEventParameter::SetEventID(int32_t eventId) {
  if (IsCloseEvent(eventId) == 0) return false;
  m_eventId = eventId;
  return true;
}

}  // namespace Quivane
