#include "appcore/QVJoyPadMessenger.h"

#include <algorithm>
#include <cstdlib>

#include "appcore/QVEvent.h"
#include "foundation/JoyPadSettings.h"

namespace Quivane {

QVNamedIdentifier JoyPadDeviceAdded{"", "", 0};
QVNamedIdentifier JoyPadDeviceRemoved{"", "", 0};
QVNamedIdentifier JoyPadStick1Moved{"", "", 0};
QVNamedIdentifier JoyPadStick2Moved{"", "", 0};
QVNamedIdentifier JoyPadButtonDown[16] = {
    {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0},
    {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}};
QVNamedIdentifier JoyPadButtonUp[16] = {
    {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0},
    {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}, {"", "", 0}};
QVNamedIdentifier JoyPadPacketPost{"", "", 0};
QVNamedIdentifier JoyPadPostKindKey{"", "", 0};
QVNamedIdentifier JoyPadPostPacketKey{"", "", 0};

namespace {

std::unique_ptr<QVJoyPadMessenger> g_messenger;

uint32_t Key(const QVNamedIdentifier& identifier) { return static_cast<uint32_t>(identifier.GetID()); }

bool IsInsideDeadZone(uint16_t v, int32_t deadZone) { return std::abs(int32_t{v} - 0x7FFF) <= deadZone; }

SJoyPadSticks ToSticks(const SQVJoyPadPacket& packet) {
  return SJoyPadSticks{static_cast<uint32_t>(packet.deviceId), packet.stick1X, packet.stick1Y, packet.stick2X,
                       packet.stick2Y};
}

int32_t TrackerKind(int32_t kind) {
  return kind == JoyPadStick2Moved.GetID() ? JoyPadRightStickEvent.GetID() : JoyPadLeftStickEvent.GetID();
}

}  // namespace

QVJoyPadMessenger::QVJoyPadMessenger()
    : m_eventSender(std::make_shared<QVEventSender>()),
      m_poster(std::make_unique<QVEventSender>(this, &QVJoyPadMessenger::HandlePosted)) {
  m_eventSender->ConnectAllEvents([this](QVEvent& event) { return Dispatch(event); });
}

void QVJoyPadMessenger::Create() {
  if (g_messenger) return;
  g_messenger.reset(new QVJoyPadMessenger());
  JoyPadStickTracker::Create();
}

void QVJoyPadMessenger::Destroy() {
  JoyPadStickTracker::Destroy();
  g_messenger.reset();
}

int32_t QVJoyPadMessenger::RegisterDevice(const SQVJoyPadDeviceInformation& information) {
  QVJoyPadMessenger* self = g_messenger.get();
  if (!self) return 0;
  SQVJoyPadDeviceInformation device = information;
  {
    std::lock_guard<std::mutex> hold(self->m_lock);
    const auto& list = self->m_devices;
    device.deviceId = information.kind == 1 ? 0 : 1000;
    while (
        std::any_of(list.begin(), list.end(), [&](const auto& d) { return d.deviceId == device.deviceId; }))
      ++device.deviceId;
    for (int32_t n = 1;; ++n) {
      QVString suffix;
      QVString::Format(suffix, " %d", n);
      device.name = information.name;
      device.name.Append(suffix);
      if (std::none_of(list.begin(), list.end(), [&](const auto& d) { return d.name == device.name; })) break;
    }
    self->m_devices.push_back(device);
  }
  SQVJoyPadPacket reset;
  reset.deviceId = device.deviceId;
  // Handlers run on the user-interface thread like every other kind, not on the device thread.
  self->Post(JoyPadDeviceAdded.GetID(), reset, &device);
  return device.deviceId;
}

int32_t QVJoyPadMessenger::GetDeviceCount() {
  QVJoyPadMessenger* self = g_messenger.get();
  if (!self) return 0;
  std::lock_guard<std::mutex> hold(self->m_lock);
  return static_cast<int32_t>(self->m_devices.size());
}

std::vector<SQVJoyPadDeviceInformation> QVJoyPadMessenger::GetDevices() {
  QVJoyPadMessenger* self = g_messenger.get();
  if (!self) return {};
  std::lock_guard<std::mutex> hold(self->m_lock);
  return self->m_devices;
}

void QVJoyPadMessenger::AddDeviceState(int32_t deviceId) {
  if (QVJoyPadMessenger* self = g_messenger.get()) {
    std::lock_guard<std::mutex> hold(self->m_lock);
    self->m_deviceStates.emplace(deviceId, SDeviceState{});
  }
}

void QVJoyPadMessenger::RemoveDeviceState(int32_t deviceId) {
  if (QVJoyPadMessenger* self = g_messenger.get()) {
    std::lock_guard<std::mutex> hold(self->m_lock);
    self->m_deviceStates.erase(deviceId);
  }
}

void QVJoyPadMessenger::CompareStick(int64_t& time, uint16_t& x, uint16_t& y, uint16_t newX, uint16_t newY,
                                     const SQVJoyPadPacket& packet, int32_t kind) {
  const int32_t deadZone = JoyPadSettings::GetDeadZone();
  const bool newInside = IsInsideDeadZone(newX, deadZone) && IsInsideDeadZone(newY, deadZone);
  const bool oldInside = IsInsideDeadZone(x, deadZone) && IsInsideDeadZone(y, deadZone);
  if (newInside && oldInside) return;
  // A stick coming back to rest is reported at once; moves are thinned to the interval.
  if (!newInside && packet.time - time < JoyPadSettings::GetStickInterval()) return;
  time = packet.time;
  x = newX;
  y = newY;
  Post(kind, packet, nullptr);
}

void QVJoyPadMessenger::ProcessPacket(const SQVJoyPadPacket& packet) {
  QVJoyPadMessenger* self = g_messenger.get();
  if (!self) return;
  std::lock_guard<std::mutex> hold(self->m_lock);
  auto found = self->m_deviceStates.find(packet.deviceId);
  if (found == self->m_deviceStates.end()) return;
  SDeviceState& s = found->second;
  self->CompareStick(s.stick1Time, s.stick1X, s.stick1Y, packet.stick1X, packet.stick1Y, packet,
                     JoyPadStick1Moved.GetID());
  self->CompareStick(s.stick2Time, s.stick2X, s.stick2Y, packet.stick2X, packet.stick2Y, packet,
                     JoyPadStick2Moved.GetID());
  const uint32_t changed = (s.buttons ^ packet.buttons) & 0xFFFF;
  s.buttons = packet.buttons;
  for (int n = 0; n < 16; ++n) {
    if (!(changed & (1u << n))) continue;
    const bool down = (packet.buttons & (1u << n)) != 0;
    self->Post((down ? JoyPadButtonDown[n] : JoyPadButtonUp[n]).GetID(), packet, nullptr);
  }
}

void QVJoyPadMessenger::Post(int32_t kind, const SQVJoyPadPacket& packet,
                             const SQVJoyPadDeviceInformation* device) {
  QVEvent event(JoyPadPacketPost.GetID());
  event.SetValue(Key(JoyPadPostKindKey), static_cast<uint32_t>(kind));
  event.SetValue(Key(JoyPadPostPacketKey), packet);
  if (device) event.SetValue(Key(JoyPadDeviceKey), *device);
  m_poster->Post(event);
}

uint32_t QVJoyPadMessenger::HandlePosted(QVEvent& event) {
  if (event.GetEventID() != JoyPadPacketPost.GetID()) return 0;
  uint32_t kind = 0;
  SQVJoyPadPacket packet;
  if (!event.GetValue(Key(JoyPadPostKindKey), kind) || !event.GetValue(Key(JoyPadPostPacketKey), packet))
    return 1;
  SQVJoyPadDeviceInformation device;
  event.GetValue(Key(JoyPadDeviceKey), device);
  Raise(static_cast<int32_t>(kind), packet, device);
  return 1;
}

void QVJoyPadMessenger::Raise(int32_t kind, const SQVJoyPadPacket& packet,
                              const SQVJoyPadDeviceInformation& device) {
  QVJoyPadEventParameter parameter(JoyPadEvent.GetID());
  parameter.SetDevice(device);
  parameter.eventKind = kind;
  parameter.SetPacket(packet);
  QVEvent event;
  parameter.WriteTo(event);
  m_eventSender->Send(event);
}

uint32_t QVJoyPadMessenger::Dispatch(QVEvent& event) {
  if (m_kindHandlers.IsEmpty() || event.GetEventID() != JoyPadEvent.GetID()) return 0;
  const QVJoyPadEventParameter parameter(event);
  return m_kindHandlers.Emit(static_cast<uint32_t>(parameter.eventKind), event);
}

QVConnection QVJoyPadMessenger::ConnectKind(const QVEventHandler& handler, uint32_t kind) {
  QVJoyPadMessenger* self = g_messenger.get();
  return self ? self->m_kindHandlers.Connect(kind, handler) : QVConnection();
}

int QVJoyPadMessenger::AnalyzeStick(int mode, int32_t kind, const SQVJoyPadPacket& packet,
                                    SJoyPadStickResult& result) {
  if (!g_messenger) return mode;
  return InterpretJoyPadStick(mode, TrackerKind(kind), ToSticks(packet), result);
}

bool QVJoyPadMessenger::IsStickCentred(int32_t kind, const SQVJoyPadPacket& packet) {
  SJoyPadStickResult result;
  AnalyzeStick(0, kind, packet, result);
  return result.magnitude == 0;
}

}  // namespace Quivane
