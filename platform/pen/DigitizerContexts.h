#pragma once

#include <functional>

#include "platform/api/QVLegacyDigitizerContextWin.h"
#include "platform/pen/QVInkEventSource.h"

namespace Quivane::Legacy {

// The ink platform, where one exists, and how its thread gets the user-interface thread to
// deliver its records. Without one the system is no Tablet PC.
void SetInkEventSource(QVInkEventSource* source, std::function<void()> wake);

// The live pen back end, opened: the input extension's devices (on an X display) for the
// WinTab kind or on a system without Tablet PC ink; the ink platform for the Tablet PC kind;
// null for any other kind on a Tablet PC.
QVLegacyDigitizerContextWin* CreateDigitizerContext();
void DestroyDigitizerContexts();
void ReopenDigitizerContext(QVLegacyDigitizerContextWin* context);

}  // namespace Quivane::Legacy
