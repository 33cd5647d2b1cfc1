#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "PlugInTestSupport.h"
#include "appcore/QVUuid.h"
#include "appcore/plugins/FilePlugInServices.h"
#include "appcore/plugins/QVFilePlugInModule.h"
#include "foundation/QVData.h"

using namespace Quivane;
using namespace QuivanePlugInTests;

namespace {

class QVFilePlugInModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(module.Load(ProgramPath(kDocumentsPlugIn)), 0); }
  std::vector<STestPlugInCall> Calls() const { return PlugInCalls(kDocumentsPlugIn); }
  STestPlugInCall LastCall() const { return Calls().back(); }
  std::u16string SystemText(const std::filesystem::path& path) const {
    QVString text(path.string().c_str());
    return text.ToU16String();
  }
  int32_t BlockValue(int32_t index) const {
    int32_t value;
    std::memcpy(&value, module.GetFormatBlock()->GetBuffer() + index * 4, 4);
    return value;
  }

  PlugInTestFolder folder;
  QVFilePlugInModule module;
};

}  // namespace

TEST_F(QVFilePlugInModuleTest, LoadInitialisesThenSetsDefaultsForEveryFormat) {
  std::vector<STestPlugInCall> calls = Calls();
  EXPECT_EQ(Selectors(calls), (std::vector<uint32_t>{0, 2, 2, 2}));
  for (int32_t index = 0; index < 3; ++index) {
    EXPECT_EQ(At<int32_t>(calls[static_cast<size_t>(index) + 1].record, 76), index);
    EXPECT_EQ(BlockValue(index * 2), 40 + index);
  }
  EXPECT_EQ(module.GetFlags(), 0x107u);
  EXPECT_EQ(module.GetFormatCount(), 3);
  ASSERT_EQ(module.GetFormatBlock()->GetSize(), 24);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(module.GetUuid()->GetBytes()[i], 16 + i);
}

TEST_F(QVFilePlugInModuleTest, EveryCallCarriesTheCommonFieldsAtTheirOffsets) {
  const SFilePlugInServiceTables& tables = GetFilePlugInServiceTables();
  std::vector<STestPlugInCall> calls = Calls();
  for (const STestPlugInCall& call : calls) {
    const SFilePlugInRecord& record = call.record;
    EXPECT_EQ(At<uint32_t>(record, 0), 268u);
    EXPECT_EQ(At<const void*>(record, 4), tables.offscreen);
    EXPECT_EQ(At<const void*>(record, 12), tables.layer);
    EXPECT_EQ(At<const void*>(record, 20), tables.canvas);
    EXPECT_EQ(At<const void*>(record, 28), tables.importStream);
    EXPECT_EQ(At<const void*>(record, 36), tables.exportStream);
    EXPECT_EQ(At<const void*>(record, 44), tables.fileFilter);
    EXPECT_EQ(At<const void*>(record, 88), nullptr);  // no manager, no lock
    EXPECT_EQ(At<const void*>(record, 188), nullptr);
    EXPECT_EQ(At<const void*>(record, 252), tables.project);
    EXPECT_EQ(std::u16string(call.plugInPath), SystemText(kDocumentsPlugIn));
    EXPECT_EQ(std::u16string(call.temporaryFolder), SystemText(folder.System("tmp")) + u"/");
  }
  EXPECT_NE(At<const void*>(calls[0].record, 80), nullptr);
  EXPECT_EQ(At<const void*>(calls[0].record, 100), nullptr);
  EXPECT_EQ(At<const void*>(calls[1].record, 80), nullptr);
  EXPECT_EQ(At<const void*>(calls[1].record, 100), module.GetFormatBlock()->GetBuffer());
}

TEST_F(QVFilePlugInModuleTest, OnlyFormatsBelowTheCountAreUsed) {
  ASSERT_NE(module.GetFormat(0), nullptr);
  EXPECT_EQ(module.GetFormat(0)->name, QVString("A"));
  EXPECT_EQ(module.GetFormat(0)->typeCodes, std::vector<int32_t>{0x4C4D4420});
  EXPECT_EQ(module.GetFormat(5), nullptr);  // registered, but beyond the count of 3
  int32_t index = -1;
  EXPECT_TRUE(module.FindFormat(QVString("QPG"), index));
  EXPECT_EQ(index, 1);
  EXPECT_FALSE(module.FindFormat(QVString("xxx"), index));
  EXPECT_EQ(module.IsProjectFormat(2), 1);
  EXPECT_EQ(module.IsProjectFormat(0), 0);
  EXPECT_EQ(module.IsProjectFormat(3), 0);
  EXPECT_EQ(module.IsProjectFormat(-1), 0);
}

TEST_F(QVFilePlugInModuleTest, FilterTextsTakeProjectFormatsOnlyWhenAsked) {
  struct Case {
    int32_t mode;
    int32_t includeProjects;
    const char* expected;
  };
  for (const Case& c : {Case{0, 0, "A|*.lmd|B|*.qpg"}, Case{0, 1, "A|*.lmd|B|*.qpg|P|*.zpj"},
                        Case{1, 0, "*.lmd;*.qpg"}, Case{1, 1, "*.lmd;*.qpg;*.zpj"}}) {
    QVString text("x");
    module.AppendFilter(c.mode, c.includeProjects, text);
    EXPECT_EQ(text, QVString((std::string("x") + c.expected).c_str())) << c.mode << c.includeProjects;
  }
}

TEST_F(QVFilePlugInModuleTest, OptionsReachTheFormatsBlock) {
  int32_t value = 7;
  EXPECT_EQ(module.SetFormatOption(1, QVString("MergeAllLayer"), &value), 0);
  EXPECT_EQ(BlockValue(3), 7);
  STestPlugInCall call = LastCall();
  EXPECT_EQ(call.selector, 3u);
  EXPECT_EQ(At<int32_t>(call.record, 76), 1);
  EXPECT_EQ(std::u16string(call.optionName), u"MergeAllLayer");
  EXPECT_EQ(At<int32_t*>(call.record, 120), &value);
  EXPECT_EQ(call.optionValue, 7);
  EXPECT_EQ(module.SetFormatOption(1, QVString("NoSuchOption"), &value), 100);
}

TEST_F(QVFilePlugInModuleTest, AnImportSendsBeginImportEndWithTheFormatAndPath) {
  int destination = 0;
  EXPECT_EQ(module.BeginImport(1), 0);
  EXPECT_EQ(module.BeginImport(1), 0);  // a reader still prepared accepts another begin
  EXPECT_EQ(module.ImportData(1, folder.Path("in.qpg"), &destination), 0);
  EXPECT_EQ(module.EndImport(1), 0);
  EXPECT_EQ(module.ImportData(1, folder.Path("in.bad"), &destination), 101);
  std::vector<STestPlugInCall> calls = Calls();
  ASSERT_EQ(calls.size(), 9u);
  EXPECT_EQ(Selectors(calls), (std::vector<uint32_t>{0, 2, 2, 2, 5, 5, 6, 7, 6}));
  const STestPlugInCall& import = calls[6];
  EXPECT_EQ(At<int32_t>(import.record, 76), 1);
  EXPECT_EQ(std::u16string(import.filePath), SystemText(folder.System("in.qpg")));
  EXPECT_EQ(At<void*>(import.record, 196), &destination);
  EXPECT_EQ(At<void*>(import.record, 136), nullptr);
  EXPECT_EQ(At<void*>(import.record, 244), nullptr);
}

TEST_F(QVFilePlugInModuleTest, ATextResultIsCopied) {
  QVString text;
  EXPECT_EQ(module.ImportCanvasWithText(0, folder.Path("doc.text"), nullptr, text), 0);
  EXPECT_EQ(text, QVString(u"r\u00e9sult"));
  EXPECT_NE(At<void*>(LastCall().record, 136), nullptr);
}

TEST_F(QVFilePlugInModuleTest, ProgressReachesTheCallersHolder) {
  auto progress = std::make_shared<FakeProgress>();
  int32_t canvasResult = -5;
  EXPECT_EQ(module.ImportCanvas(0, folder.Path("doc.lmd"), nullptr, progress, canvasResult), 0);
  EXPECT_EQ(progress->limit, 10);
  EXPECT_EQ(progress->position, 5);
  EXPECT_EQ(canvasResult, 0);
  EXPECT_NE(At<void*>(LastCall().record, 236), nullptr);
  EXPECT_EQ(module.ImportCanvas(0, folder.Path("doc.lmd"), nullptr, nullptr, canvasResult), 0);
  EXPECT_EQ(At<void*>(LastCall().record, 236), nullptr);
}

TEST_F(QVFilePlugInModuleTest, ACanvasImportDeletesTheNamedFolderOnlyInsideTheTemporaryFolder) {
  for (const char* name : {"tmp/in_folder_dir/sub", "outside/out_folder_dir", "tmp/data_folder_dir"}) {
    std::filesystem::create_directories(folder.System(name));
  }
  folder.Write("tmp/in_folder_dir/file", "x");
  folder.Write("outside/out_folder_dir/file", "x");
  int32_t canvasResult = 0;
  EXPECT_EQ(module.ImportCanvas(0, folder.Path("tmp/in_folder"), nullptr, nullptr, canvasResult), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.System("tmp/in_folder_dir")));
  EXPECT_EQ(module.ImportCanvas(0, folder.Path("outside/out_folder"), nullptr, nullptr, canvasResult), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.System("outside/out_folder_dir/file")));
  EXPECT_EQ(module.ImportData(0, folder.Path("tmp/data_folder"), nullptr), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.System("tmp/data_folder_dir")));
}

TEST_F(QVFilePlugInModuleTest, ALinkToAFolderOutsideIsNotFollowed) {
  std::filesystem::create_directories(folder.System("outside"));
  folder.Write("outside/kept", "x");
  std::filesystem::create_directory_symlink(folder.System("outside"), folder.System("tmp/link_folder_dir"));
  int32_t canvasResult = 0;
  EXPECT_EQ(module.ImportCanvas(0, folder.Path("tmp/link_folder"), nullptr, nullptr, canvasResult), 0);
  EXPECT_TRUE(std::filesystem::exists(folder.System("outside/kept")));
}

TEST_F(QVFilePlugInModuleTest, SecondaryImportAndTerminate) {
  int destination = 0;
  EXPECT_EQ(module.ImportSecondary(folder.Path("pattern.set"), &destination), 0);
  STestPlugInCall call = LastCall();
  EXPECT_EQ(call.selector, 11u);
  EXPECT_EQ(At<void*>(call.record, 204), &destination);
  EXPECT_EQ(std::u16string(call.filePath), SystemText(folder.System("pattern.set")));
  EXPECT_EQ(module.Terminate(), 0);
  EXPECT_EQ(LastCall().selector, 1u);
}

TEST_F(QVFilePlugInModuleTest, AnUnknownSelectorLeavesTheRecordUntouched) {
  QVModule library(ProgramPath(kDocumentsPlugIn));
  auto entry = reinterpret_cast<FilePlugInEntryPoint>(library.GetFunction("FQVFilePlugInEntryPoint"));
  SFilePlugInRecord record;
  std::memset(&record, 0xAB, sizeof(record));
  SFilePlugInRecord before = record;
  EXPECT_EQ(entry(12, &record), 100);
  EXPECT_EQ(std::memcmp(&record, &before, sizeof(record)), 0);
  EXPECT_EQ(Calls().size(), 4u);
}

TEST(QVFilePlugInModuleLoadTest, APlugInWithoutABlockNeverHearsOfOptions) {
  PlugInTestFolder folder;
  QVFilePlugInModule module;
  ASSERT_EQ(module.Load(ProgramPath(kSecondPlugIn)), 0);
  int32_t value = 1;
  EXPECT_EQ(module.SetFormatOption(0, QVString("MergeAllLayer"), &value), 0);
  std::vector<STestPlugInCall> calls = PlugInCalls(kSecondPlugIn);
  EXPECT_EQ(Selectors(calls), std::vector<uint32_t>{0});
  EXPECT_EQ(module.GetFormatBlock(), nullptr);
  module.BeginImport(0);
  EXPECT_EQ(At<const void*>(PlugInCalls(kSecondPlugIn).back().record, 100), nullptr);
}

TEST(QVFilePlugInModuleLoadTest, RefusedPlugInsGiveTheirResult) {
  struct Case {
    std::string path;
    int32_t result;
  };
  PlugInTestFolder folder;
  for (const Case& c :
       {Case{kFailingPlugIn, 101}, Case{kNoEntryPlugIn, 2}, Case{TreePath("missing.zfpi"), 2}}) {
    QVFilePlugInModule module;
    EXPECT_EQ(module.Load(ProgramPath(c.path)), c.result) << c.path;
    int destination = 0;
    if (c.result == 2) {
      EXPECT_EQ(module.ImportData(0, folder.Path("x.lmd"), &destination), 2);
    }
  }
}
