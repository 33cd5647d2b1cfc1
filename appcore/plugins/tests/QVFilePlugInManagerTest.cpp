#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "PlugInTestSupport.h"
#include "appcore/plugins/QVFilePlugInManager.h"
#include "appcore/plugins/QVFilePlugInModule.h"

using namespace Quivane;
using namespace QuivanePlugInTests;

namespace {

class QVFilePlugInManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateFilePlugInManager(ProgramPath(QV_TEST_PLUGIN_TREE)); }
  void TearDown() override { DestroyFilePlugInManager(); }

  // The loaded modules, told apart by their format counts: documents 3, second 1.
  std::shared_ptr<QVFilePlugInModule> ModuleWithFormats(int32_t count) {
    for (int32_t i = 0; i < GetFilePlugInModuleCount(); ++i) {
      if (GetFilePlugInModule(i)->GetFormatCount() == count) return GetFilePlugInModule(i);
    }
    return nullptr;
  }

  PlugInTestFolder folder;
};

}  // namespace

TEST_F(QVFilePlugInManagerTest, ScanFindsNestedAndUpperCasePlugInsAndSkipsRefusedOnes) {
  ASSERT_EQ(GetFilePlugInModuleCount(), 2);
  ASSERT_NE(ModuleWithFormats(3), nullptr);
  EXPECT_EQ(ModuleWithFormats(3)->GetPath(), ProgramPath(kDocumentsPlugIn));
  ASSERT_NE(ModuleWithFormats(1), nullptr);
  EXPECT_EQ(ModuleWithFormats(1)->GetPath(), ProgramPath(kSecondPlugIn));
}

TEST_F(QVFilePlugInManagerTest, TheFirstLoadedPlugInWinsAnExtension) {
  int32_t index = -1;
  EXPECT_EQ(FindFilePlugIn(QVString("LmD"), index), GetFilePlugInModule(0));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(FindFilePlugIn(QVString("qpg"), index), ModuleWithFormats(3));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(FindFilePlugIn(QVString("xxx"), index), nullptr);
}

TEST_F(QVFilePlugInManagerTest, FiltersJoinEachQualifyingPlugInOnce) {
  std::string filter;
  std::string extensions;
  for (int32_t i = 0; i < GetFilePlugInModuleCount(); ++i) {
    bool documents = GetFilePlugInModule(i)->GetFormatCount() == 3;
    filter += std::string(i == 0 ? "" : "|") + (documents ? "A|*.lmd|B|*.qpg" : "Second|*.LMD");
    extensions += std::string(i == 0 ? "" : ";") + (documents ? "*.lmd;*.qpg" : "*.LMD");
  }
  QVString text;
  BuildFilePlugInFilter(3, 0, text);
  EXPECT_EQ(text, QVString(filter.c_str()));
  text.Empty();
  BuildFilePlugInExtensionList(3, text);
  EXPECT_EQ(text, QVString(extensions.c_str()));
  text.Empty();
  BuildFilePlugInFilter(0x4, 0, text);
  EXPECT_EQ(text, QVString("A|*.lmd|B|*.qpg|P|*.zpj"));
  text.Empty();
  BuildFilePlugInFilter(3, 1, text);  // no plug-in exports
  EXPECT_EQ(text, QVString());
}

TEST_F(QVFilePlugInManagerTest, TheSharedLockIsHeldBetweenBeginAndEnd) {
  std::shared_ptr<QVFilePlugInModule> module = ModuleWithFormats(3);
  ASSERT_EQ(module->BeginImport(0), 0);
  EXPECT_EQ(At<void*>(PlugInCalls(kDocumentsPlugIn).back().record, 88), GetFilePlugInLock());
  bool entered = true;
  std::thread([&] { entered = GetFilePlugInLock()->TryEnter(); }).join();
  EXPECT_FALSE(entered);
  ASSERT_EQ(module->EndImport(0), 0);
  std::thread([&] {
    entered = GetFilePlugInLock()->TryEnter();
    if (entered) GetFilePlugInLock()->Leave();
  }).join();
  EXPECT_TRUE(entered);
}

TEST_F(QVFilePlugInManagerTest, DestroyTerminatesEveryPlugIn) {
  // A reference of our own keeps the library, and with it the plug-in's record, loaded.
  QVModule keep(ProgramPath(kDocumentsPlugIn));
  DestroyFilePlugInManager();
  EXPECT_EQ(PlugInCalls(kDocumentsPlugIn).back().selector, 1u);
  EXPECT_EQ(GetFilePlugInModuleCount(), 0);
  EXPECT_EQ(GetFilePlugInLock(), nullptr);
  int32_t index = 0;
  EXPECT_EQ(FindFilePlugIn(QVString("lmd"), index), nullptr);
  QVString text;
  BuildFilePlugInFilter(3, 0, text);
  EXPECT_EQ(text, QVString());
}

TEST(QVFilePlugInManagerScanTest, LinksToFoldersAreNotFollowed) {
  PlugInTestFolder folder;
  std::filesystem::create_directories(folder.System("root/sub"));
  std::filesystem::create_directory_symlink(folder.System("root"), folder.System("root/sub/loop"));
  std::filesystem::create_directory_symlink(QV_TEST_PLUGIN_TREE, folder.System("root/tree"));
  CreateFilePlugInManager(folder.Path("root"));
  EXPECT_EQ(GetFilePlugInModuleCount(), 0);
  DestroyFilePlugInManager();
  CreateFilePlugInManager(folder.Path("nothing-here"));
  EXPECT_EQ(GetFilePlugInModuleCount(), 0);
  DestroyFilePlugInManager();
}
