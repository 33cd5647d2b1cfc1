#include "appcore/application/QVApplicationOpenFileEventParameter.h"

#include "appcore/QVEvent.h"

namespace Quivane {

namespace {
QVNamedIdentifier OpenFileParameterKey{"", "", 0};
}  // namespace

QVApplicationOpenFileEventParameter::QVApplicationOpenFileEventParameter(int32_t eventKind)
    : m_eventKind(eventKind == ApplicationOpenFileEvent.GetID() ? eventKind : 0) {}

QVApplicationOpenFileEventParameter::QVApplicationOpenFileEventParameter(const QVEvent& event) {
  if (event.GetEventID() != ApplicationOpenFileEvent.GetID()) return;
  m_eventKind = event.GetEventID();
  ReadFromEvent(event);
}

void QVApplicationOpenFileEventParameter::ReadFromEvent(const QVEvent& event) {
  event.GetValue(static_cast<uint32_t>(OpenFileParameterKey.GetID()), m_record);
}

void QVApplicationOpenFileEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventKind);
  event.SetValue(static_cast<uint32_t>(OpenFileParameterKey.GetID()), m_record);
}

void QVApplicationOpenFileEventParameter::SetFiles(const QVSharedStringList& paths) {
  m_record.paths = CopyStringList(paths);
}

}  // namespace Quivane
