#include "foundation/JoyPadSettings.h"

#include <atomic>

namespace Quivane {

namespace {

// Read by the device thread and changed from the user-interface thread.
std::atomic<int32_t> g_deadZonePercent{6};

}  // namespace

int32_t JoyPadSettings::GetDeadZonePercent() { return g_deadZonePercent.load(); }

void JoyPadSettings::SetDeadZonePercent(int32_t percent) {
  if (percent >= 5 && percent <= 50) g_deadZonePercent.store(percent);
}

int32_t JoyPadSettings::GetDeadZone() { return GetDeadZonePercent() * kAxisCentre / 100; }

int32_t JoyPadSettings::GetStickInterval() { return 20; }

}  // namespace Quivane
