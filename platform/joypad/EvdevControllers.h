#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/joypad/QVJoyPadReader.h"

namespace Quivane::Legacy {

// The USB vendor and product ids of the supported hand controller.
struct SHandControllerProduct {
  uint16_t vendor = 0;
  uint16_t product = 0;
};

// The event devices in folder (/dev/input) that are joysticks or gamepads of the given
// product, in name order. The first is opened for reading and grabbed, so no other program
// reads it; the others are listed without a descriptor.
std::vector<SJoyPadCandidate> FindHandControllers(const std::string& folder, SHandControllerProduct product);

// The axis ranges and button codes an event device reports; false for a descriptor that is
// no event device.
bool QueryJoyPadCapabilities(int fd, SJoyPadCapabilities& capabilities);

}  // namespace Quivane::Legacy
