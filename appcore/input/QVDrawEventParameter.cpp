#include "appcore/input/QVDrawEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier DrawEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DrawEventKey(nullptr, nullptr, 0);

QVDrawEventParameter::QVDrawEventParameter(int32_t eventId) : m_eventId(IsDrawEvent(eventId) ? eventId : 0) {}

QVDrawEventParameter::QVDrawEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVDrawEventParameter::~QVDrawEventParameter() = default;

int32_t QVDrawEventParameter::IsDrawEvent(int32_t eventId) { return eventId == DrawEvent.GetID() ? 1 : 0; }

void QVDrawEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SDrawEventParameter();
  if (IsDrawEvent(event.GetEventID()) == 0) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(DrawEventKey), m_record);
}

void QVDrawEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(DrawEventKey), m_record);
}

const QVRGBColor& QVDrawEventParameter::GetColor(uint32_t index) const {
  if (!m_record.colorTable || index >= m_record.colorTable->size()) return m_defaultColor;
  return (*m_record.colorTable)[index];
}

void QVDrawEventParameter::SetColor(uint32_t index, const QVRGBColor& color) {
  if (!m_record.colorTable || index >= m_record.colorTable->size()) return;
  (*m_record.colorTable)[index] = color;
}

}  // namespace Quivane
