#pragma once

namespace Quivane {

// The simple system beep of a refused or corrected input: the window system's bell, or the
// record of the headless host.
void QVBeep();

}  // namespace Quivane
