#include "gui/controls/QVBeep.h"

#include "platform/api/QVSystemDialogHost.h"

namespace Quivane {

void QVBeep() {
  if (QVSystemDialogHost* host = QVSystemDialogHost::Get()) host->Beep();
}

}  // namespace Quivane
