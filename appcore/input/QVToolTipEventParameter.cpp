#include "appcore/input/QVToolTipEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier ToolTipRequestEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ToolTipViewRequestEvent(nullptr, nullptr, 0);
const QVNamedIdentifier ToolTipEventKey(nullptr, nullptr, 0);

QVToolTipEventParameter::QVToolTipEventParameter(int32_t eventId) { SetEventID(eventId); }

QVToolTipEventParameter::QVToolTipEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVToolTipEventParameter::~QVToolTipEventParameter() = default;

bool QVToolTipEventParameter::IsToolTipEvent(int32_t eventId) {
  return IsOneOfEvents(eventId, {&ToolTipRequestEvent, &ToolTipViewRequestEvent});
}

void QVToolTipEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SToolTipEventParameter();
  if (!IsToolTipEvent(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(ToolTipEventKey), m_record);
}

void QVToolTipEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(ToolTipEventKey), m_record);
}

bool QVToolTipEventParameter::SetEventID(int32_t eventId) {
  if (!IsToolTipEvent(eventId)) return false;
  m_eventId = eventId;
  return true;
}

void QVToolTipEventParameter::SetWindowPosition(const SPointD& p) {
  m_record.windowX = p.x;
  m_record.windowY = p.y;
}

void QVToolTipEventParameter::SetViewPosition(const SPointD& p) {
  m_record.viewX = p.x;
  m_record.viewY = p.y;
}

void QVToolTipEventParameter::GetText(QVString& out) const {
  out = m_record.text ? *m_record.text : QVString();
}

}  // namespace Quivane
