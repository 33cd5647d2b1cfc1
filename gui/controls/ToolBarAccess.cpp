#include "gui/controls/ToolBarAccess.h"

namespace Quivane {

QVToolBar* ToolBarFromView(QVView::Pointer view) { return dynamic_cast<QVToolBar*>(view.get()); }

QVView::Pointer& MakeToolBarHandle(QVView::Pointer& handle, QVToolBar* bar) {
  handle.reset(bar);
  try {
    QVView::InitShared(QVView::Pointer(handle));
  } catch (...) {
    handle.reset();
    throw;
  }
  return handle;
}

}  // namespace Quivane
