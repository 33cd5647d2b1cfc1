#pragma once

#include <cstdint>

#include "platform/joypad/EvdevControllers.h"

namespace Quivane::Legacy {

// The framework's way to the hand-controller reader, the held-key state and the bell.

// The product the reader looks for; takes effect at the next start.
void SetHandControllerProduct(SHandControllerProduct product);

// Starts the reader once; a second call does nothing until it is stopped.
void StartInputDeviceService();
// Asks a started reader to look for controllers again (after a device change).
void RequestInputDeviceRescan();
void StopInputDeviceService();
bool IsInputDeviceServiceStarted();

void NotifyHeldKey(int32_t keyCode, int32_t down);
// 1 information, 2 warning, 3 the simple beep; other types make no sound.
void PlaySystemBeep(int32_t type);

}  // namespace Quivane::Legacy
