#include "gui/view/QVHitTestEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier HitTestEvent(nullptr, nullptr, 0);
const QVNamedIdentifier HitTestEventKey(nullptr, nullptr, 0);

QVHitTestEventParameter::QVHitTestEventParameter(const QVEvent& event) { ReadFromEvent(event); }

bool QVHitTestEventParameter::IsHitTestEvent(int32_t eventId) { return eventId == HitTestEvent.GetID(); }

void QVHitTestEventParameter::ReadFromEvent(const QVEvent& event) {
  m_record = SHitTestEventParameter();
  if (!IsHitTestEvent(event.GetEventID())) return;
  event.GetValue(RecordKey(HitTestEventKey), m_record);
}

void QVHitTestEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(HitTestEvent.GetID());
  event.SetValue(RecordKey(HitTestEventKey), m_record);
}

}  // namespace Quivane
