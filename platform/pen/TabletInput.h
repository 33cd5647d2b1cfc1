#pragma once

#include <cstdint>

#include "platform/api/QVLegacyDigitizerContextWin.h"

namespace Quivane::Legacy {

// The life of pen input in the process: the pen sink, the packet queue and the tablet
// manager holding the live back end. User-interface thread only.

// Once per process; later calls do nothing.
void InitializeTabletInput();
// Closes the back end and makes a new one, so a changed context kind takes effect.
void ResetTabletInput();
void ShutdownTabletInput();
// Waits the given time, then asks the back end to open its contexts again (changed area
// settings or monitors).
void RefreshTabletContext(int32_t milliseconds);
// The application became active (1) or inactive (0).
void ForwardTabletApplicationState(int32_t state);
// The live back end, null when none.
QVLegacyDigitizerContextWin* GetTabletContext();
// Set while a tool that asks for it is dragged.
int32_t IsTabletManagerBusy();
void NotifyTabletToolDragBegin();
void NotifyTabletToolDragEnd();

}  // namespace Quivane::Legacy
