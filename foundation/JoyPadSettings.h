#pragma once

#include <cstdint>

namespace Quivane {

// The game-controller settings that stick interpretation reads on every packet.
class JoyPadSettings {
 public:
  static constexpr int32_t kAxisCentre = 0x7FFF;

  // Percent of the stick's travel that counts as resting; only 5..50 are taken.
  static int32_t GetDeadZonePercent();
  static void SetDeadZonePercent(int32_t percent);
  // The dead zone in axis units: percent x 0x7FFF / 100, 1966 for the default 6 %.
  static int32_t GetDeadZone();
  // The shortest time between two stick events of one stick, in milliseconds.
  static int32_t GetStickInterval();
};

}  // namespace Quivane
