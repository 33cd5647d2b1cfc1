#pragma once

#include <cstdint>
#include <memory>

#include "gui/view/QVView.h"

namespace Quivane {

class QVCheckBox;
class QVPushButton;

// The push button (check box) carrying the command in the view's subtree: the view itself
// when it carries it, else the first shown and enabled match among the children's subtrees,
// else the last match that is not. The children of a hidden or disabled view are searched
// only with `includeHidden`.
std::shared_ptr<QVPushButton> FindPushButtonByCommand(const QVView::Pointer& view, uint32_t command,
                                                      bool includeHidden);
std::shared_ptr<QVCheckBox> FindCheckBoxByCommand(const QVView::Pointer& view, uint32_t command,
                                                  bool includeHidden);

}  // namespace Quivane
