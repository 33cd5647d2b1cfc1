#include "gui/controls/QVBeep.h"

#include "platform/api/QVSystemDialogHost.h"
#include "platform/joypad/InputDeviceService.h"

namespace Quivane {

void QVBeep(int32_t kind) {
  if (kind < 1 || kind > 3) return;
  Legacy::PlaySystemBeep(kind);
  if (QVSystemDialogHost* host = QVSystemDialogHost::Get()) host->Beep();
}

}  // namespace Quivane
