#pragma once

#include <functional>

namespace Quivane {

// The window layer installs how every open window is invalidated; the layers below it ask
// for a full redraw through RedrawAllWindows without knowing windows. Without a hook a
// request does nothing. User-interface thread only.
void SetRedrawAllWindowsHook(std::function<void()> hook);
void RedrawAllWindows();

}  // namespace Quivane
