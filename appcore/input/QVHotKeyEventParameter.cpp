#include "appcore/input/QVHotKeyEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier HotKeyListQueryEvent1(nullptr, nullptr, 0);
const QVNamedIdentifier HotKeyListQueryEvent2(nullptr, nullptr, 0);
const QVNamedIdentifier HotKeyEvent(nullptr, nullptr, 0);
const QVNamedIdentifier HotKeyEventKey(nullptr, nullptr, 0);
const QVNamedIdentifier KeyNavigationArrived(nullptr, nullptr, 0);

namespace {

// The three queries and the arrival of keyboard navigation carry the parameter.
bool CarriesParameter(int32_t eventId) {
  return QVHotKeyEventParameter::IsHotKeyEvent(eventId) != 0 || KeyNavigationArrived == eventId;
}

}  // namespace

QVHotKeyEventParameter::QVHotKeyEventParameter(int32_t eventId) { SetEventID(eventId); }

QVHotKeyEventParameter::QVHotKeyEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVHotKeyEventParameter::~QVHotKeyEventParameter() = default;

int32_t QVHotKeyEventParameter::IsHotKeyEvent(int32_t eventId) {
  return IsOneOfEvents(eventId, {&HotKeyListQueryEvent1, &HotKeyListQueryEvent2, &HotKeyEvent}) ? 1 : 0;
}

void QVHotKeyEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SHotKeyEventParameter();
  if (!CarriesParameter(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(HotKeyEventKey), m_record);
}

void QVHotKeyEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(HotKeyEventKey), m_record);
}

bool QVHotKeyEventParameter::SetEventID(int32_t eventId) {
  if (!CarriesParameter(eventId)) return false;
  m_eventId = eventId;
  return true;
}

void QVHotKeyEventParameter::SetViews(const QVViewList& views) {
  m_record.views = std::make_shared<QVViewList>(views);
}

void QVHotKeyEventParameter::GetViews(QVViewList& out) const {
  out.clear();
  if (m_record.views) out = *m_record.views;
}

}  // namespace Quivane
