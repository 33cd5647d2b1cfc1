#pragma once

#include "platform/api/QVLegacyDigitizerContextWin.h"

namespace Quivane::Legacy {

// The live pen back end chosen by the context kind setting, opened; null when none is
// chosen. On an X display the pen devices of the input extension feed it.
QVLegacyDigitizerContextWin* CreateDigitizerContext();
void DestroyDigitizerContexts();
void ReopenDigitizerContext(QVLegacyDigitizerContextWin* context);

}  // namespace Quivane::Legacy
