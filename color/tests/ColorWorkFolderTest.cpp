#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "appcore/QVApplicationFolderRegistry.h"
#include "color/ColorWorkFolder.h"
#include "color/tests/ColorTestSupport.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

using namespace Quivane;

namespace {

using ColorWorkFolderTest = ColorTestFixture;

TEST_F(ColorWorkFolderTest, IsAPrivateFolderRegisteredUnderItsIdentifier) {
  struct stat status {};
  ASSERT_EQ(0, lstat(workFolder.c_str(), &status));
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  EXPECT_EQ(0700u, status.st_mode & 0777);
  QVString registered;
  GetApplicationFolderPath(GetColorWorkFolderId(), registered);
  std::string systemPath;
  ASSERT_TRUE(ToSystemPath(systemPath, registered));
  EXPECT_EQ(workFolder, systemPath);
}

TEST_F(ColorWorkFolderTest, AFolderOpenToOthersIsRefused) {
  ASSERT_EQ(0, chmod(workFolder.c_str(), 0755));
  try {
    RegisterColorWorkFolder(profiles.folder);
    FAIL() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(1, e.GetCode());
  }
}

TEST_F(ColorWorkFolderTest, CleanUpDeletesLeftProfilesAndTablesOnly) {
  for (const char* name : {"a.icc", "b.ICM", "iccColorTranslation_0.table", "keep.txt", "table", "c.Table"})
    std::ofstream(workFolder + "/" + name) << "x";
  std::filesystem::create_directory(workFolder + "/sub.table");
  CleanColorWorkFolder();
  std::set<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(workFolder))
    left.insert(entry.path().filename().string());
  EXPECT_EQ((std::set<std::string>{"keep.txt", "table", "sub.table"}), left);
}

TEST_F(ColorWorkFolderTest, CleanUpOfAVanishedFolderDoesNothing) {
  std::filesystem::remove_all(workFolder);
  EXPECT_NO_THROW(CleanColorWorkFolder());
}

}  // namespace
