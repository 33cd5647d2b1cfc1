#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "appcore/QVEventSender.h"
#include "appcore/QVEventSignalMap.h"
#include "appcore/QVJoyPadEventParameter.h"
#include "foundation/JoyPadStickTracker.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// Kinds of joypad events.
extern QVNamedIdentifier JoyPadDeviceAdded;
extern QVNamedIdentifier JoyPadDeviceRemoved;
extern QVNamedIdentifier JoyPadStick1Moved;
extern QVNamedIdentifier JoyPadStick2Moved;
extern QVNamedIdentifier JoyPadButtonDown[16];
extern QVNamedIdentifier JoyPadButtonUp[16];
// The event that carries one change from the device thread to the user-interface thread.
extern QVNamedIdentifier JoyPadPacketPost;
extern QVNamedIdentifier JoyPadPostKindKey;
extern QVNamedIdentifier JoyPadPostPacketKey;

// Turns controller packets into joypad events: compares each packet with the device's
// last state, posts one event per stick move or button change to the user-interface
// thread, and there hands it to the handlers connected for its kind. One per process;
// every operation does nothing (or gives 0 or an empty value) while there is none.
//
// Packets and registrations come from the device thread, state changes and connections
// from the user-interface thread: the device list and the states are guarded.
class QVJoyPadMessenger {
 public:
  static void Create();
  static void Destroy();

  // A unique id (from 0 for the hand controller, from 1000 for others) and a unique name
  // (the given one with " 1", " 2", ...); JoyPadDeviceAdded is posted for it.
  static int32_t RegisterDevice(const SQVJoyPadDeviceInformation& information);
  static int32_t GetDeviceCount();
  static std::vector<SQVJoyPadDeviceInformation> GetDevices();
  static void AddDeviceState(int32_t deviceId);
  static void RemoveDeviceState(int32_t deviceId);

  static void ProcessPacket(const SQVJoyPadPacket& packet);
  static QVConnection ConnectKind(const QVEventHandler& handler, uint32_t kind);

  // Stick analysis of stick 1 (JoyPadStick1Moved) or stick 2 (JoyPadStick2Moved).
  static int AnalyzeStick(int mode, int32_t kind, const SQVJoyPadPacket& packet, SJoyPadStickResult& result);
  static bool IsStickCentred(int32_t kind, const SQVJoyPadPacket& packet);
  static bool IsJoyPadEvent(int32_t eventId) { return eventId == JoyPadEvent.GetID(); }

 private:
  struct SDeviceState {
    int64_t stick1Time = 0;
    int64_t stick2Time = 0;
    uint16_t stick1X = 0x7FFF;
    uint16_t stick1Y = 0x7FFF;
    uint16_t stick2X = 0x7FFF;
    uint16_t stick2Y = 0x7FFF;
    uint32_t buttons = 0;
  };

  QVJoyPadMessenger();

  void CompareStick(int64_t& time, uint16_t& x, uint16_t& y, uint16_t newX, uint16_t newY,
                    const SQVJoyPadPacket& packet, int32_t kind);
  void Post(int32_t kind, const SQVJoyPadPacket& packet, const SQVJoyPadDeviceInformation* device);
  uint32_t HandlePosted(QVEvent& event);
  void Raise(int32_t kind, const SQVJoyPadPacket& packet, const SQVJoyPadDeviceInformation& device);
  uint32_t Dispatch(QVEvent& event);

  std::mutex m_lock;
  std::vector<SQVJoyPadDeviceInformation> m_devices;
  std::map<int32_t, SDeviceState> m_deviceStates;
  std::shared_ptr<QVEventSender> m_eventSender;
  QVEventSignalMap m_kindHandlers;
  // Delivers posted changes on the user-interface thread, each once and in posting order.
  std::unique_ptr<QVEventSender> m_poster;
};

}  // namespace Quivane
