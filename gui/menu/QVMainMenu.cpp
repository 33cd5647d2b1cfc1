#include "gui/menu/QVMainMenu.h"

#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "gui/menu/QVComposableMenuModel.h"

namespace Quivane {

QVMainMenu::QVMainMenu(const QVMainMenu& other)
    : Legacy::QVComposableMainMenu(),
      m_menu(other.m_menu ? std::make_shared<QVMenu>(*other.m_menu) : nullptr),
      m_slots(other.m_slots) {}

std::shared_ptr<QVMenu> QVMainMenu::GetSubMenu(uint32_t slot) const {
  const auto found = m_slots.find(slot);
  if (!m_menu || found == m_slots.end()) return nullptr;
  const std::shared_ptr<QVMenuItem> item = m_menu->FindItemByID(found->second);
  return item ? item->GetSubMenu() : nullptr;
}

std::shared_ptr<QVMenu> QVMainMenu::GetFirstItemSubMenu(const std::shared_ptr<QVMenu>& menu) {
  if (!menu || menu->GetItemCount() == 0) return nullptr;
  std::shared_ptr<QVMenu> subMenu = menu->GetItem(0)->GetSubMenu();
  return subMenu && subMenu->GetItemCount() > 0 ? subMenu : nullptr;
}

std::shared_ptr<Legacy::QVComposableMenu> QVMainMenu::GetMenu() const {
  return m_menu ? std::make_shared<QVComposableMenuModel>(m_menu) : nullptr;
}

bool QVMainMenu::GetRoleEntry(int32_t role, int32_t& id) const {
  const auto found = m_slots.find(static_cast<uint32_t>(role));
  if (found == m_slots.end()) return false;
  id = found->second;
  return true;
}

}  // namespace Quivane
