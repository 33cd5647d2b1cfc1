#include "appcore/input/QVKeyboardEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier KeyDownEvent(nullptr, nullptr, 0);
const QVNamedIdentifier KeyUpEvent(nullptr, nullptr, 0);
const QVNamedIdentifier KeyCharEvent(nullptr, nullptr, 0);
const QVNamedIdentifier FocusInEvent(nullptr, nullptr, 0);
const QVNamedIdentifier FocusOutEvent(nullptr, nullptr, 0);
const QVNamedIdentifier KeyboardEventKey(nullptr, nullptr, 0);

QVKeyboardEventParameter::QVKeyboardEventParameter(int32_t eventId) { SetEventID(eventId); }

QVKeyboardEventParameter::QVKeyboardEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVKeyboardEventParameter::~QVKeyboardEventParameter() = default;

bool QVKeyboardEventParameter::IsKeyboardEvent(int32_t eventId) {
  return IsOneOfEvents(eventId, {&KeyDownEvent, &KeyUpEvent, &KeyCharEvent, &FocusInEvent, &FocusOutEvent});
}

void QVKeyboardEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = 0;
  m_record = SKeyboardEventParameter();
  if (!IsKeyboardEvent(event.GetEventID())) return;
  m_eventId = event.GetEventID();
  event.GetValue(RecordKey(KeyboardEventKey), m_record);
}

void QVKeyboardEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  if (IsKeyboardEvent(m_eventId)) event.SetValue(RecordKey(KeyboardEventKey), m_record);
}

bool QVKeyboardEventParameter::SetEventID(int32_t eventId) {
  if (!IsKeyboardEvent(eventId)) return false;
  m_eventId = eventId;
  return true;
}

int32_t QVKeyboardEventParameter::GetKeyCategory() const {
  if (IsOneOfEvents(m_eventId, {&FocusInEvent, &FocusOutEvent})) return 7;
  switch (m_record.keyCode) {
    case kKeyCodeKeypadEnter:
    case kKeyCodeReturn:
      return 1;
    case kKeyCodeEscape:
      return 2;
    case kKeyCodeTab:
      return 3;
    case kKeyCodeSpace:
      return 4;
    default:
      return m_record.keyCode >= kKeyCodeLeft && m_record.keyCode <= kKeyCodeDown ? 5 : 6;
  }
}

}  // namespace Quivane
