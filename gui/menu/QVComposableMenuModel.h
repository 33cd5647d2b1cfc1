#pragma once

#include <memory>

#include "platform/api/QVComposableMenu.h"

namespace Quivane {

class QVMenu;

// A menu of the model as the platform layer composes its own menus from it: entries are
// the model's items, shared by an append, never copied.
class QVComposableMenuModel : public Legacy::QVComposableMenu {
 public:
  explicit QVComposableMenuModel(std::shared_ptr<QVMenu> menu);

  const std::shared_ptr<QVMenu>& GetModel() const { return m_menu; }

  int32_t GetEntryCount() const override;
  std::shared_ptr<Legacy::QVComposableMenu> GetEntrySubMenu(int32_t index) const override;
  void AppendEntryOf(const Legacy::QVComposableMenu& source, int32_t index) override;
  void AppendSeparator() override;
  std::shared_ptr<Legacy::QVComposableMenu> FindEntrySubMenu(int32_t id) const override;
  std::shared_ptr<Legacy::QVComposableMenu> CreateMenu() const override;

 private:
  std::shared_ptr<QVMenu> m_menu;
};

}  // namespace Quivane
