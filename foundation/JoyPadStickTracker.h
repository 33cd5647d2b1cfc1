#pragma once

#include <cstdint>
#include <map>

#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// One stick report of a game controller: axes 0..0xFFFF with the centre at 0x7FFF, y down.
struct SJoyPadSticks {
  uint32_t deviceId = 0;
  uint16_t leftX = 0x7FFF;
  uint16_t leftY = 0x7FFF;
  uint16_t rightX = 0x7FFF;
  uint16_t rightY = 0x7FFF;
};

// What commands take from a stick: percent beyond the dead zone, degrees clockwise from
// up, one of four directions (0 none, 1 up, 2 right, 3 down, 4 left) and the turn since
// the previous report.
struct SJoyPadStickResult {
  int16_t magnitude = 0;
  int16_t angle = 0;
  int16_t direction = 0;
  int16_t rotation = 0;
};

// Stick kinds.
extern QVNamedIdentifier JoyPadLeftStickEvent;
extern QVNamedIdentifier JoyPadRightStickEvent;

// Interpretation modes.
constexpr int kJoyPadFourDirections = 1;
constexpr int kJoyPadDial = 2;

// Remembers the last result of each stick of each controller, so that a stick can be
// turned like a dial. One per process while game-controller support runs.
class JoyPadStickTracker {
 public:
  static void Create();
  static void Destroy();
  static JoyPadStickTracker* Get();  // null while there is none

  // Fills `out` for the stick of `kind`; for any other kind nothing happens.
  int Interpret(int mode, int32_t kind, const SJoyPadSticks& sticks, SJoyPadStickResult& out);

 private:
  struct SDeviceRecord {
    SJoyPadStickResult left;
    SJoyPadStickResult right;
  };
  std::map<uint32_t, SDeviceRecord> m_devices;
};

// Through the process-wide tracker; without one it does nothing and returns the mode.
int InterpretJoyPadStick(int mode, int32_t kind, const SJoyPadSticks& sticks, SJoyPadStickResult& out);

int16_t GetStickMagnitude(uint16_t x, uint16_t y);
int16_t GetStickAngle(int16_t magnitude, uint16_t x, uint16_t y);

}  // namespace Quivane
