#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appcore/settings/QVWorkFolderRegistry.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString ProgramPath(const std::string& systemPath) {
  QVString path;
  FromSystemPath(path, systemPath);
  return path;
}

using Quivane::Testing::CodeOf;

class QVWorkFolderRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateWorkFolderRegistry();
    database = folder.File("WorkFolder.sqlite");
    images = folder.File("images");
    std::filesystem::create_directory(images);
  }
  void TearDown() override { DestroyWorkFolderRegistry(); }

  DBTestFolder folder;
  std::string database;
  std::string images;
};

TEST_F(QVWorkFolderRegistryTest, ASecondRegistrationWinsAndAnUnknownKindIsRefused) {
  RegisterWorkFolder(QVString(u"ImportImage"), QVString(u"\\a"));
  RegisterWorkFolder(QVString(u"ImportImage"), QVString(u"\\b"));
  QVString path;
  GetWorkFolder(QVString(u"ImportImage"), path);
  EXPECT_EQ(path, QVString(u"\\b"));
  EXPECT_EQ(CodeOf([&] { GetWorkFolder(QVString(u"importimage"), path); }), 2);
}

TEST_F(QVWorkFolderRegistryTest, SavingBeforeLoadingIsRefusedAndEveryCallNeedsTheRegistry) {
  EXPECT_EQ(CodeOf([] { SaveWorkFolders(); }), 3);
  DestroyWorkFolderRegistry();
  EXPECT_EQ(CodeOf([] { RegisterWorkFolder(QVString(u"A"), QVString(u"\\a")); }), 1);
  EXPECT_EQ(CodeOf([] { DestroyWorkFolderRegistry(); }), 1);
  CreateWorkFolderRegistry();
}

TEST_F(QVWorkFolderRegistryTest, SavingTwiceUpdatesTheRowsAndLoadingKeepsTheDefaultOfAGoneFolder) {
  LoadWorkFolders(ProgramPath(database));  // no file yet: only remembered
  RegisterWorkFolder(QVString(u"ImportImage"), ProgramPath(images));
  RegisterWorkFolder(QVString(u"PageExport"), ProgramPath(folder.File("gone")));
  SaveWorkFolders();
  SaveWorkFolders();
  EXPECT_EQ(RunSQLiteShell(database, "SELECT Key, typeof(Path) FROM FolderPath ORDER BY Key;"),
            "ImportImage|text\nPageExport|text\n");

  DestroyWorkFolderRegistry();
  CreateWorkFolderRegistry();
  RegisterWorkFolder(QVString(u"ImportImage"), QVString(u"\\default"));
  RegisterWorkFolder(QVString(u"PageExport"), QVString(u"\\default"));
  LoadWorkFolders(ProgramPath(database));
  QVString path;
  GetWorkFolder(QVString(u"ImportImage"), path);
  EXPECT_EQ(path, ProgramPath(images));
  GetWorkFolder(QVString(u"PageExport"), path);
  EXPECT_EQ(path, QVString(u"\\default"));
}

TEST_F(QVWorkFolderRegistryTest, ADamagedFileIsIgnoredOnLoadAndOnSave) {
  DBTestFolder::WriteBytes(database, std::string(4096, 'x'));
  RegisterWorkFolder(QVString(u"Action"), QVString(u"\\default"));
  LoadWorkFolders(ProgramPath(database));
  QVString path;
  GetWorkFolder(QVString(u"Action"), path);
  EXPECT_EQ(path, QVString(u"\\default"));
  SaveWorkFolders();
}

}  // namespace
}  // namespace Quivane
