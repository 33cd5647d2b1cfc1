#include "gui/view/QVDropSourceEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier DropSourceDragging(nullptr, nullptr, 0);
const QVNamedIdentifier DropSourceQueryContinue(nullptr, nullptr, 0);
const QVNamedIdentifier DropSourceGiveFeedback(nullptr, nullptr, 0);
const QVNamedIdentifier DropSourceEventParameterKey(nullptr, nullptr, 0);

bool IsDropSourceEventType(int32_t kind) {
  return IsOneOfEvents(kind, {&DropSourceDragging, &DropSourceQueryContinue, &DropSourceGiveFeedback});
}

QVDropSourceEventParameter::QVDropSourceEventParameter(int32_t kind)
    : m_kind(IsDropSourceEventType(kind) ? kind : 0) {}

QVDropSourceEventParameter::QVDropSourceEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVDropSourceEventParameter::~QVDropSourceEventParameter() = default;

void QVDropSourceEventParameter::ReadFromEvent(const QVEvent& event) {
  m_kind = 0;
  m_record = SDropSourceEventParameter();
  if (!IsDropSourceEventType(event.GetEventID())) return;
  m_kind = event.GetEventID();
  SDropSourceEventParameter stored;
  if (event.GetValue(RecordKey(DropSourceEventParameterKey), stored)) m_record = stored;
}

void QVDropSourceEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_kind);
  if (IsDropSourceEventType(m_kind)) event.SetValue(RecordKey(DropSourceEventParameterKey), m_record);
}

SPoint QVDropSourceEventParameter::GetPoint() const {
  return SPoint{static_cast<int32_t>(m_record.x), static_cast<int32_t>(m_record.y)};
}

void QVDropSourceEventParameter::SetPoint(const SPointD& point) {
  m_record.x = point.x;
  m_record.y = point.y;
}

}  // namespace Quivane
