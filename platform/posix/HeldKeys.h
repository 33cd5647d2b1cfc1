#pragma once

#include <cstdint>

namespace Quivane::Legacy {

// Whether Shift (framework codes 101 and 102), Alt (103, 104), Ctrl (105, 106) and Space
// (95) are held, as the key messages and the framework's virtual keys report them. Views
// pick their cursor by these keys, so a change asks for the cursor again. User-interface
// thread only.
void SetHeldKeyState(int32_t keyCode, bool down);
bool IsHeldKey(int32_t keyCode);

// Asks the window under the pointer for its cursor again, through the refresher the window
// layer installs. It moves no pointer and changes no pointer setting.
using SCursorRefresher = void (*)();
void SetCursorRefresher(SCursorRefresher refresher);
void NudgeMouse();

}  // namespace Quivane::Legacy
