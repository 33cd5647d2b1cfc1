#pragma once

#include <cstdint>

namespace Quivane {

// The system sound of a kind: 1 information, 2 warning, 3 the simple beep of a refused or
// corrected input; other kinds are silent. It rings the window system's bell, and the
// installed dialog host (the headless one records it) is told as well.
void QVBeep(int32_t kind);

}  // namespace Quivane
