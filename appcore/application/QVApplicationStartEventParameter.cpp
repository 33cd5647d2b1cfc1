#include "appcore/application/QVApplicationStartEventParameter.h"

#include "appcore/QVEvent.h"

namespace Quivane {

QVNamedIdentifier ApplicationStartEvent{"", "", 0};
QVNamedIdentifier ApplicationOpenFileEvent{"", "", 0};
QVNamedIdentifier ApplicationQuitRequestEvent{"", "", 0};
QVNamedIdentifier ApplicationQuitEvent{"", "", 0};

namespace {
QVNamedIdentifier StartParameterKey{"", "", 0};
}  // namespace

std::shared_ptr<const QVSharedStringList> CopyStringList(const QVSharedStringList& texts) {
  auto copy = std::make_shared<QVSharedStringList>();
  copy->reserve(texts.size());
  for (const auto& text : texts) {
    copy->push_back(std::make_shared<QVString>(text ? *text : QVString()));
  }
  return copy;
}

int32_t GetListCount(const std::shared_ptr<const QVSharedStringList>& list) {
  return list ? static_cast<int32_t>(list->size()) : 0;
}

QVString GetListEntry(const std::shared_ptr<const QVSharedStringList>& list, int32_t index) {
  if (index < 0 || index >= GetListCount(list) || !(*list)[index]) return QVString();
  return *(*list)[index];
}

QVApplicationStartEventParameter::QVApplicationStartEventParameter(int32_t eventKind)
    : m_eventKind(eventKind == ApplicationStartEvent.GetID() ? eventKind : 0) {}

QVApplicationStartEventParameter::QVApplicationStartEventParameter(const QVEvent& event) {
  if (event.GetEventID() != ApplicationStartEvent.GetID()) return;
  m_eventKind = event.GetEventID();
  ReadFromEvent(event);
}

void QVApplicationStartEventParameter::ReadFromEvent(const QVEvent& event) {
  event.GetValue(static_cast<uint32_t>(StartParameterKey.GetID()), m_record);
}

void QVApplicationStartEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventKind);
  event.SetValue(static_cast<uint32_t>(StartParameterKey.GetID()), m_record);
}

void QVApplicationStartEventParameter::SetArguments(const QVSharedStringList& arguments) {
  m_record.arguments = CopyStringList(arguments);
}

}  // namespace Quivane
