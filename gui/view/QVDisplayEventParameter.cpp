#include "gui/view/QVDisplayEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier DisplaySettingsChangeEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DisplayResolutionChangeEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DisplayEventParameterKey(nullptr, nullptr, 0);

QVDisplayEventParameter::~QVDisplayEventParameter() = default;

bool QVDisplayEventParameter::IsDisplayEvent(int32_t kind) {
  return IsOneOfEvents(kind, {&DisplaySettingsChangeEvent, &DisplayResolutionChangeEvent});
}

void QVDisplayEventParameter::SetEventKind(int32_t kind) { m_kind = IsDisplayEvent(kind) ? kind : 0; }

void QVDisplayEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_kind);
  event.SetValue(RecordKey(DisplayEventParameterKey), m_record);
}

}  // namespace Quivane
