#pragma once

#include <memory>

#include "platform/api/QVComposableMainMenu.h"

namespace Quivane::Legacy {

// The menu the application window shows, made from the main menu's role sub-menus: the
// headers of roles 1, 2, 9, 3 and 4 in this order, with the menus of roles 7 and 5 merged
// after separators into the first header's menu and those of 8 and 6 into the last one's.
// The merges change the main menu's own sub-menus. Empty for a null main menu.
std::shared_ptr<QVComposableMenu> ComposeMainMenu(const QVComposableMainMenu* mainMenu);

}  // namespace Quivane::Legacy
