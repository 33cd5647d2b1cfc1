#include "appcore/QVTimerEventParameter.h"

#include "appcore/QVEvent.h"

namespace Quivane {

const QVNamedIdentifier TimerEvent(nullptr, nullptr, 0);
const QVNamedIdentifier TimerEventParameterKey(nullptr, nullptr, 0);

QVTimerEventParameter::QVTimerEventParameter() : m_kind(TimerEvent.GetID()) {}

QVTimerEventParameter::QVTimerEventParameter(int32_t kind) : m_kind(kind == TimerEvent.GetID() ? kind : 0) {}

QVTimerEventParameter::QVTimerEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVTimerEventParameter::~QVTimerEventParameter() = default;

void QVTimerEventParameter::ReadFromEvent(const QVEvent& event) {
  m_kind = 0;
  m_record = STimerEventParameter();
  if (event.GetEventID() != TimerEvent.GetID()) return;
  m_kind = event.GetEventID();
  STimerEventParameter stored;
  if (event.GetValue(static_cast<uint32_t>(TimerEventParameterKey.GetID()), stored)) m_record = stored;
}

void QVTimerEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_kind);
  event.SetValue(static_cast<uint32_t>(TimerEventParameterKey.GetID()), m_record);
}

}  // namespace Quivane
