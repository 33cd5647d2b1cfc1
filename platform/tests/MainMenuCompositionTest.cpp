#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/posix/ComposeMainMenu.h"
#include "platform/posix/QVNativeApplication.h"

using namespace Quivane;
using namespace Quivane::Legacy;

namespace {

// A menu tree of named entries; a separator is the entry "-".
class TestMenu : public QVComposableMenu {
 public:
  struct SEntry {
    int32_t id = 0;
    std::string name;
    std::shared_ptr<TestMenu> subMenu;
  };
  using Entries = std::vector<std::shared_ptr<SEntry>>;

  int32_t GetEntryCount() const override { return static_cast<int32_t>(entries.size()); }
  std::shared_ptr<QVComposableMenu> GetEntrySubMenu(int32_t index) const override {
    return entries.at(static_cast<size_t>(index))->subMenu;
  }
  void AppendEntryOf(const QVComposableMenu& source, int32_t index) override {
    entries.push_back(static_cast<const TestMenu&>(source).entries.at(static_cast<size_t>(index)));
  }
  void AppendSeparator() override { entries.push_back(std::make_shared<SEntry>(SEntry{0, "-", nullptr})); }
  std::shared_ptr<QVComposableMenu> FindEntrySubMenu(int32_t id) const override {
    for (const auto& entry : entries) {
      if (entry->id == id) return entry->subMenu;
      if (entry->subMenu)
        if (auto found = entry->subMenu->FindEntrySubMenu(id)) return found;
    }
    return nullptr;
  }
  std::shared_ptr<QVComposableMenu> CreateMenu() const override { return std::make_shared<TestMenu>(); }

  // The names of the entries, one level deep.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : entries) names.push_back(entry->name);
    return names;
  }

  Entries entries;
};

std::shared_ptr<TestMenu> Menu(std::vector<TestMenu::SEntry> entries) {
  auto menu = std::make_shared<TestMenu>();
  for (auto& entry : entries) menu->entries.push_back(std::make_shared<TestMenu::SEntry>(std::move(entry)));
  return menu;
}

// An entry registered for a role, as the menu resource lays it out: its sub-menu holds one
// header whose sub-menu holds the header's items.
TestMenu::SEntry RoleEntry(int32_t id, const std::string& header, std::vector<std::string> items) {
  std::vector<TestMenu::SEntry> itemEntries;
  for (auto& item : items) itemEntries.push_back({0, item, nullptr});
  return {id, "wrapper", Menu({{0, header, Menu(itemEntries)}})};
}

class TestMainMenu : public QVComposableMainMenu {
 public:
  std::shared_ptr<QVComposableMenu> GetMenu() const override { return menu; }
  bool GetRoleEntry(int32_t role, int32_t& id) const override {
    for (const auto& [r, entry] : roles)
      if (r == role) return id = entry, true;
    return false;
  }
  std::shared_ptr<TestMenu> menu;
  std::vector<std::pair<int32_t, int32_t>> roles;
};

// The application's menu: nine role entries, the one of role 9 nested inside another entry.
std::shared_ptr<TestMainMenu> ApplicationMainMenu() {
  auto main = std::make_shared<TestMainMenu>();
  main->menu = Menu({RoleEntry(458772, "File", {"New", "Open"}),
                     RoleEntry(458775, "Edit", {"Undo"}),
                     RoleEntry(458788, "View", {"Zoom"}),
                     RoleEntry(458794, "Help", {"About"}),
                     RoleEntry(458791, "Print", {"Print", "Page setup"}),
                     RoleEntry(458797, "Update", {"Check"}),
                     RoleEntry(458800, "Recent", {"a.clip"}),
                     RoleEntry(458803, "Support", {"Site"}),
                     {1, "more", Menu({RoleEntry(458778, "Layer", {"New layer"})})}});
  main->roles = {{1, 458772}, {2, 458775}, {3, 458788}, {4, 458794}, {5, 458791},
                 {6, 458797}, {7, 458800}, {8, 458803}, {9, 458778}};
  return main;
}

const TestMenu& Header(const std::shared_ptr<QVComposableMenu>& composed, size_t index) {
  return *static_cast<const TestMenu&>(*composed).entries.at(index)->subMenu;
}

TEST(MainMenuCompositionTest, HeadersComeInRoleOrderWithTheirMergedMenus) {
  auto composed = ComposeMainMenu(ApplicationMainMenu().get());
  ASSERT_NE(composed, nullptr);
  EXPECT_EQ(static_cast<const TestMenu&>(*composed).Names(),
            (std::vector<std::string>{"File", "Edit", "Layer", "View", "Help"}));
  EXPECT_EQ(Header(composed, 0).Names(),
            (std::vector<std::string>{"New", "Open", "-", "a.clip", "-", "Print", "Page setup"}));
  EXPECT_EQ(Header(composed, 1).Names(), (std::vector<std::string>{"Undo"}));
  EXPECT_EQ(Header(composed, 4).Names(), (std::vector<std::string>{"About", "-", "Site", "-", "Check"}));
}

TEST(MainMenuCompositionTest, MissingRolesAndEmptyMenusAddNoSeparator) {
  auto main = ApplicationMainMenu();
  // Role 7's header has no items, role 5 and role 6 are not registered, role 8 names no entry.
  main->menu->entries[6] = std::make_shared<TestMenu::SEntry>(RoleEntry(458800, "Recent", {}));
  main->roles = {{1, 458772}, {4, 458794}, {7, 458800}, {8, 999}};
  auto composed = ComposeMainMenu(main.get());
  EXPECT_EQ(static_cast<const TestMenu&>(*composed).Names(), (std::vector<std::string>{"File", "Help"}));
  EXPECT_EQ(Header(composed, 0).Names(), (std::vector<std::string>{"New", "Open"}));
  EXPECT_EQ(Header(composed, 1).Names(), (std::vector<std::string>{"About"}));

  main->menu = nullptr;
  EXPECT_EQ(ComposeMainMenu(main.get()), nullptr);
  EXPECT_EQ(ComposeMainMenu(nullptr), nullptr);
}

struct SHanded {
  std::shared_ptr<QVComposableMenu> menu;
  std::shared_ptr<QVCommandShortcut> shortcuts;
};

TEST(MainMenuCompositionTest, TheSinkGetsTheComposedMenuWithTheShortcutTable) {
  std::vector<SHanded> handed;
  QVNativeApplication::SetMenuSink([&](const std::shared_ptr<QVComposableMenu>& menu,
                                       const std::shared_ptr<QVCommandShortcut>& shortcuts) {
    handed.push_back({menu, shortcuts});
  });
  QVNativeApplication* application = QVNativeApplication::Create(
      QVNativeApplicationCallbacks{}, QVString(u"742DEA58-ED6B-4402-BC11-20DFC6D08040"), 0, nullptr);
  ASSERT_NE(application, nullptr);
  // The table is opaque here: any object stands for it.
  auto owner = std::make_shared<int>(0);
  std::shared_ptr<QVCommandShortcut> shortcuts(owner, reinterpret_cast<QVCommandShortcut*>(owner.get()));

  QVNativeApplication::SetShortcuts(application, shortcuts);
  QVNativeApplication::SetMainMenu(application, ApplicationMainMenu());
  QVNativeApplication::SetShortcuts(application, nullptr);
  QVNativeApplication::SetMainMenu(application, nullptr);
  QVNativeApplication::SetMainMenu(nullptr, ApplicationMainMenu());
  QVNativeApplication::SetShortcuts(nullptr, shortcuts);
  QVNativeApplication::Destroy(application);
  QVNativeApplication::SetMenuSink(nullptr);

  ASSERT_EQ(handed.size(), 4u);
  EXPECT_EQ(handed[0].menu, nullptr);
  EXPECT_EQ(handed[0].shortcuts, shortcuts);
  ASSERT_NE(handed[1].menu, nullptr);
  EXPECT_EQ(static_cast<const TestMenu&>(*handed[1].menu).Names().size(), 5u);
  EXPECT_EQ(handed[1].shortcuts, shortcuts);
  EXPECT_EQ(handed[2].menu, handed[1].menu);  // the menu kept, the table replaced
  EXPECT_EQ(handed[2].shortcuts, nullptr);
  EXPECT_EQ(handed[3].menu, nullptr);
}

}  // namespace
