#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVVault.h"
#include "appcore/QVViewInterface.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/menu/QVMenuItem.h"
#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVVOffscreen.h"

namespace {

using namespace Quivane;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;
using QuivaneResourceTests::ResourceOver;
using QuivaneResourceTests::WrittenBytes;

// A view that answers command queries from a table: commands absent from it go unhandled.
class AnsweringView : public QVViewInterface {
 public:
  struct SAnswer {
    int32_t enabled = -1;
    int32_t checked = -1;
    const char* text = nullptr;
  };

  uint32_t DispatchEvent(QVEvent& event) override {
    QVCommandEventParameter query(event);
    asked.push_back(query.GetCommandID());
    auto found = answers.find(query.GetCommandID());
    if (found == answers.end()) return 0;
    if (found->second.enabled >= 0) query.SetEnabled(static_cast<uint32_t>(found->second.enabled));
    if (found->second.checked >= 0) query.SetChecked(static_cast<uint32_t>(found->second.checked));
    if (found->second.text != nullptr) query.SetText(QVString(found->second.text));
    query.WriteToEvent(event);
    return 1;
  }
  void LoadFromResource(QVResourceRecord&, const std::shared_ptr<QVResourceLookup>&) override {}
  QVVault& GetValueStore() override { return m_vault; }

  std::map<uint32_t, SAnswer> answers;
  std::vector<uint32_t> asked;

 private:
  QVVault m_vault;
};

std::u16string Text(const QVString& text) { return text.ToU16String(); }

std::vector<std::u16string> Texts(const QVMenu& menu) {
  std::vector<std::u16string> texts;
  for (int32_t i = 0; i < menu.GetItemCount(); ++i) texts.push_back(Text(menu.GetItem(i)->GetText()));
  return texts;
}

class QVMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVViewFactory::Create();
    QVViewFactory::GetInstance().Register(QVString("TestView"),
                                          [] { return std::make_shared<AnsweringView>(); });
    QVResource::SetMenuReader([](QVImportResourceStream& record, const QVResource::Pointer& resource) {
      return QVMenu::ReadFromResource(record, resource);
    });
  }
  void TearDown() override {
    QVResource::SetMenuReader(nullptr);
    QVViewFactory::Destroy();
    QVIdentifierRegistry::Destroy();
  }

  FileTestFolder m_folder;
};

// Group 2: texts 1-4, menu 1 with five items, menu 2 a sub-menu by id, view 3 a layout.
constexpr const char* kMenuSource = R"(
  commands { command "owner" "open"  command "owner" "save" }
  group 2 {
    string 1 "Open"  string 2 "Save"  string 3 "Recent"  string 4 "Other"
    menu 1 "QVMenu" { 1 int 5  2 record "QVList" {
      1 record "QVMenuItem" { 1 id 10  2 id 0x20001  3 uint16 79  4 id 1  5 int 1 }
      2 record "QVMenuItem" { 1 id 11  5 int 5 }
      3 record "QVMenuItem" { 1 id 12  2 id 0x20002  4 id 2  5 int 8 }
      4 record "QVMenuItem" { 1 id 13  2 id 0x20003
        7 record "TestView" { 1 text "TestView" }
        9 record "QVMenu" { 1 int 1  2 record "QVList" { 1 record "QVMenuItem" { 1 id 30  2 id 0x20004 } } } }
      5 record "QVMenuItem" { 1 id 14  6 id 0x20003  8 id 0x20002  9 record "QVMenu" { 1 int 0 } } } }
    menu 2 "QVMenu" { 1 int 1  2 record "QVList" { 1 record "QVMenuItem" { 1 id 20  2 id 0x20002  5 int 2 } } }
    view 3 "TestView" { 1 text "TestView" }
  }
)";

}  // namespace

TEST_F(QVMenuTest, ResourceItemsReadTheirFieldsAndFlags) {
  auto resource = ResourceOver(m_folder, WrittenBytes(kMenuSource));
  QVMenu::Pointer menu = QVResource::GetMenu((2 << 16) | 1, resource);
  ASSERT_EQ(menu->GetItemCount(), 5);
  EXPECT_EQ(Texts(*menu), (std::vector<std::u16string>{u"Open", u"", u"Save", u"Recent", u""}));

  auto open = menu->GetItem(0);
  EXPECT_EQ(open->GetID(), 10);
  EXPECT_EQ(open->GetMnemonic(), u'O');
  EXPECT_EQ(open->GetCommandID(), static_cast<uint32_t>(AssignIdentifier("owner", "open", 1, 0)));
  EXPECT_EQ(open->IsEnabled(), 1);
  EXPECT_EQ(open->IsSeparator(), 0);

  auto separator = menu->GetItem(1);
  EXPECT_EQ(separator->IsEnabled(), 1) << "flags 5";
  EXPECT_EQ(separator->IsSeparator(), 1);
  EXPECT_EQ(separator->GetChecked(), 0);
  EXPECT_EQ(separator->GetCommandID(), 0u);

  auto save = menu->GetItem(2);
  EXPECT_EQ(save->HasEllipsis(), 1) << "flags 8";
  EXPECT_EQ(save->IsEnabled(), 0);

  auto recent = menu->GetItem(3);
  ASSERT_NE(recent->GetView(), nullptr) << "nested layout";
  ASSERT_NE(recent->GetSubMenu(), nullptr);
  EXPECT_EQ(Texts(*recent->GetSubMenu()), std::vector<std::u16string>{u"Other"});

  // Fields 6 and 8 replace the view and sub-menu of fields 7 and 9.
  auto byId = menu->GetItem(4);
  ASSERT_NE(byId->GetView(), nullptr);
  ASSERT_NE(byId->GetSubMenu(), nullptr);
  ASSERT_EQ(byId->GetSubMenu()->GetItemCount(), 1);
  EXPECT_EQ(byId->GetSubMenu()->GetItem(0)->GetID(), 20);
  EXPECT_EQ(byId->GetSubMenu()->GetItem(0)->GetChecked(), 1);

  EXPECT_NE(QVResource::GetMenu((2 << 16) | 1, resource), menu) << "a new menu on every call";
}

TEST_F(QVMenuTest, AMenuThatHoldsItselfIsRefusedAsDamaged) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(group 2 {
    menu 1 "QVMenu" { 1 int 1  2 record "QVList" { 1 record "QVMenuItem" { 1 id 10  8 id 0x20001 } } } })"));
  EXPECT_EQ(CodeOf([&] { QVResource::GetMenu((2 << 16) | 1, resource); }), 1);
  // A chain of 32 menus, each the sub-menu of the one before, is read whole.
  std::string chain = "group 3 {";
  for (int index = 1; index <= 32; ++index) {
    chain += " menu " + std::to_string(index) +
             R"( "QVMenu" { 1 int 1  2 record "QVList" { 1 record "QVMenuItem" {)";
    if (index < 32) chain += " 8 id " + std::to_string((3 << 16) | (index + 1));
    chain += " } } }";
  }
  auto deep = ResourceOver(m_folder, WrittenBytes(chain + " }"), "deep");
  QVMenu::Pointer menu = QVResource::GetMenu((3 << 16) | 1, deep);
  int32_t levels = 0;
  for (; menu && menu->GetItemCount() == 1; menu = menu->GetItem(0)->GetSubMenu()) ++levels;
  EXPECT_EQ(levels, 32);
}

TEST_F(QVMenuTest, AnotherRecordLeavesTheMenuEmpty) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(group 2 { menu 1 "QVOther" { 1 int 3 } })"));
  EXPECT_EQ(QVResource::GetMenu((2 << 16) | 1, resource)->GetItemCount(), 0);
}

TEST_F(QVMenuTest, ACopyIsDeepExceptForTheViewAndTheImage) {
  auto resource = ResourceOver(m_folder, WrittenBytes(kMenuSource));
  QVMenu::Pointer menu = QVResource::GetMenu((2 << 16) | 1, resource);
  QVMenu copy(*menu);
  ASSERT_EQ(copy.GetItemCount(), 5);
  copy.GetItem(0)->SetText(QVString("changed"));
  copy.GetItem(0)->SetEnabled(0);
  copy.GetItem(3)->GetSubMenu()->GetItem(0)->SetText(QVString("deep"));
  EXPECT_EQ(Text(menu->GetItem(0)->GetText()), u"Open");
  EXPECT_EQ(menu->GetItem(0)->IsEnabled(), 1);
  EXPECT_EQ(Text(menu->GetItem(3)->GetSubMenu()->GetItem(0)->GetText()), u"Other");
  EXPECT_NE(copy.GetItem(0), menu->GetItem(0));
  EXPECT_NE(copy.GetItem(3)->GetSubMenu(), menu->GetItem(3)->GetSubMenu());
  EXPECT_EQ(copy.GetItem(3)->GetView(), menu->GetItem(3)->GetView()) << "the view is shared";
  EXPECT_EQ(copy.GetItem(0)->GetCommandID(), menu->GetItem(0)->GetCommandID());
  EXPECT_EQ(copy.GetItem(2)->HasEllipsis(), 1);
}

TEST_F(QVMenuTest, TheImageIsNotCopied) {
  QVMenuItem item;
  std::shared_ptr<QVVOffscreen> none;
  item.SetImage(QVPiece(QVVOffscreen::CreateShared()));
  ASSERT_NE(item.GetImage().GetImage(), nullptr);
  QVMenuItem copy(item);
  EXPECT_EQ(copy.GetImage().GetImage(), none);
}

TEST_F(QVMenuTest, FindItemByIDSearchesDepthFirst) {
  auto inner = std::make_shared<QVMenu>();
  inner->AppendItem(QVMenuItem::CreateItem(7, QVString("inner seven"), 0));
  inner->AppendItem(QVMenuItem::CreateItem(8, QVString("inner eight"), 0));
  QVMenu menu;
  menu.AppendItem(QVMenuItem::CreateItem(1, QVString("one"), 0));
  menu.AppendItem(QVMenuItem::CreateSubMenuItem(2, QVString("sub"), inner));
  menu.AppendItem(QVMenuItem::CreateItem(7, QVString("outer seven"), 0));
  menu.AppendItem(QVMenuItem::CreateItem(8, QVString("outer eight"), 0));
  EXPECT_EQ(Text(menu.FindItemByID(7)->GetText()), u"inner seven") << "the sub-menu before the next item";
  EXPECT_EQ(Text(menu.FindItemByID(2)->GetText()), u"sub");
  EXPECT_EQ(menu.FindItemByID(99), nullptr);
  int32_t index = -1;
  EXPECT_TRUE(menu.IndexOfItemID(7, index));
  EXPECT_EQ(index, 2) << "this menu alone";
  EXPECT_FALSE(menu.IndexOfItemID(99, index));
  EXPECT_EQ(index, 2);
}

TEST_F(QVMenuTest, InsertSortedFoldsCaseAndKeepsEqualTextsInOrder) {
  QVMenu menu;
  const char16_t fullWidthB[] = {0xFF42, 0};  // full-width small b
  for (const char16_t* text : {u"delta", u"Bravo", u"alpha", u"ALPHA", fullWidthB, u"Charlie"}) {
    auto item = QVMenuItem::CreateItem(0, QVString(text), 0);
    menu.InsertSorted(item);
  }
  EXPECT_EQ(Texts(menu),
            (std::vector<std::u16string>{u"alpha", u"ALPHA", u"Bravo", u"Charlie", u"delta", fullWidthB}));
}

TEST_F(QVMenuTest, IndexesOutsideTheListRaiseCodeTwo) {
  QVMenu menu;
  menu.AppendItem(QVMenuItem::CreateSeparator());
  EXPECT_EQ(CodeOf([&] { menu.GetItem(1); }), 2);
  EXPECT_EQ(CodeOf([&] { menu.GetItem(-1); }), 2);
  EXPECT_EQ(CodeOf([&] { menu.RemoveItemAt(1); }), 2);
  EXPECT_EQ(CodeOf([&] { menu.InsertItemAt(2, QVMenuItem::CreateSeparator()); }), 2);
  EXPECT_EQ(menu.GetItemCount(), 1);
  menu.InsertItemAt(0, QVMenuItem::CreateItem(5, QVString("first"), 0));
  menu.InsertItemAt(2, QVMenuItem::CreateItem(6, QVString("last"), 0));
  EXPECT_EQ(Texts(menu), (std::vector<std::u16string>{u"first", u"", u"last"}));
  menu.RemoveItemAt(1);
  EXPECT_EQ(Texts(menu), (std::vector<std::u16string>{u"first", u"last"}));
}

TEST_F(QVMenuTest, AppendMenuItemsSharesTheSourceItems) {
  auto destination = std::make_shared<QVMenu>();
  auto source = std::make_shared<QVMenu>();
  source->AppendItem(QVMenuItem::CreateItem(1, QVString("a"), 0));
  source->AppendItem(QVMenuItem::CreateItem(2, QVString("b"), 0));
  QVMenu::AppendMenuItems(destination, nullptr);
  QVMenu::AppendMenuItems(nullptr, source);
  EXPECT_EQ(destination->GetItemCount(), 0);
  QVMenu::AppendMenuItems(destination, source);
  ASSERT_EQ(destination->GetItemCount(), 2);
  EXPECT_EQ(destination->GetItem(1), source->GetItem(1));
}

TEST_F(QVMenuTest, UpdateCommandStatesTakesTheAnswersGiven) {
  auto sub = std::make_shared<QVMenu>();
  sub->AppendItem(QVMenuItem::CreateItem(0, QVString("sub"), 30));
  auto menu = std::make_shared<QVMenu>();
  menu->AppendItem(QVMenuItem::CreateItem(0, QVString("answered"), 10));
  menu->AppendItem(QVMenuItem::CreateItem(0, QVString("checked only"), 20));
  menu->AppendItem(QVMenuItem::CreateSubMenuItem(0, QVString("no command"), sub));
  menu->GetItem(1)->SetEnabled(1);
  auto view = std::make_shared<AnsweringView>();
  view->answers[10] = {1, 1, "renamed"};
  view->answers[20] = {-1, 1, nullptr};
  view->answers[30] = {1, -1, nullptr};
  QVMenu::UpdateCommandStates(menu, view);
  EXPECT_EQ(view->asked, (std::vector<uint32_t>{10, 20, 30}));
  EXPECT_EQ(menu->GetItem(0)->IsEnabled(), 1);
  EXPECT_EQ(menu->GetItem(0)->GetChecked(), 1);
  EXPECT_EQ(Text(menu->GetItem(0)->GetText()), u"renamed");
  EXPECT_EQ(menu->GetItem(1)->IsEnabled(), 1) << "not answered: kept";
  EXPECT_EQ(menu->GetItem(1)->GetChecked(), 1);
  EXPECT_EQ(Text(menu->GetItem(1)->GetText()), u"checked only");
  EXPECT_EQ(sub->GetItem(0)->IsEnabled(), 1);
}

TEST_F(QVMenuTest, AViewThatHandlesNothingDisablesAndUnchecksEveryCommandItem) {
  auto sub = std::make_shared<QVMenu>();
  sub->AppendItem(QVMenuItem::CreateItem(0, QVString("sub"), 30));
  auto menu = std::make_shared<QVMenu>();
  menu->AppendItem(QVMenuItem::CreateItem(0, QVString("command"), 10));
  auto plain = QVMenuItem::CreateSubMenuItem(0, QVString("plain"), sub);
  menu->AppendItem(plain);
  for (const auto& item : {menu->GetItem(0), plain, sub->GetItem(0)}) {
    item->SetEnabled(1);
    item->SetChecked(1);
  }
  auto view = std::make_shared<AnsweringView>();
  QVMenu::UpdateCommandStates(menu, nullptr);
  EXPECT_TRUE(view->asked.empty());
  QVMenu::UpdateCommandStates(menu, view);
  EXPECT_EQ(menu->GetItem(0)->IsEnabled(), 0);
  EXPECT_EQ(menu->GetItem(0)->GetChecked(), 0);
  EXPECT_EQ(sub->GetItem(0)->IsEnabled(), 0) << "descends into sub-menus";
  EXPECT_EQ(sub->GetItem(0)->GetChecked(), 0);
  EXPECT_EQ(plain->IsEnabled(), 1) << "no command: kept";
  EXPECT_EQ(plain->GetChecked(), 1);
}

TEST_F(QVMenuTest, FindItemByCommandResolvesTheResourceCommand) {
  auto resource = ResourceOver(m_folder, WrittenBytes(kMenuSource));
  QVMenu::Pointer menu = QVResource::GetMenu((2 << 16) | 1, resource);
  uint32_t save = static_cast<uint32_t>(AssignIdentifier("owner", "save", 1, 0));
  EXPECT_EQ(menu->FindItemByCommand(save), menu->GetItem(2));
  EXPECT_EQ(menu->FindItemByCommand(save + 1000), nullptr);
}
