#include "gui/controls/FindButtonByCommand.h"

#include "gui/controls/QVCheckBox.h"
#include "gui/controls/QVPushButton.h"

namespace Quivane {

namespace {

template <class Control>
std::shared_ptr<Control> FindByCommand(const QVView::Pointer& view, uint32_t command, bool includeHidden) {
  if (!view) return nullptr;
  if (auto control = std::dynamic_pointer_cast<Control>(view);
      control && Control::GetCommand(view) == command) {
    return control;
  }
  std::shared_ptr<Control> remembered;
  if ((view->IsShown() && view->IsEnabled()) || includeHidden) {
    for (const QVView::Pointer& child : view->GetChildren()) {
      std::shared_ptr<Control> found = FindByCommand<Control>(child, command, includeHidden);
      if (!found) continue;
      if (found->IsShown() && found->IsEnabled()) return found;
      remembered = found;
    }
  }
  return remembered;
}

}  // namespace

std::shared_ptr<QVPushButton> FindPushButtonByCommand(const QVView::Pointer& view, uint32_t command,
                                                      bool includeHidden) {
  return FindByCommand<QVPushButton>(view, command, includeHidden);
}

std::shared_ptr<QVCheckBox> FindCheckBoxByCommand(const QVView::Pointer& view, uint32_t command,
                                                  bool includeHidden) {
  return FindByCommand<QVCheckBox>(view, command, includeHidden);
}

}  // namespace Quivane
