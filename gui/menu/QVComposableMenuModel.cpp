#include "gui/menu/QVComposableMenuModel.h"

#include <cassert>

#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"

namespace Quivane {

namespace {

std::shared_ptr<Legacy::QVComposableMenu> Wrap(const std::shared_ptr<QVMenu>& menu) {
  return menu ? std::make_shared<QVComposableMenuModel>(menu) : nullptr;
}

}  // namespace

QVComposableMenuModel::QVComposableMenuModel(std::shared_ptr<QVMenu> menu) : m_menu(std::move(menu)) {
  assert(m_menu);
}

int32_t QVComposableMenuModel::GetEntryCount() const { return m_menu->GetItemCount(); }

std::shared_ptr<Legacy::QVComposableMenu> QVComposableMenuModel::GetEntrySubMenu(int32_t index) const {
  return Wrap(m_menu->GetItem(index)->GetSubMenu());
}

void QVComposableMenuModel::AppendEntryOf(const Legacy::QVComposableMenu& source, int32_t index) {
  // Every composable menu the composition meets is made by this model.
  const auto& model = dynamic_cast<const QVComposableMenuModel&>(source);
  m_menu->AppendItem(model.m_menu->GetItem(index));
}

void QVComposableMenuModel::AppendSeparator() { m_menu->AppendItem(QVMenuItem::CreateSeparator()); }

std::shared_ptr<Legacy::QVComposableMenu> QVComposableMenuModel::FindEntrySubMenu(int32_t id) const {
  const std::shared_ptr<QVMenuItem> item = m_menu->FindItemByID(id);
  return item ? Wrap(item->GetSubMenu()) : nullptr;
}

std::shared_ptr<Legacy::QVComposableMenu> QVComposableMenuModel::CreateMenu() const {
  return Wrap(std::make_shared<QVMenu>());
}

}  // namespace Quivane
