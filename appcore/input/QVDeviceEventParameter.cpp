#include "appcore/input/QVDeviceEventParameter.h"

#include "appcore/QVEvent.h"
#include "appcore/input/EventIdSet.h"

namespace Quivane {

const QVNamedIdentifier DeviceChangeEvent(nullptr, nullptr, 0);
const QVNamedIdentifier DeviceEventKey(nullptr, nullptr, 0);

QVDeviceEventParameter::QVDeviceEventParameter(int32_t eventId)
    : m_eventId(eventId == DeviceChangeEvent.GetID() ? eventId : 0) {}

QVDeviceEventParameter::QVDeviceEventParameter(const QVEvent& event) { ReadFromEvent(event); }

QVDeviceEventParameter::~QVDeviceEventParameter() = default;

void QVDeviceEventParameter::ReadFromEvent(const QVEvent& event) {
  m_eventId = event.GetEventID() == DeviceChangeEvent.GetID() ? event.GetEventID() : 0;
}

void QVDeviceEventParameter::WriteToEvent(QVEvent& event) const {
  event.SetEventID(m_eventId);
  event.SetValue(RecordKey(DeviceEventKey), m_record);
}

}  // namespace Quivane
