#include "gui/application/WindowClientArea.h"

#include "appcore/SRect.h"
#include "gui/view/QVView.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

void SetWindowClientArea(QVWindow& window, const SRect& clientRect) {
  const SRect frame = window.GetFrame();
  const SRect client = window.GetClientView()->GetFrame();
  window.SetFrame(SRect{clientRect.left - client.left, clientRect.top - client.top,
                        clientRect.right + frame.GetWidth() - client.right,
                        clientRect.bottom + frame.GetHeight() - client.bottom});
}

}  // namespace Quivane
