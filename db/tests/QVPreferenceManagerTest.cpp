#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVPreferenceManager.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVException.h"
#include "foundation/QVFilePath.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

QVString ProgramPath(const std::string& systemPath) {
  QVString path;
  FromSystemPath(path, systemPath);
  return path;
}

// Sets "Value" of the first row of table "T", adding the row when there is none.
void SetValue(QVDB& db, int value) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  ASSERT_TRUE(table.FindRow(row) || table.InsertRow(row));
  row.Send(Q("Value"), QVDBVariant(value));
  ASSERT_TRUE(row.ExecuteSend());
}

// Terminates the manager at the end of every test, forgetting files that refuse to be
// written back so that no instance leaks into the next test.
class QVPreferenceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { QVPreferenceManager::Initialize(); }
  void TearDown() override {
    try {
      QVPreferenceManager::Terminate();
    } catch (const QVPreferenceWriteBackException& failure) {
      for (const auto& file : failure.GetFailures()) QVPreferenceManager::CloseDatabase(file.path, false);
      QVPreferenceManager::Terminate();
    }
  }

  std::string Values(const std::string& file) {
    return RunSQLiteShell(file, "SELECT group_concat(Value) FROM T;");
  }

  DBTestFolder folder;
  std::string file = folder.File("Config.sqlite");
  QVString path = ProgramPath(file);
};

TEST(QVPreferenceManagerLifecycleTest, WithoutInstanceAccessThrowsCode1AndTerminateDoesNothing) {
  EXPECT_NO_THROW(QVPreferenceManager::Terminate());
  std::shared_ptr<QVDB> defaults, workingCopy;
  for (auto call : {+[] { QVPreferenceManager::GetInstance(); },
                    +[] { QVPreferenceManager::CloseDatabase(Q("\\x"), true); }}) {
    try {
      call();
      ADD_FAILURE() << "no exception";
    } catch (const QVException& e) {
      EXPECT_EQ(e.GetCode(), 1);
    }
  }
  try {
    QVPreferenceManager::OpenDatabases(Q("\\x"), defaults, workingCopy);
    ADD_FAILURE() << "no exception";
  } catch (const QVException& e) {
    EXPECT_EQ(e.GetCode(), 1);
  }
  EXPECT_FALSE(defaults);
  EXPECT_FALSE(workingCopy);
}

TEST_F(QVPreferenceManagerTest, MissingFileIsCreatedEmptyWithEmptyInMemoryDatabases) {
  std::shared_ptr<QVDB> defaults, workingCopy;
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  ASSERT_TRUE(defaults && workingCopy);
  EXPECT_TRUE(defaults->IsOpen());
  EXPECT_TRUE(workingCopy->IsOpen());
  EXPECT_NE(defaults, workingCopy);
  EXPECT_TRUE(defaults->GetPath().GetLength() == 0);  // both live in memory
  EXPECT_TRUE(workingCopy->GetPath().GetLength() == 0);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(RunSQLiteShell(file, "SELECT count(*) FROM sqlite_master;"), "0\n");
  EXPECT_FALSE(workingCopy->IsTableExist(Q("T")));
}

TEST_F(QVPreferenceManagerTest, ExistingContentIsLoadedAndSharedByEveryOpeningIgnoringCase) {
  RunSQLiteShell(
      file,
      "CREATE TABLE T(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, Value); INSERT INTO T(Value) VALUES(7);");
  std::shared_ptr<QVDB> defaults, workingCopy, defaults2, workingCopy2;
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  ASSERT_TRUE(workingCopy);
  EXPECT_TRUE(workingCopy->IsTableExist(Q("T")));

  // The upper-cased name is another file on this system, yet the record
  // of the first opening is handed out and nothing new is made on disk.
  QVPreferenceManager::OpenDatabases(ProgramPath(folder.File("CONFIG.SQLITE")), defaults2, workingCopy2);
  EXPECT_EQ(workingCopy2, workingCopy);
  EXPECT_EQ(defaults2, defaults);
  EXPECT_FALSE(std::filesystem::exists(folder.File("CONFIG.SQLITE")));
}

TEST_F(QVPreferenceManagerTest, ChangesReachTheFileOnlyAtTerminate) {
  RunSQLiteShell(
      file,
      "CREATE TABLE T(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, Value); INSERT INTO T(Value) VALUES(7);");
  std::shared_ptr<QVDB> defaults, workingCopy;
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  SetValue(*workingCopy, 8);
  defaults->CreateTable(*std::make_unique<QVDBTable>(), Q("DefaultsOnly"));
  EXPECT_EQ(Values(file), "7\n");

  QVPreferenceManager::Terminate();
  EXPECT_THROW(QVPreferenceManager::GetInstance(), QVException);
  EXPECT_EQ(Values(file), "8\n");
  EXPECT_EQ(RunSQLiteShell(file, "SELECT name FROM sqlite_master WHERE name = 'DefaultsOnly';"), "");
  // The file was replaced whole: nothing is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 1);
  QVPreferenceManager::Initialize();  // for the fixture's tear-down
}

TEST_F(QVPreferenceManagerTest, CloseDropsChangesAndDeletesOnlyWhenAskedAndKnown) {
  const std::string otherFile = folder.File("other.sqlite");
  RunSQLiteShell(otherFile, "CREATE TABLE T(Value); INSERT INTO T VALUES(1);");
  QVPreferenceManager::CloseDatabase(ProgramPath(otherFile), true);  // never opened: kept
  EXPECT_EQ(Values(otherFile), "1\n");

  std::shared_ptr<QVDB> defaults, workingCopy;
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  SetValue(*workingCopy, 5);
  QVPreferenceManager::CloseDatabase(path, false);
  std::shared_ptr<QVDB> defaultsAgain, reloaded;
  QVPreferenceManager::OpenDatabases(path, defaultsAgain, reloaded);
  EXPECT_NE(reloaded, workingCopy);
  EXPECT_FALSE(reloaded->IsTableExist(Q("T")));  // the change was dropped
  EXPECT_NE(defaultsAgain, defaults);

  QVPreferenceManager::CloseDatabase(path, true);
  EXPECT_FALSE(std::filesystem::exists(file));
  QVPreferenceManager::Terminate();
  EXPECT_FALSE(std::filesystem::exists(file));  // forgotten, so not written back
  QVPreferenceManager::Initialize();
}

TEST_F(QVPreferenceManagerTest, SecondInitializeKeepsTheInstanceAndItsFiles) {
  std::shared_ptr<QVDB> defaults, workingCopy, defaults2, workingCopy2;
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  QVPreferenceManager* first = &QVPreferenceManager::GetInstance();
  QVPreferenceManager::Initialize();
  EXPECT_EQ(&QVPreferenceManager::GetInstance(), first);
  QVPreferenceManager::OpenDatabases(path, defaults2, workingCopy2);
  EXPECT_EQ(workingCopy2, workingCopy);
}

TEST_F(QVPreferenceManagerTest, FileThatCannotBeOpenedIsNotRememberedAndIsRetried) {
  std::filesystem::create_directory(file);  // a folder stands where the file should be
  std::shared_ptr<QVDB> defaults, workingCopy;
  EXPECT_THROW(QVPreferenceManager::OpenDatabases(path, defaults, workingCopy), QVException);
  EXPECT_FALSE(workingCopy);
  std::filesystem::remove(file);
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  EXPECT_TRUE(workingCopy && workingCopy->IsOpen());
}

TEST_F(QVPreferenceManagerTest, WithoutWorkingCopiesOnlyDefaultsAreMadeAndNothingIsWritten) {
  QVPreferenceManager::SetWorkingCopiesOn(false);
  std::shared_ptr<QVDB> defaults, workingCopy;
  QVPreferenceManager::OpenDatabases(path, defaults, workingCopy);
  EXPECT_TRUE(defaults && defaults->IsOpen());
  EXPECT_FALSE(workingCopy);
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing was loaded, so nothing was opened
  QVPreferenceManager::Terminate();
  EXPECT_FALSE(std::filesystem::exists(file));
  QVPreferenceManager::Initialize();
}

// One file that cannot be written back neither stops the others nor hides its failure,
// and is neither damaged nor lost: the instance keeps its working copy for another try.
TEST_F(QVPreferenceManagerTest, WriteBackTriesEveryFileAndReportsEachFailure) {
  const std::string names[] = {"a.sqlite", "b.sqlite", "c.sqlite", "d.sqlite"};
  std::shared_ptr<QVDB> defaults, copies[4];
  for (int i = 0; i < 4; ++i) {
    QVPreferenceManager::OpenDatabases(ProgramPath(folder.File(names[i])), defaults, copies[i]);
    SetValue(*copies[i], 10 + i);
  }
  for (int failing : {0, 2}) {  // a folder now stands at the file's place
    std::filesystem::remove(folder.File(names[failing]));
    std::filesystem::create_directory(folder.File(names[failing]));
  }

  try {
    QVPreferenceManager::Terminate();
    ADD_FAILURE() << "no exception";
  } catch (const QVPreferenceWriteBackException& failure) {
    ASSERT_EQ(failure.GetFailures().size(), 2u);
    EXPECT_EQ(failure.GetFailures()[0].path, ProgramPath(folder.File("a.sqlite")));
    EXPECT_EQ(failure.GetFailures()[1].path, ProgramPath(folder.File("c.sqlite")));
    EXPECT_EQ(failure.GetCode(), failure.GetFailures()[0].code);
    EXPECT_NE(failure.GetCode(), 0);
  }
  EXPECT_EQ(Values(folder.File("b.sqlite")), "11\n");
  EXPECT_EQ(Values(folder.File("d.sqlite")), "13\n");
  EXPECT_TRUE(std::filesystem::is_directory(folder.File("a.sqlite")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 4);

  // Still running: once the obstacle is gone, the kept copy is written.
  std::filesystem::remove(folder.File("a.sqlite"));
  QVPreferenceManager::CloseDatabase(ProgramPath(folder.File("c.sqlite")), false);
  QVPreferenceManager::Terminate();
  EXPECT_EQ(Values(folder.File("a.sqlite")), "10\n");
  QVPreferenceManager::Initialize();
}

}  // namespace
}  // namespace Quivane
