#include "appcore/QVCommandEventParameter.h"

#include "appcore/QVEvent.h"

namespace Quivane {

const QVNamedIdentifier CommandExecuteEvent(nullptr, nullptr, 0);
const QVNamedIdentifier CommandQueryEvent(nullptr, nullptr, 0);
const QVNamedIdentifier CommandParameterKey(nullptr, nullptr, 0);

QVCommandEventParameter::QVCommandEventParameter(uint32_t eventId) : m_eventId(0) { SetEventID(eventId); }

QVCommandEventParameter::QVCommandEventParameter(const QVEvent& event) : m_eventId(0) {
  ReadFromEvent(event);
}

QVCommandEventParameter::~QVCommandEventParameter() = default;

bool QVCommandEventParameter::IsCommandEvent(uint32_t eventId) {
  return eventId != 0 && (eventId == static_cast<uint32_t>(CommandExecuteEvent.GetID()) ||
                          eventId == static_cast<uint32_t>(CommandQueryEvent.GetID()));
}

void QVCommandEventParameter::SetEventID(uint32_t eventId) {
  if (IsCommandEvent(eventId)) {
    m_eventId = eventId;
  }
}

void QVCommandEventParameter::SetEnabled(uint32_t enabled) {
  m_record.enabled = enabled;
  m_record.enabledAnswered = 1;
}

void QVCommandEventParameter::SetChecked(uint32_t checkState) {
  m_record.checkState = checkState;
  m_record.checkStateAnswered = 1;
}

void QVCommandEventParameter::SetText(const QVString& text) {
  m_record.text = text;
  m_record.textAnswered = 1;
}

void QVCommandEventParameter::SetMnemonic(uint16_t mnemonic) {
  m_record.mnemonic = mnemonic;
  m_record.mnemonicAnswered = 1;
}

void QVCommandEventParameter::SetValue(uint32_t value) {
  m_record.value = value;
  m_record.valueAnswered = 1;
}

void QVCommandEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  QVString keptText = m_record.text;
  m_record = SCommandEventParameter();
  m_record.text = keptText;
  uint32_t eventId = static_cast<uint32_t>(event.GetEventID());
  if (!IsCommandEvent(eventId)) {
    return;
  }
  m_eventId = eventId;
  event.GetValue(CommandParameterKey.GetID(), m_record);
}

void QVCommandEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(static_cast<int32_t>(m_eventId));
  event.SetValue(CommandParameterKey.GetID(), m_record);
}

}  // namespace Quivane
