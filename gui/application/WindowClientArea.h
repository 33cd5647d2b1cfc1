#pragma once

namespace Quivane {

class QVWindow;
struct SRect;

// Gives the window the frame whose client area is the rectangle (screen coordinates): the
// edges and title bar the window draws around its client area keep their sizes.
void SetWindowClientArea(QVWindow& window, const SRect& clientRect);

}  // namespace Quivane
