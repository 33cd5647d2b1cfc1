#include "appcore/input/QVInputMethodEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier InputMethodEvent1(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent2(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent3(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent4(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent5(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent6(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent7(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent8(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent9(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent10(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent11(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEvent12(nullptr, nullptr, 0);
const QVNamedIdentifier InputMethodEventKey(nullptr, nullptr, 0);

namespace {

const QVNamedIdentifier* const kRequestEvents[] = {
    &InputMethodEvent1, &InputMethodEvent2,  &InputMethodEvent3,  &InputMethodEvent4,
    &InputMethodEvent5, &InputMethodEvent6,  &InputMethodEvent7,  &InputMethodEvent8,
    &InputMethodEvent9, &InputMethodEvent10, &InputMethodEvent11, &InputMethodEvent12};
constexpr int32_t kRequestKinds = 12;

}  // namespace

QVInputMethodEventParameter::QVInputMethodEventParameter(int32_t eventId) { SetEventID(eventId); }

QVInputMethodEventParameter::QVInputMethodEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVInputMethodEventParameter::~QVInputMethodEventParameter() = default;

bool QVInputMethodEventParameter::IsInputMethodEvent(int32_t eventId) {
  return RequestKindOfEventId(eventId) != 0;
}

int32_t QVInputMethodEventParameter::EventIdOfRequestKind(int32_t kind) {
  if (kind < 1 || kind > kRequestKinds) return 0;
  return kRequestEvents[kind - 1]->GetID();
}

int32_t QVInputMethodEventParameter::RequestKindOfEventId(int32_t eventId) {
  for (int32_t kind = 1; kind <= kRequestKinds; ++kind) {
    if (kRequestEvents[kind - 1]->GetID() == eventId) return kind;
  }
  return 0;
}

void QVInputMethodEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SInputMethodEventParameter();
  if (!IsInputMethodEvent(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(InputMethodEventKey), m_record);
}

void QVInputMethodEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  if (IsInputMethodEvent(m_eventId)) event.SetValue(RecordKey(InputMethodEventKey), m_record);
}

bool QVInputMethodEventParameter::SetEventID(int32_t eventId) {
  if (!IsInputMethodEvent(eventId)) return false;
  m_eventId = eventId;
  return true;
}

void QVInputMethodEventParameter::GetRange(int32_t& first, int32_t& second) const {
  first = m_record.rangeFirst;
  second = m_record.rangeSecond;
}

void QVInputMethodEventParameter::SetRange(int32_t first, int32_t second) {
  m_record.rangeFirst = first;
  m_record.rangeSecond = second;
}

}  // namespace Quivane
