#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "gui/menu/QVComposableMenuModel.h"
#include "gui/menu/QVMainMenu.h"
#include "platform/posix/ComposeMainMenu.h"

namespace {

using namespace Quivane;

QVMenu::Pointer MenuOf(const std::vector<const char16_t*>& texts) {
  auto menu = std::make_shared<QVMenu>();
  int32_t id = 100;
  for (const char16_t* text : texts) menu->AppendItem(QVMenuItem::CreateItem(id++, QVString(text), 0));
  return menu;
}

std::vector<std::u16string> Texts(const QVMenu& menu) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < menu.GetItemCount(); ++i) texts.push_back(menu.GetItem(i)->GetText().ToU16String());
  return texts;
}

// A bar of File (id 1, with Open and Save) and Edit (id 2, whose sub-menu holds Tools, id 3).
QVMenu::Pointer Bar() {
  auto tools = MenuOf({u"Hammer"});
  auto edit = MenuOf({u"Undo"});
  edit->AppendItem(QVMenuItem::CreateSubMenuItem(3, QVString(u"Tools"), tools));
  auto bar = std::make_shared<QVMenu>();
  bar->AppendItem(QVMenuItem::CreateSubMenuItem(1, QVString(u"File"), MenuOf({u"Open", u"Save"})));
  bar->AppendItem(QVMenuItem::CreateSubMenuItem(2, QVString(u"Edit"), edit));
  bar->AppendItem(QVMenuItem::CreateItem(4, QVString(u"Plain"), 0));
  return bar;
}

TEST(QVMainMenuTest, SlotsFindSubMenusDepthFirst) {
  QVMainMenu main;
  EXPECT_EQ(main.GetSubMenu(1), nullptr) << "no menu";
  main.SetMenu(Bar());
  main.SetSlot(1, 1);
  main.SetSlot(3, 2);
  main.SetSlot(3, 3);
  main.SetSlot(4, 4);
  main.SetSlot(5, 99);
  ASSERT_NE(main.GetSubMenu(1), nullptr);
  EXPECT_EQ(Texts(*main.GetSubMenu(1)), (std::vector<std::u16string>{u"Open", u"Save"}));
  ASSERT_NE(main.GetSubMenu(3), nullptr);
  EXPECT_EQ(Texts(*main.GetSubMenu(3)), std::vector<std::u16string>{u"Hammer"}) << "the second id stays";
  EXPECT_EQ(main.GetSubMenu(0), nullptr) << "never registered";
  EXPECT_EQ(main.GetSubMenu(4), nullptr) << "an item without a sub-menu";
  EXPECT_EQ(main.GetSubMenu(5), nullptr) << "no item has the id";
  int32_t id = 0;
  EXPECT_TRUE(main.GetRoleEntry(3, id));
  EXPECT_EQ(id, 3);
  EXPECT_FALSE(main.GetRoleEntry(2, id));
}

TEST(QVMainMenuTest, FirstItemSubMenuNeedsItems) {
  EXPECT_EQ(QVMainMenu::GetFirstItemSubMenu(nullptr), nullptr);
  EXPECT_EQ(QVMainMenu::GetFirstItemSubMenu(std::make_shared<QVMenu>()), nullptr);
  auto emptyInner = std::make_shared<QVMenu>();
  emptyInner->AppendItem(QVMenuItem::CreateSubMenuItem(1, QVString(u"x"), std::make_shared<QVMenu>()));
  EXPECT_EQ(QVMainMenu::GetFirstItemSubMenu(emptyInner), nullptr);
  auto bar = Bar();
  EXPECT_EQ(QVMainMenu::GetFirstItemSubMenu(bar), bar->GetItem(0)->GetSubMenu());
}

TEST(QVMainMenuTest, ACopyIsDeep) {
  QVMainMenu main;
  main.SetMenu(Bar());
  main.SetSlot(1, 1);
  QVMainMenu copy(main);
  main.GetMainMenu()->GetItem(0)->GetSubMenu()->GetItem(0)->SetText(QVString(u"changed"));
  main.SetSlot(1, 2);
  ASSERT_NE(copy.GetSubMenu(1), nullptr);
  EXPECT_EQ(Texts(*copy.GetSubMenu(1)), (std::vector<std::u16string>{u"Open", u"Save"}));
  QVMainMenu empty;
  EXPECT_EQ(QVMainMenu(empty).GetMainMenu(), nullptr);
}

TEST(QVMainMenuTest, ThePlatformComposesItsMenuFromTheModelsItems) {
  QVMainMenu main;
  main.SetMenu(Bar());
  main.SetSlot(1, 1);
  main.SetSlot(3, 2);
  std::shared_ptr<Legacy::QVComposableMenu> composed = Legacy::ComposeMainMenu(&main);
  ASSERT_NE(composed, nullptr);
  const QVMenu::Pointer model = std::dynamic_pointer_cast<QVComposableMenuModel>(composed)->GetModel();
  EXPECT_EQ(Texts(*model), (std::vector<std::u16string>{u"Open", u"Save", u"Undo", u"Tools"}));
  EXPECT_EQ(model->GetItem(0), main.GetSubMenu(1)->GetItem(0)) << "entries are shared";
}

}  // namespace
