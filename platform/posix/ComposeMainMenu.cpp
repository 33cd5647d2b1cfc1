#include "platform/posix/ComposeMainMenu.h"

namespace Quivane::Legacy {

namespace {

using Menu = std::shared_ptr<QVComposableMenu>;

Menu RoleMenu(const QVComposableMainMenu& mainMenu, const QVComposableMenu* menu, int32_t role) {
  int32_t id = 0;
  if (!menu || !mainMenu.GetRoleEntry(role, id)) return nullptr;
  return menu->FindEntrySubMenu(id);
}

// The sub-menu of a menu's first entry, when it has entries.
Menu Inner(const Menu& menu) {
  if (!menu || menu->GetEntryCount() == 0) return nullptr;
  Menu inner = menu->GetEntrySubMenu(0);
  return inner && inner->GetEntryCount() > 0 ? inner : nullptr;
}

void AppendEntries(QVComposableMenu& target, const Menu& source) {
  if (!source) return;
  // Counted first: appending a menu to itself doubles it once.
  int32_t count = source->GetEntryCount();
  for (int32_t i = 0; i < count; ++i) target.AppendEntryOf(*source, i);
}

void MergeAfterSeparator(QVComposableMenu& target, const Menu& merged) {
  if (!merged) return;
  target.AppendSeparator();
  AppendEntries(target, merged);
}

}  // namespace

std::shared_ptr<QVComposableMenu> ComposeMainMenu(const QVComposableMainMenu* mainMenu) {
  if (!mainMenu) return nullptr;
  Menu menu = mainMenu->GetMenu();
  if (!menu) return nullptr;
  auto role = [&](int32_t r) { return RoleMenu(*mainMenu, menu.get(), r); };
  Menu composed = menu->CreateMenu();
  if (Menu first = Inner(role(1))) {
    MergeAfterSeparator(*first, Inner(role(7)));
    MergeAfterSeparator(*first, Inner(role(5)));
  }
  for (int32_t r : {1, 2, 9, 3}) AppendEntries(*composed, role(r));
  Menu last = role(4);
  if (Menu inner = Inner(last)) {
    MergeAfterSeparator(*inner, Inner(role(8)));
    MergeAfterSeparator(*inner, Inner(role(6)));
  }
  AppendEntries(*composed, last);
  return composed;
}

}  // namespace Quivane::Legacy
