#pragma once

#include <cstdint>

namespace Quivane {

// One pen packet as the pen sinks of the platform layer build it. The packet queue reads
// position, pressure, cursor type and time and passes the whole record on unchanged.
struct SQVDigitizerPacket {
  int32_t screenX = 0;
  int32_t screenY = 0;
  double x = 0.0;  // sub-pixel screen position
  double y = 0.0;
  double pressure = 0.0;  // 0 to 1
  uint32_t buttons = 0;   // the tablet's raw button bits
  uint32_t modifierKeys = 0;
  int32_t azimuth = 0;
  int32_t altitude = 0;
  int32_t rotation = 0;
  int32_t cursorType = 0;  // 1 and 2 pen tip, 3 eraser
  int64_t time = 0;        // milliseconds
};

// Packet kinds as the sinks classify them.
constexpr uint32_t kPenPacketMove = 1;
constexpr uint32_t kPenPacketProximityEnter = 2;
constexpr uint32_t kPenPacketProximityLeave = 3;
constexpr uint32_t kPenPacketTipDown = 4;
constexpr uint32_t kPenPacketTipDoubleTap = 5;
constexpr uint32_t kPenPacketTipUp = 6;
constexpr uint32_t kPenPacketEraserDown = 7;
constexpr uint32_t kPenPacketEraserDoubleTap = 8;
constexpr uint32_t kPenPacketEraserUp = 9;

// The processed position and pressure the packet queue hands over beside a packet.
struct SDigitizerPacketQueueExtraParameter {
  double x = 0.0;
  double y = 0.0;
  double pressure = 0.0;
};

}  // namespace Quivane
