#pragma once

#include <cstdint>

namespace Quivane {

// Whether the brush cursor is shown in a window of its own (non-zero) or drawn into the view;
// one switch for the whole process, toggled by an application command.
int32_t GetCursorWindowMode();
void SetCursorWindowMode(int32_t mode);

}  // namespace Quivane
