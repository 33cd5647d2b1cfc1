#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVFileException.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

// Adds one row with "Value" = value to table "T".
void AddRow(QVDB& db, int value) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  row.Send(Q("Value"), QVDBVariant(value));
  ASSERT_TRUE(row.ExecuteSend());
}

class QVDBTest : public ::testing::Test {
 protected:
  std::string Values() { return RunSQLiteShell(path, "SELECT group_concat(Value) FROM T;"); }

  DBTestFolder folder;
  std::string path = folder.File("doc.sqlite");
};

TEST_F(QVDBTest, ChangesBecomeVisibleOnlyWhenCloseCommits) {
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  AddRow(db, 1);
  AddRow(db, 2);
  EXPECT_EQ(RunSQLiteShell(path, "SELECT count(*) FROM sqlite_master;"),
            "0\n");  // still one open transaction
  EXPECT_EQ(db.Close(), 1);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(Values(), "1,2\n");
  EXPECT_EQ(db.Close(), 1);  // closing a closed handle does nothing
}

TEST_F(QVDBTest, SecondOpenOrWrongTagThrowsAndKeepsTheFirstConnection) {
  QVDB db;
  EXPECT_THROW(db.Open(0x53514C75, Q(path), false), QVDBException);
  EXPECT_FALSE(db.IsOpen());
  db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  AddRow(db, 5);
  EXPECT_THROW(db.Open(QVDB::kSQLiteDriverTag, Q(folder.File("other.sqlite")), false), QVDBException);
  EXPECT_THROW(db.OpenMemory(false), QVDBException);
  EXPECT_EQ(db.GetPath(), Q(path));
  AddRow(db, 6);
  EXPECT_EQ(db.Close(), 1);
  EXPECT_EQ(Values(), "5,6\n");
}

TEST_F(QVDBTest, OperationsOnAClosedHandleThrow) {
  QVDB db;
  QVDBTable table;
  EXPECT_THROW(db.CreateTable(table, Q("T")), QVDBException);
  EXPECT_THROW(db.IsTableExist(Q("T")), QVDBException);
  EXPECT_THROW(db.DropTable(Q("T")), QVDBException);
  EXPECT_THROW(db.BeginTransaction(), QVDBException);
  EXPECT_THROW(db.EndTransaction(), QVDBException);
  EXPECT_FALSE(table.IsBound());
  double used = 0.5;
  int32_t freePages = 1, pages = 1;
  EXPECT_EQ(db.GetUsage(used, freePages, pages), 0);
}

TEST_F(QVDBTest, RollbackRequestDiscardsChangesAndStillVacuums) {
  {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    AddRow(db, 0);
    ASSERT_EQ(db.Close(), 1);
  }
  EXPECT_EQ(
      RunSQLiteShell(path,
                     "CREATE TABLE Filler(x); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                     "WHERE i < 100) INSERT INTO Filler SELECT randomblob(1000) FROM c; DROP TABLE Filler;"),
      "");
  const std::string freeBefore = RunSQLiteShell(path, "PRAGMA freelist_count;");
  ASSERT_NE(freeBefore, "0\n");  // the deletion left free pages behind

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  AddRow(db, 777);
  db.RequestRollback();
  db.RequestVacuum();
  EXPECT_EQ(db.Close(), 1);
  EXPECT_EQ(db.GetRollbackCount(), 1u);  // the request survives the close
  EXPECT_EQ(Values(), "0\n");
  EXPECT_EQ(RunSQLiteShell(path, "PRAGMA freelist_count;"), "0\n");
}

TEST_F(QVDBTest, DestroyingAnOpenHandleCommits) {
  {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    AddRow(db, 42);
  }
  EXPECT_EQ(Values(), "42\n");
}

TEST_F(QVDBTest, HandleDestroyedWhileAnExceptionUnwindsRollsBack) {
  {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    AddRow(db, 1);
  }
  try {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    AddRow(db, 2);
    throw std::runtime_error("writer failed half way");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Values(), "1\n");
}

// A handle opened and closed entirely inside a destructor that runs during unwinding is
// a complete piece of work of its own and commits.
struct WriterInDestructor {
  std::string path;
  ~WriterInDestructor() {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    AddRow(db, 3);
    EXPECT_EQ(db.Close(), 1);
  }
};

TEST_F(QVDBTest, HandleOpenedDuringUnwindingStillCommits) {
  try {
    WriterInDestructor writer{path};
    throw std::runtime_error("unrelated failure");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Values(), "3\n");
}

TEST_F(QVDBTest, NotADatabaseFailsAtTheFirstStatement) {
  const std::string cases[] = {
      std::string(4096, '\x5A'),
      std::string("SQLite format 3\0", 16) + std::string(200, '\xFF'),
  };
  for (const std::string& bytes : cases) {
    DBTestFolder::WriteBytes(path, bytes);
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    QVDBTable table;
    EXPECT_THROW(db.CreateTable(table, Q("T")), QVDBException);
    EXPECT_THROW(db.IsTableExist(Q("T")), QVDBException);
    db.Close();
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);  // left as it was
  }
}

TEST_F(QVDBTest, DamagedDatabaseRaisesInsteadOfCrashing) {
  {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    for (int i = 0; i < 500; ++i) AddRow(db, i);
    ASSERT_EQ(db.Close(), 1);
  }
  // Keep the header page and scribble over the table's pages.
  std::FILE* file = std::fopen(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 4096, SEEK_SET);
  const std::string garbage(8192, '\xA5');
  std::fwrite(garbage.data(), 1, garbage.size(), file);
  std::fclose(file);

  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(path), true);
  bool raised = false;
  try {
    QVDBTable table;
    db.CreateTable(table, Q("T"));
    QVDBTableRow row;
    if (table.GetFirstRow(row)) {
      do {
        int value = 0;
        row.Recv(Q("Value"), QVDBRecvVariant(&value));
        row.ExecuteRecv();
      } while (table.GetNextRow(row));
    }
  } catch (const QVDBException&) {
    raised = true;
  }
  EXPECT_TRUE(raised);
}

TEST_F(QVDBTest, OpenFailureRaisesFileError103) {
  QVDB db;
  try {
    db.Open(QVDB::kSQLiteDriverTag, Q(folder.File("missing/folder/doc.sqlite")), false);
    FAIL() << "no exception";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 103);
  }
  EXPECT_TRUE(db.IsOpen());  // the failed driver stays attached until Close releases it
  EXPECT_EQ(db.Close(), 1);  // no transaction was begun, so there is none to end
  EXPECT_FALSE(db.IsOpen());
}

TEST_F(QVDBTest, ProgramPathsInBackslashFormNameTheSystemFile) {
  std::string system = folder.File("program-form.sqlite");
  std::string backslashed = system;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  {
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, Q(backslashed), false);
    QVDBTable table;
    db.CreateTable(table, QVString(u"T"));
    EXPECT_EQ(db.Close(), 1);
  }
  EXPECT_EQ(RunSQLiteShell(system, "SELECT name FROM sqlite_master WHERE name = 'T';"), "T\n");

  QVDB db;
  try {
    db.Open(QVDB::kSQLiteDriverTag, QVString(u"C:\\doc.sqlite"), false);
    FAIL() << "a drive path names no file here";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 103);
  }
  db.Close();
}

TEST_F(QVDBTest, MemoryCopiesLoadAndSaveWholeDatabases) {
  {
    QVDB file;
    file.Open(QVDB::kSQLiteDriverTag, Q(path), false);
    AddRow(file, 10);
  }
  QVDB memory;
  memory.OpenMemory(false);
  EXPECT_TRUE(memory.GetPath().GetLength() == 0);
  {
    QVDB source;
    source.Open(QVDB::kSQLiteDriverTag, Q(path), true);
    memory.LoadFrom(source);
  }
  // In memory there is no wrapping transaction: a rollback request changes nothing.
  memory.RequestRollback();
  AddRow(memory, 11);
  const std::string copy = folder.File("copy.sqlite");
  {
    QVDB destination;
    destination.Open(QVDB::kSQLiteDriverTag, Q(copy), false);
    memory.SaveTo(destination);
    EXPECT_EQ(destination.Close(), 1);
  }
  EXPECT_EQ(RunSQLiteShell(copy, "SELECT group_concat(Value) FROM T;"), "10,11\n");
  EXPECT_EQ(Values(), "10\n");
}

TEST_F(QVDBTest, MemoryCopiesNeedAnInMemoryHandle) {
  QVDB file, other, closed;
  file.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  other.Open(QVDB::kSQLiteDriverTag, Q(folder.File("b.sqlite")), false);
  for (QVDB* db : {&file, &closed}) {
    for (bool load : {true, false}) {
      try {
        load ? db->LoadFrom(other) : db->SaveTo(other);
        ADD_FAILURE() << "no exception";
      } catch (const QVException& e) {
        EXPECT_EQ(e.GetCode(), 3);
        EXPECT_EQ(dynamic_cast<const QVDBException*>(&e), nullptr);
      }
    }
  }
}

TEST_F(QVDBTest, UsageReportsPageCounts) {
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, Q(path), false);
  for (int i = 0; i < 50; ++i) AddRow(db, i);
  double used = 0.0;
  int32_t freePages = -1, pages = 0;
  ASSERT_EQ(db.GetUsage(used, freePages, pages), 1);
  EXPECT_GT(pages, 1);
  EXPECT_EQ(freePages, 0);
  EXPECT_DOUBLE_EQ(used, 1.0);
}

}  // namespace
}  // namespace Quivane
