#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "appcore/QVApplicationFolderRegistry.h"
#include "db/PreferenceSection.h"
#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVPreference.h"
#include "db/QVPreferenceManager.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"
#include "foundation/tests/ExceptionCode.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

constexpr uint32_t kFolder = 7001;
constexpr uint32_t kEmptyFolder = 7002;
constexpr uint32_t kUnregisteredFolder = 7003;

using Quivane::Testing::CodeOf;

// A running manager and folder registry over a temporary folder.
class QVPreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QVString folderPath;
    FromSystemPath(folderPath, folder.File("prefs"));
    std::filesystem::create_directory(folder.File("prefs"));
    CreateApplicationFolderRegistry();
    RegisterApplicationFolder(kFolder, folderPath);
    RegisterApplicationFolder(kEmptyFolder, QVString());
    QVPreferenceManager::Initialize();
  }
  void TearDown() override {
    QVPreferenceManager::Terminate();
    DestroyApplicationFolderRegistry();
  }

  std::string Shell(const std::string& sql) { return RunSQLiteShell(file, sql); }

  DBTestFolder folder;
  std::string file = folder.File("prefs/Config.sqlite");
  QVString section = Q("Config.sqlite");
};

TEST_F(QVPreferenceTest, UnsetKeyReadsItsRegisteredDefaultAndWithoutOneLeavesTheTarget) {
  auto prefs = OpenPreferenceSection(kFolder, section);
  prefs->WriteDefault(Q("Tool"), Q("UseToolShift"), QVDBVariant(1u));
  prefs->WriteDefault(Q("Tool"), Q("Scale"), QVDBVariant(2.5));
  prefs->WriteDefault(Q("Tool"), Q("Name"), QVDBVariant(std::make_shared<QVString>(Q("pen"))));

  uint32_t shift = 99;
  double scale = 0;
  QVString name;
  int32_t missing = 42;
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("UseToolShift"), QVDBRecvVariant(&shift)), 1);
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("Scale"), QVDBRecvVariant(&scale)), 1);
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("Name"), QVDBRecvVariant(&name)), 1);
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("Missing"), QVDBRecvVariant(&missing)), 0);
  EXPECT_EQ(prefs->Read(Q("Other"), Q("UseToolShift"), QVDBRecvVariant(&missing)), 0);
  EXPECT_EQ(shift, 1u);
  EXPECT_EQ(scale, 2.5);
  EXPECT_EQ(name, Q("pen"));
  EXPECT_EQ(missing, 42);

  // The read created the settings table with its one empty row in the section.
  EXPECT_TRUE(prefs->HasTable(Q("Tool")));
  QVDBTable table;
  prefs->CreateTable(table, Q("Tool"));
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(QVPreferenceTest, StoredValueWinsAndStoredNullFallsBackToTheDefault) {
  auto prefs = OpenPreferenceSection(kFolder, section);
  prefs->WriteDefault(Q("Tablet"), Q("Pressure"), QVDBVariant(5));
  ASSERT_EQ(prefs->Write(Q("Tablet"), Q("Pressure"), QVDBVariant(9)), 1);
  int value = 0;
  EXPECT_EQ(prefs->Read(Q("Tablet"), Q("Pressure"), QVDBRecvVariant(&value)), 1);
  EXPECT_EQ(value, 9);

  ASSERT_EQ(prefs->Write(Q("Tablet"), Q("Pressure"), QVDBVariant()), 1);
  EXPECT_EQ(prefs->Read(Q("Tablet"), Q("Pressure"), QVDBRecvVariant(&value)), 1);
  EXPECT_EQ(value, 5);
}

TEST_F(QVPreferenceTest, UnsignedValueMakesAnIntegerColumnThatReadsIntoADouble) {
  auto prefs = OpenPreferenceSection(kFolder, section);
  ASSERT_EQ(prefs->Write(Q("Performance"), Q("Memory"), QVDBVariant(4000000000u)), 1);
  double value = 0;
  EXPECT_EQ(prefs->Read(Q("Performance"), Q("Memory"), QVDBRecvVariant(&value)), 1);
  EXPECT_EQ(value, 4000000000.0);
  const uint8_t bytes[] = {1, 2, 3};
  ASSERT_EQ(prefs->WriteBinary(Q("Performance"), Q("Blob"), bytes, 3), 1);
  prefs.reset();
  QVPreferenceManager::Terminate();
  EXPECT_EQ(
      Shell(
          "SELECT type FROM pragma_table_info('Performance') WHERE name IN ('Memory','Blob') ORDER BY name;"),
      "BLOB\nINTEGER\n");
  EXPECT_EQ(Shell("SELECT Memory, hex(Blob) FROM Performance;"), "4000000000|010203\n");
  QVPreferenceManager::Initialize();
}

TEST_F(QVPreferenceTest, SectionsOfOneFileShareValuesAtOnceAndTheFileChangesOnlyAtTerminate) {
  auto first = OpenPreferenceSection(kFolder, section);
  auto second = OpenPreferenceSection(kFolder, section);
  int before = 0;
  EXPECT_EQ(second->Read(Q("Interface"), Q("Zoom"), QVDBRecvVariant(&before)), 0);  // binds its row first
  ASSERT_EQ(first->Write(Q("Interface"), Q("Zoom"), QVDBVariant(3)), 1);
  first->WriteDefault(Q("Interface"), Q("Theme"), QVDBVariant(2));
  int zoom = 0, theme = 0;
  EXPECT_EQ(second->Read(Q("Interface"), Q("Zoom"), QVDBRecvVariant(&zoom)), 1);
  EXPECT_EQ(second->Read(Q("Interface"), Q("Theme"), QVDBRecvVariant(&theme)), 1);
  EXPECT_EQ(zoom, 3);
  EXPECT_EQ(theme, 2);
  EXPECT_EQ(first->GetDatabase(), second->GetDatabase());

  first.reset();
  second.reset();
  EXPECT_EQ(Shell("SELECT count(*) FROM sqlite_master WHERE name = 'Interface';"), "0\n");
  QVPreferenceManager::Terminate();
  EXPECT_EQ(Shell("SELECT Zoom FROM Interface;"), "3\n");
  EXPECT_EQ(Shell("SELECT count(*) FROM pragma_table_info('Interface') WHERE name = 'Theme';"), "0\n");

  // A new run loads what the last one wrote back.
  QVPreferenceManager::Initialize();
  auto next = OpenPreferenceSection(kFolder, section);
  zoom = 0;
  EXPECT_EQ(next->Read(Q("Interface"), Q("Zoom"), QVDBRecvVariant(&zoom)), 1);
  EXPECT_EQ(zoom, 3);
}

TEST_F(QVPreferenceTest, DeletedTableComesBackEmptyOnNextUse) {
  auto prefs = OpenPreferenceSection(kFolder, section);
  ASSERT_EQ(prefs->Write(Q("Cursor"), Q("Type"), QVDBVariant(4)), 1);
  prefs->DeleteTable(Q("Cursor"));
  EXPECT_FALSE(prefs->HasTable(Q("Cursor")));
  int type = -1;
  EXPECT_EQ(prefs->Read(Q("Cursor"), Q("Type"), QVDBRecvVariant(&type)), 0);
  EXPECT_EQ(type, -1);
  EXPECT_TRUE(prefs->HasTable(Q("Cursor")));
  ASSERT_EQ(prefs->Write(Q("Cursor"), Q("Type"), QVDBVariant(6)), 1);
  EXPECT_EQ(prefs->Read(Q("Cursor"), Q("Type"), QVDBRecvVariant(&type)), 1);
  EXPECT_EQ(type, 6);
}

// Names are cached exactly as given while the database folds their case: "Tool" and
// "tool" are two cache entries bound to one table and one row.
TEST_F(QVPreferenceTest, TableNamesDifferingInCaseShareTheDatabaseRow) {
  auto prefs = OpenPreferenceSection(kFolder, section);
  ASSERT_EQ(prefs->Write(Q("Tool"), Q("Size"), QVDBVariant(1)), 1);
  ASSERT_EQ(prefs->Write(Q("tool"), Q("Size"), QVDBVariant(2)), 1);
  int size = 0;
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("Size"), QVDBRecvVariant(&size)), 1);
  EXPECT_EQ(size, 2);
  QVDBTable table;
  prefs->CreateTable(table, Q("TOOL"));
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(QVPreferenceTest, PrivateSectionHasNoDefaultsAndCommitsAtRelease) {
  auto prefs = OpenPrivatePreferenceSection(kFolder, Q("dialogbox"));
  EXPECT_EQ(CodeOf([&] { prefs->WriteDefault(Q("quickmask"), Q("opacity"), QVDBVariant(1)); }), 3);
  int opacity = 17;
  EXPECT_EQ(prefs->Read(Q("quickmask"), Q("opacity"), QVDBRecvVariant(&opacity)), 0);
  EXPECT_EQ(opacity, 17);
  ASSERT_EQ(prefs->Write(Q("quickmask"), Q("opacity"), QVDBVariant(50)), 1);
  const std::string dialogFile = folder.File("prefs/dialogbox");
  EXPECT_EQ(RunSQLiteShell(dialogFile, "SELECT count(*) FROM sqlite_master WHERE name = 'quickmask';"),
            "0\n");
  prefs.reset();
  EXPECT_EQ(RunSQLiteShell(dialogFile, "SELECT opacity FROM quickmask;"), "50\n");
}

TEST_F(QVPreferenceTest, WithoutWorkingCopiesASectionWorksOnItsFile) {
  QVPreferenceManager::SetWorkingCopiesOn(false);
  auto prefs = OpenPreferenceSection(kFolder, section);
  prefs->WriteDefault(Q("Tool"), Q("Speed"), QVDBVariant(8));
  int speed = 0;
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("Speed"), QVDBRecvVariant(&speed)), 1);  // defaults still kept
  EXPECT_EQ(speed, 8);
  ASSERT_EQ(prefs->Write(Q("Tool"), Q("Speed"), QVDBVariant(9)), 1);
  EXPECT_NE(prefs->GetDatabase()->GetPath().GetLength(), 0);
  prefs.reset();
  EXPECT_EQ(Shell("SELECT Speed FROM Tool;"), "9\n");
}

TEST_F(QVPreferenceTest, ReleaseDropsChangesAndCanDeleteTheFile) {
  auto prefs = OpenPreferenceSection(kFolder, section);
  ASSERT_EQ(prefs->Write(Q("Tool"), Q("Size"), QVDBVariant(1)), 1);
  prefs.reset();
  ReleasePreferenceSection(kFolder, section, false);
  prefs = OpenPreferenceSection(kFolder, section);
  int size = 0;
  EXPECT_EQ(prefs->Read(Q("Tool"), Q("Size"), QVDBRecvVariant(&size)), 0);
  prefs.reset();
  ReleasePreferenceSection(kFolder, section, true);
  EXPECT_FALSE(std::filesystem::exists(file));

  const std::string other = folder.File("prefs/recentfiles");
  RunSQLiteShell(other, "CREATE TABLE T(Value);");
  DeletePreferenceSectionFile(kFolder, Q("recentfiles"));
  EXPECT_FALSE(std::filesystem::exists(other));
  EXPECT_NO_THROW(DeletePreferenceSectionFile(kFolder, Q("recentfiles")));
}

TEST_F(QVPreferenceTest, FolderWithoutPathOrManagerIsRefused) {
  EXPECT_EQ(CodeOf([&] { OpenPreferenceSection(kEmptyFolder, section); }), 1);
  EXPECT_EQ(CodeOf([&] { OpenPrivatePreferenceSection(kEmptyFolder, section); }), 1);
  EXPECT_EQ(CodeOf([&] { ReleasePreferenceSection(kEmptyFolder, section, true); }), 1);
  EXPECT_EQ(CodeOf([&] { DeletePreferenceSectionFile(kEmptyFolder, section); }), 1);
  EXPECT_EQ(CodeOf([&] { OpenPreferenceSection(kUnregisteredFolder, section); }), 2);
  QVPreferenceManager::Terminate();
  EXPECT_EQ(CodeOf([&] { OpenPreferenceSection(kFolder, section); }), 1);
  EXPECT_NE(OpenPrivatePreferenceSection(kFolder, section), nullptr);  // needs no manager
  QVPreferenceManager::Initialize();
}

}  // namespace
}  // namespace Quivane
