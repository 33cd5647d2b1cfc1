#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "platform/api/QVComposableMainMenu.h"

namespace Quivane {

class QVMenu;

// The model of the application's menu bar: a menu whose top-level items are the bar's
// menus, and the well-known slots that name the items opening particular sub-menus, by
// which the platform layer assembles a menu of its own.
class QVMainMenu : public Legacy::QVComposableMainMenu {
 public:
  QVMainMenu() = default;
  // The menu is copied deeply; the slots are copied.
  QVMainMenu(const QVMainMenu& other);
  QVMainMenu& operator=(const QVMainMenu&) = delete;

  const std::shared_ptr<QVMenu>& GetMainMenu() const { return m_menu; }
  // Shared, not copied.
  void SetMenu(const std::shared_ptr<QVMenu>& menu) { m_menu = menu; }
  // Inserts the slot or replaces its item id.
  void SetSlot(uint32_t slot, int32_t itemId) { m_slots[slot] = itemId; }
  // The sub-menu of the slot's item, found depth first; empty without a menu, for a slot
  // not registered, an id no item has, or an item without a sub-menu.
  std::shared_ptr<QVMenu> GetSubMenu(uint32_t slot) const;
  // The sub-menu of the menu's first item when it has items; else empty.
  static std::shared_ptr<QVMenu> GetFirstItemSubMenu(const std::shared_ptr<QVMenu>& menu);

  std::shared_ptr<Legacy::QVComposableMenu> GetMenu() const override;
  bool GetRoleEntry(int32_t role, int32_t& id) const override;

 private:
  std::shared_ptr<QVMenu> m_menu;
  std::map<uint32_t, int32_t> m_slots;
};

}  // namespace Quivane
