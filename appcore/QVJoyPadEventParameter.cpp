#include "appcore/QVJoyPadEventParameter.h"

#include "appcore/QVEvent.h"

namespace Quivane {

QVNamedIdentifier JoyPadEvent{"", "", 0};
QVNamedIdentifier JoyPadDeviceKey{"", "", 0};
QVNamedIdentifier JoyPadKindKey{"", "", 0};
QVNamedIdentifier JoyPadPacketKey{"", "", 0};

QVJoyPadEventParameter::QVJoyPadEventParameter(int32_t eventId)
    : m_eventId(eventId == JoyPadEvent.GetID() ? eventId : 0) {}

QVJoyPadEventParameter::QVJoyPadEventParameter(const QVEvent& event) {
  if (event.GetEventID() != JoyPadEvent.GetID()) return;
  m_eventId = event.GetEventID();
  event.GetValue(static_cast<uint32_t>(JoyPadDeviceKey.GetID()), m_device);
  event.GetValue(static_cast<uint32_t>(JoyPadKindKey.GetID()), eventKind);
  event.GetValue(static_cast<uint32_t>(JoyPadPacketKey.GetID()), m_packet);
}

void QVJoyPadEventParameter::WriteTo(QVEvent& event) const {
  event.SetEventID(JoyPadEvent.GetID());
  event.SetValue(static_cast<uint32_t>(JoyPadDeviceKey.GetID()), m_device);
  event.SetValue(static_cast<uint32_t>(JoyPadKindKey.GetID()), eventKind);
  event.SetValue(static_cast<uint32_t>(JoyPadPacketKey.GetID()), m_packet);
}

}  // namespace Quivane
