#pragma once

#include <cstdint>

#include "foundation/QVNamedIdentifier.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVEvent;

// A registered game controller.
struct SQVJoyPadDeviceInformation {
  int32_t deviceId = 0;
  int32_t kind = 0;  // 1 the hand controller, anything else another controller
  QVString name;
};

// One report of a controller: two sticks (0..65535, centre 0x7FFF), buttons 0..15 as bits
// and the input system's time stamp in milliseconds.
struct SQVJoyPadPacket {
  int32_t deviceId = 0;
  uint16_t stick1X = 0x7FFF;
  uint16_t stick1Y = 0x7FFF;
  uint16_t stick2X = 0x7FFF;
  uint16_t stick2Y = 0x7FFF;
  uint32_t buttons = 0;
  int64_t time = 0;
};

// Event id and value keys of joypad events.
extern QVNamedIdentifier JoyPadEvent;
extern QVNamedIdentifier JoyPadDeviceKey;
extern QVNamedIdentifier JoyPadKindKey;
extern QVNamedIdentifier JoyPadPacketKey;

// What a joypad event carries: the device, the kind of change and the packet.
class QVJoyPadEventParameter {
 public:
  // A reset parameter; the event id is kept only when it is the joypad event's.
  explicit QVJoyPadEventParameter(int32_t eventId = 0);
  // Starts reset and takes each value the event holds with the right type; an event of
  // another id leaves the parameter reset.
  explicit QVJoyPadEventParameter(const QVEvent& event);
  virtual ~QVJoyPadEventParameter() = default;

  void WriteTo(QVEvent& event) const;

  int32_t GetEventId() const { return m_eventId; }
  const SQVJoyPadDeviceInformation& GetDevice() const { return m_device; }
  void SetDevice(const SQVJoyPadDeviceInformation& device) { m_device = device; }
  const SQVJoyPadPacket& GetPacket() const { return m_packet; }
  void SetPacket(const SQVJoyPadPacket& packet) { m_packet = packet; }

  int32_t eventKind = 0;

 private:
  int32_t m_eventId = 0;
  SQVJoyPadDeviceInformation m_device;
  SQVJoyPadPacket m_packet;
};

}  // namespace Quivane
