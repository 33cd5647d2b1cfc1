#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appcore/factories/tests/TestTargets.h"
#include "appcore/moduleinfo/QVModuleInfo.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/tests/ResourceTestSupport.h"
#include "appcore/shortcuts/QVCommandShortcut.h"
#include "foundation/QVIdentifierRegistry.h"
#include "foundation/tests/ExceptionCode.h"

using namespace Quivane;
using namespace QuivaneResourceTests;
using Quivane::Testing::CodeOf;
using QuivaneFileTests::FileTestFolder;

namespace {

constexpr const char* kOwner = "1B1E2C51-0F4B-4C2F-9A0E-6D3C1F0B7A11";

uint32_t CommandNamed(const char* name) {
  return static_cast<uint32_t>(AssignIdentifier(kOwner, name, 1, 0));
}

// A view that fetches its label from the resource it is loaded from, as the toolkit's
// views do while the resource still holds its lock.
class LabelledView : public TestView {
 public:
  void LoadFromResource(QVResourceRecord& record,
                        const std::shared_ptr<QVResourceLookup>& resources) override {
    TestView::LoadFromResource(record, resources);
    resources->GetString(label, record.ReadID(2));
  }

  QVString label;
};

class QVResourceBuildersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVIdentifierRegistry::Create();
    QVViewFactory::GetInstance().Register(QVString("QVLabel"),
                                          [] { return std::make_shared<LabelledView>(); });
    QVWindowFactory::GetInstance().Register(
        QVString("QVFrame"),
        [](int32_t a, int32_t b, int32_t c, int32_t d) { return std::make_shared<TestWindow>(a, b, c, d); });
    QVViewAttachmentFactory::GetInstance().Register(QVString("QVRadioGroup"),
                                                    RecordingAttachmentCreator(attachments));
  }
  void TearDown() override { QVIdentifierRegistry::Destroy(); }

  TestFactories m_factories;
  FileTestFolder m_folder;
  std::vector<std::shared_ptr<TestViewAttachment>> attachments;
};

}  // namespace

TEST_F(QVResourceBuildersTest, ShortcutTablesAreReadFromKind9Records) {
  auto resource = ResourceOver(m_folder, WrittenBytes(std::string(R"(
    commands { command ")") + kOwner + R"(" "copy"  command ")" +
                                                      kOwner + R"(" "paste" }
    group 1 {
      shortcuts 4 "QVCommandShortcut" { 1 int 2  2 record "QVList" {
        1 record "QVShortcut" { 3 id 2  4 id 0x41  5 id 0x0C }
        2 record "QVShortcut" { 3 id 1  4 id 0x70  5 id 0x03 } } }
      shortcuts 5 "QVMenu" { 1 int 1 }
    }
  )"));
  std::shared_ptr<QVCommandShortcut> table = QVResource::GetShortcutTable(0x10004, resource);
  ASSERT_EQ(table->GetCount(), 2);
  uint32_t command = 0;
  int32_t key = 0, modifiers = 0, flag = 0;
  table->GetEntry(0, command, key, modifiers, flag);
  EXPECT_EQ(command, CommandNamed("paste"));
  EXPECT_EQ(key, 0x41);
  EXPECT_EQ(modifiers, kShortcutModifierCtrl) << "bits 0-2 of the flags";
  EXPECT_EQ(flag, 1) << "bit 3 of the flags";
  table->GetEntry(1, command, key, modifiers, flag);
  EXPECT_EQ(command, CommandNamed("copy"));
  EXPECT_EQ(modifiers, kShortcutModifierAlt | kShortcutModifierShift);
  EXPECT_EQ(flag, 0);

  EXPECT_NE(QVResource::GetShortcutTable(0x10004, resource), table) << "every call builds a new table";
  EXPECT_EQ(QVResource::GetShortcutTable(0x10005, resource)->GetCount(), 0) << "a record of another type";
  EXPECT_EQ(CodeOf([&] { QVResource::GetShortcutTable(0x10006, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::GetShortcutTable(0x10004, nullptr); }), 2);
}

TEST_F(QVResourceBuildersTest, ViewsAreMadeByTheViewFactoryFromKind4Layouts) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    group 2 {
      string 1 "Brush size"
      view 3 "QVViewLayout" { 1 text "QVLabel"  2 record "QVLabel" { 1 id 42  2 id 0x20001 }  3 int 1
        4 record "QVList" { 1 record "QVAttachment" { 1 text "QVRadioGroup"  2 record "" { 1 id 7 } } } }
      view 4 "QVViewLayout" { 1 text "QVButton" }
    }
  )"));
  std::shared_ptr<QVViewInterface> made = QVResource::CreateView(0x20003, resource);
  auto* view = dynamic_cast<LabelledView*>(made.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->loadedMark, 42u);
  EXPECT_EQ(view->label.ToU16String(), u"Brush size") << "fetched from the same resource during the build";
  EXPECT_EQ(view->loadedResources, std::shared_ptr<QVResourceLookup>(resource));
  ASSERT_EQ(attachments.size(), 1u);
  EXPECT_EQ(attachments[0]->loadedMark, 7u);
  EXPECT_EQ(attachments[0]->targetAtAttach.lock(), made);

  EXPECT_NE(QVResource::CreateView(0x20003, resource), made) << "every call builds a new view";
  EXPECT_EQ(CodeOf([&] { QVResource::CreateView(0x20004, resource); }), 1) << "no class of that name";
  EXPECT_EQ(CodeOf([&] { QVResource::CreateView(0x20005, resource); }), 2);
  EXPECT_EQ(CodeOf([&] { QVResource::CreateWindow(0x20003, resource); }), 2) << "no window layouts";
}

TEST_F(QVResourceBuildersTest, WindowsAreMadeByTheWindowFactoryFromKind5Layouts) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    group 2 {
      window 1 "QVWindow" { 1 text "QVFrame"  2 record "" { 1 id 5  2 id 6  3 id 0xFFFFFFFF  4 id 8 }
                            3 record "QVFrame" { 1 id 9 } }
    }
  )"));
  std::shared_ptr<QVWindowInterface> made = QVResource::CreateWindow(0x20001, resource);
  auto* window = dynamic_cast<TestWindow*>(made.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->values, (std::vector<int32_t>{5, 6, -1, 8}));
  EXPECT_EQ(window->loadedMark, 9u);
  EXPECT_NE(QVResource::CreateWindow(0x20001, resource), made);
  QVWindowFactory::Destroy();
  EXPECT_EQ(CodeOf([&] { QVResource::CreateWindow(0x20001, resource); }), 1) << "no window factory";
}

TEST_F(QVResourceBuildersTest, ModuleInformationIsReadOnceFromTheReferencedRecord) {
  auto resource = ResourceOver(m_folder, WrittenBytes(R"(
    group 3 {
      string 1 "Fennivale"  string 6 "4.2.17"  string 9 "Other module"
      module 2 "QVModuleInfo" { 1 id 0x30009 }
      module 5 "QVModuleInfo" { 1 id 0x30001  6 id 0x30006 }
    }
    module-info 0x30005
  )"));
  QVModuleInfo info;
  QVResource::GetModuleInfo(info, resource);
  QVString text(u"stale");
  info.GetText1(text);
  EXPECT_EQ(text.ToU16String(), u"Fennivale");
  info.GetVersion(text);
  EXPECT_EQ(text.ToU16String(), u"4.2.17");
  info.GetText7(text);
  EXPECT_EQ(text.GetLength(), 0) << "a field the record lacks";

  // Kept: the emptied file is not read again.
  std::filesystem::resize_file(m_folder.System("module"), 0);
  QVModuleInfo again;
  QVResource::GetModuleInfo(again, resource);
  again.GetVersion(text);
  EXPECT_EQ(text.ToU16String(), u"4.2.17");
}

TEST_F(QVResourceBuildersTest, ModuleInformationThatFailsToLoadIsTriedAgain) {
  const std::string source = R"(
    group 3 { string 1 "Fennivale"  module 1 "QVModuleInfo" { 1 id 0x30001 }  module 2 "QVModuleInfo" { 1 id 0x30007 } }
    module-info 0x30001
  )";
  auto resource = ResourceOver(m_folder, WrittenBytes(source));
  QVModuleInfo info;
  EXPECT_EQ(CodeOf([&] { QVResource::GetModuleInfo(info, resource); }), 2) << "record 2 names no string";
  EXPECT_EQ(CodeOf([&] { QVResource::GetModuleInfo(info, resource); }), 2) << "nothing was kept";

  auto elsewhere = ResourceOver(m_folder, WrittenBytes(R"(
    group 3 { string 1 "Fennivale"  module 1 "QVModuleInfo" { 1 id 0x30001 } }
    module-info 0x30002
  )"),
                                "elsewhere");
  EXPECT_EQ(CodeOf([&] { QVResource::GetModuleInfo(info, elsewhere); }), 2) << "no record at the reference";
  auto without = ResourceOver(m_folder, WrittenBytes("group 3 { string 1 \"Fennivale\" }"), "without");
  EXPECT_EQ(CodeOf([&] { QVResource::GetModuleInfo(info, without); }), 2) << "no module-information entry";
  EXPECT_EQ(CodeOf([&] { QVResource::GetModuleInfo(info, nullptr); }), 2);
}
