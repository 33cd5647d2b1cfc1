#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "db/QVDBException.h"
#include "db/QVDBSQLite.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"
#include "foundation/QVDataStream.h"
#include "foundation/QVFileException.h"
#include "foundation/QVStream.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;

QVString Q(const std::string& ascii) { return QVString(ascii.c_str()); }

SColumnBinding ValueBinding(QVDBVariant value) {
  SColumnBinding binding;
  binding.input.emplace(std::move(value));
  return binding;
}

QVData Pattern(int32_t size) {
  QVData data;
  uint8_t* bytes = data.SetSize(size);
  for (int32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 4096);
  return data;
}

class QVDBSQLiteTest : public ::testing::Test {
 protected:
  void SetUp() override { driver.Open(Q(":memory:"), false); }

  int32_t Count(const char* table) {
    return driver.QueryInteger(Q(std::string("SELECT COUNT(*) FROM ") + table + ";"), nullptr);
  }

  QVDBSQLite driver;
};

TEST_F(QVDBSQLiteTest, OnlyTheExactMemoryNameIsInMemory) {
  EXPECT_TRUE(driver.IsInMemory());
  QVDBSQLite upper;
  DBTestFolder folder;
  // Read-only, so that no file of that name is left behind; the flag is set all the same.
  EXPECT_THROW(upper.Open(Q(folder.File(":MEMORY:")), true), QVFileException);
  EXPECT_FALSE(upper.IsInMemory());
}

TEST_F(QVDBSQLiteTest, OpenFailureIsFileError103) {
  DBTestFolder folder;
  QVDBSQLite missing;
  try {
    missing.Open(Q(folder.File("no/such/folder.sqlite")), false);
    FAIL() << "no exception";
  } catch (const QVFileException& e) {
    EXPECT_EQ(e.GetCode(), 103);
  }
}

// Values held in memory are bound whole at any size; values read from a stream are written
// in pieces above 1 MiB, which needs the cell they go into.
TEST_F(QVDBSQLiteTest, StreamedBlobsAboveOneMebibyteNeedTheirCellNamed) {
  driver.Execute(Q("CREATE TABLE t(b BLOB);"), nullptr);
  driver.Execute(Q("INSERT INTO t(b) VALUES(NULL);"), nullptr);
  struct Case {
    int32_t size;
    bool streamed;
    bool named;
    bool accepted;
  };
  const Case cases[] = {
      {kQVDBLargeValueSize, true, false, true},       // read in one piece
      {kQVDBLargeValueSize + 1, true, false, false},  // written in pieces, and there is no cell
      {kQVDBLargeValueSize + 1, true, true, true},       {3 * kQVDBLargeValueSize + 5, true, true, true},
      {3 * kQVDBLargeValueSize + 5, false, false, true},  // in memory: bound whole
  };
  for (const Case& c : cases) {
    const QVData data = Pattern(c.size);
    QVDataStream stream;
    stream.Write(data.GetBuffer(), data.GetSize());
    stream.Seek(0);
    const QVDBVariant value = c.streamed ? QVDBVariant(static_cast<QVStream*>(&stream)) : QVDBVariant(&data);
    SColumnBindings parameters{ValueBinding(value), ValueBinding(QVDBVariant(1))};
    if (c.named) {
      parameters[0].table = Q("t");
      parameters[0].column = Q("b");
      parameters[0].rowId = 1;
    }
    const QVString update = Q("UPDATE t SET b = ? WHERE ROWID = ?;");
    if (!c.accepted) {
      EXPECT_THROW(driver.Execute(update, &parameters), QVDBException) << c.size;
      continue;
    }
    driver.Execute(update, &parameters);
    EXPECT_EQ(parameters[0].result, 1);

    QVData read;
    SColumnBindings columns(1);
    columns[0].output.emplace(&read);
    columns[0].table = Q("t");
    columns[0].column = Q("b");
    columns[0].rowId = 1;
    driver.ExecuteRead(Q("SELECT b FROM t WHERE ROWID = 1;"), columns, nullptr);
    EXPECT_EQ(columns[0].result, 1);
    EXPECT_TRUE(MemoryEqual(read.GetBuffer(), read.GetSize(), data.GetBuffer(), data.GetSize())) << c.size;
  }
}

TEST_F(QVDBSQLiteTest, ParameterCountMismatchFailsBeforeTheFirstStep) {
  driver.Execute(Q("CREATE TABLE t(a INTEGER);"), nullptr);
  const QVString insert = Q("INSERT INTO t(a) VALUES(?);");
  SColumnBindings none;
  SColumnBindings two{ValueBinding(QVDBVariant(1)), ValueBinding(QVDBVariant(2))};
  EXPECT_THROW(driver.Execute(insert, &none), QVDBException);
  EXPECT_THROW(driver.Execute(insert, &two), QVDBException);
  EXPECT_EQ(Count("t"), 0);
  SColumnBindings one{ValueBinding(QVDBVariant(1))};
  driver.Execute(insert, &one);
  EXPECT_EQ(Count("t"), 1);
}

TEST_F(QVDBSQLiteTest, ReadsConvertByTheOutputClassAndLeaveNullTargetsAlone) {
  driver.Execute(Q("CREATE TABLE t(a, b, c, d, e);"), nullptr);
  driver.Execute(QVString(u"INSERT INTO t VALUES(300, 2.9, 'x\u00e9', x'0102', NULL);"), nullptr);
  unsigned char low = 0;
  int truncated = 0;
  QVString text;
  uint8_t buffer[2] = {};
  int untouched = 55;
  SColumnBindings columns(5);
  columns[0].output.emplace(&low);
  columns[1].output.emplace(&truncated);
  columns[2].output.emplace(&text);
  columns[3].output.emplace(buffer, 2u);
  columns[4].output.emplace(&untouched);
  driver.ExecuteRead(Q("SELECT a, b, c, d, e FROM t;"), columns, nullptr);
  EXPECT_EQ(low, 44);
  EXPECT_EQ(truncated, 2);
  EXPECT_TRUE(text == QVString(u"x\u00e9"));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_EQ(untouched, 55);
  const int32_t expected[] = {1, 1, 1, 1, -11};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(columns[i].result, expected[i]) << i;

  SColumnBindings tooFew(1);
  tooFew[0].output.emplace(&truncated);
  EXPECT_THROW(driver.ExecuteRead(Q("SELECT a, b FROM t;"), tooFew, nullptr), QVDBException);
}

TEST_F(QVDBSQLiteTest, ColumnsReportTheirDeclaredClass) {
  driver.Execute(Q("CREATE TABLE t(a INTEGER, b real, c TEXT, d BLOB, e, f VARCHAR(10));"), nullptr);
  std::vector<SColumnInfo> columns;
  ASSERT_EQ(driver.GetColumns(columns, Q("t"), nullptr), 6);
  const char* names[] = {"a", "b", "c", "d", "e", "f"};
  const int32_t classes[] = {1, 2, 3, 4, 0, 0};
  for (int i = 0; i < 6; ++i) {
    EXPECT_TRUE(*columns[i].name == Q(names[i])) << i;
    EXPECT_EQ(columns[i].typeClass, classes[i]) << i;
  }
  EXPECT_EQ(driver.GetColumns(columns, Q("missing"), nullptr), -1);
  EXPECT_TRUE(columns.empty());
}

TEST_F(QVDBSQLiteTest, TableNamesAreLookedUpAsValues) {
  driver.CreateTable(QVString(u"it's"));
  EXPECT_TRUE(driver.IsTableExist(QVString(u"it's")));
  EXPECT_FALSE(driver.IsTableExist(Q("x' OR '1'='1")));
  EXPECT_FALSE(driver.IsTableExist(Q("IT'S")));
}

TEST_F(QVDBSQLiteTest, RowIdsAndLastInsertedRow) {
  driver.CreateTable(Q("t"));
  for (int i = 0; i < 5; ++i) driver.Execute(Q("INSERT INTO t(_QV_ID) VALUES(?);"), nullptr);
  EXPECT_EQ(driver.GetLastInsertRowId(), 5);
  int32_t ids[3] = {};
  EXPECT_EQ(driver.SelectRowIds(ids, 3, Q("t"), nullptr, nullptr), 3);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(ids[2], 3);
  EXPECT_EQ(driver.SelectRowIds(ids, 3, Q("missing"), nullptr, nullptr), -1);
}

TEST_F(QVDBSQLiteTest, BusyDatabaseFailsAfterTheTimeout) {
  DBTestFolder folder;
  const std::string path = folder.File("locked.sqlite");
  QVDBSQLite writer;
  writer.Open(Q(path), false);
  writer.CreateTable(Q("t"));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr), SQLITE_OK);

  writer.SetBusyTimeout(200);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(writer.Execute(Q("INSERT INTO t(_QV_ID) VALUES(?);"), nullptr), QVDBException);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(150));
  EXPECT_LT(waited, std::chrono::seconds(4));

  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  writer.Execute(Q("INSERT INTO t(_QV_ID) VALUES(?);"), nullptr);  // free again
  EXPECT_EQ(writer.QueryInteger(Q("SELECT COUNT(*) FROM t;"), nullptr), 1);
}

// A stream whose every write fails, as a full disk would make it.
class FailingStream : public QVStream {
 public:
  FailingStream() : QVStream(0, true, true) {}
  void Write(const void*, int32_t) override { ThrowQVException(5); }
  void Read(void*, int32_t) override {}
  void Seek(uint64_t) override {}
  int64_t GetPosition() override { return 0; }
  void SetLength(uint64_t) override {}
  int64_t GetLength() override { return 0; }
};

TEST_F(QVDBSQLiteTest, AStatementThatThrowsMidwayLeavesNoLockBehind) {
  DBTestFolder folder;
  const std::string path = folder.File("rows.sqlite");
  ASSERT_EQ(
      Testing::RunSQLiteShell(path, "CREATE TABLE T(b BLOB); INSERT INTO T VALUES(x'0102'), (x'0304');"), "");
  QVDBSQLite reader;
  reader.Open(Q(path), false);
  FailingStream stream;
  const QVString select("SELECT b FROM T;");
  SColumnBindings columns(1);
  columns[0].output.emplace(static_cast<QVStream*>(&stream));
  EXPECT_THROW(reader.ExecuteRead(select, columns, nullptr), QVException);

  // Another connection writes at once: the reader holds no lock on the file any more.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "INSERT INTO T VALUES(x'05');", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
  EXPECT_EQ(Testing::RunSQLiteShell(path, "SELECT count(*) FROM T;"), "3\n");

  // The same text runs again from its first row.
  QVData first;
  SColumnBindings one(1);
  one[0].output.emplace(&first);
  reader.ExecuteRead(QVString("SELECT b FROM T LIMIT 1;"), one, nullptr);
  reader.ExecuteRead(select, one, nullptr);
  EXPECT_EQ(first.GetSize(), 1);  // the last row read wins: x'05'
}

TEST_F(QVDBSQLiteTest, UsageOfAMemoryDatabase) {
  double used = 0.0;
  int32_t freePages = -1, pages = -1;
  driver.CreateTable(Q("t"));
  ASSERT_EQ(driver.GetUsage(used, freePages, pages), 1);
  EXPECT_GT(pages, 0);
  EXPECT_EQ(freePages, 0);
  EXPECT_DOUBLE_EQ(used, 1.0);
}

}  // namespace
}  // namespace Quivane
