#pragma once

#include <cstdint>

#include "appcore/SPointD.h"
#include "appcore/input/QVMouseEventParameter.h"
#include "appcore/input/SQVDigitizerPacket.h"

namespace Quivane {

// One mouse message as the window procedure reports it.
struct SNativePointerRecord {
  int32_t kind = 0;  // 1 move .. 14 capture lost, 15 cursor query
  int32_t x = 0;     // client position
  int32_t y = 0;
  uint32_t buttons = 0;
  int32_t horizontalDelta = 0;  // wheel deltas as received (120 a notch)
  int32_t verticalDelta = 0;
  int32_t thirdDelta = 0;
  int32_t wheelNotches = 0;  // whole vertical notches, the remainder carried by the layer
  uint32_t modifierKeys = 0;
  double pressure = 1.0;
  uint64_t time = 0;
  int32_t azimuth = 0;
  int32_t altitude = 90;
  int32_t rotation = 0;
  int32_t cursorType = 1;
  uint32_t penButtons = 0;
};

// The pointer event of a native mouse kind (1 to 14); 0 for the cursor query and any other.
int32_t MouseEventIdFromNativeKind(int32_t kind);
// The pointer event of a pen packet kind; 0 for the proximity kinds and unknown kinds.
int32_t MouseEventIdFromPenKind(uint32_t kind);

// The parameter of a mouse message, with the view commander's held modifiers added. The
// window sets its three state flags before delivering it.
QVMouseEventParameter MakeMouseEventParameter(const SNativePointerRecord& record);

// The parameter of a packet the pen packet queue delivers: positions move from the screen
// into the client area whose top left lies at clientOrigin, keeping their fraction.
QVMouseEventParameter MakePenEventParameter(uint32_t kind, const SQVDigitizerPacket& packet,
                                            const SDigitizerPacketQueueExtraParameter& processed,
                                            const SPointD& clientOrigin);

}  // namespace Quivane
