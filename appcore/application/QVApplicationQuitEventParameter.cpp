#include "appcore/application/QVApplicationQuitEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/application/QVApplicationStartEventParameter.h"

namespace Quivane {

namespace {

QVNamedIdentifier QuitParameterKey{"", "", 0};

bool IsQuitKind(int32_t kind) {
  return kind == ApplicationQuitRequestEvent.GetID() || kind == ApplicationQuitEvent.GetID();
}

}  // namespace

QVApplicationQuitEventParameter::QVApplicationQuitEventParameter(int32_t eventKind)
    : m_eventKind(IsQuitKind(eventKind) ? eventKind : 0) {}

QVApplicationQuitEventParameter::QVApplicationQuitEventParameter(const QVEvent& event) {
  if (!IsQuitKind(event.GetEventID())) return;
  m_eventKind = event.GetEventID();
  ReadFromEvent(event);
}

void QVApplicationQuitEventParameter::ReadFromEvent(const QVEvent& event) {
  event.GetValue(static_cast<uint32_t>(QuitParameterKey.GetID()), m_record);
}

void QVApplicationQuitEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventKind);
  event.SetValue(static_cast<uint32_t>(QuitParameterKey.GetID()), m_record);
}

}  // namespace Quivane
