#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBException.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;
using Testing::RunSQLiteShell;

QVString Q(const char* ascii) { return QVString(ascii); }

class QVDBTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("doc.sqlite");
    db.Open(QVDB::kSQLiteDriverTag, Q(path.c_str()), false);
  }

  // Inserts rows whose "Value" column holds the given numbers; returns their ids.
  std::vector<int32_t> InsertValues(QVDBTable& table, const std::vector<int>& values) {
    std::vector<int32_t> ids;
    for (int value : values) {
      QVDBTableRow row;
      EXPECT_TRUE(table.InsertRow(row));
      row.Send(Q("Value"), QVDBVariant(value));
      EXPECT_TRUE(row.ExecuteSend());
      ids.push_back(row.GetRowId());
    }
    return ids;
  }

  DBTestFolder folder;
  std::string path;
  QVDB db;
};

TEST_F(QVDBTableTest, FirstWriteAddsColumnsTypedByTheirValues) {
  QVDBTable table;
  db.CreateTable(table, Q("Canvas"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  const QVString text(u"Ink \u00e9\u4e00");
  const uint8_t bytes[] = {0, 1, 0xFE, 0xFF};
  row.Send(Q("Width"), QVDBVariant(-1200));
  row.Send(Q("Scale"), QVDBVariant(0.25));
  row.Send(Q("Name"), QVDBVariant(&text));
  row.Send(Q("Pixels"), QVDBVariant(bytes, 4u));
  row.Send(Q("Flags"), QVDBVariant(uint64_t{18446744073709551615u}));
  ASSERT_TRUE(row.ExecuteSend());
  for (const char* column : {"Width", "Scale", "Name", "Pixels", "Flags"}) {
    EXPECT_EQ(row.GetRecvResult(Q(column)), 1) << column;
  }
  ASSERT_EQ(db.Close(), 1);

  EXPECT_EQ(RunSQLiteShell(path, "SELECT name, type, pk FROM pragma_table_info('Canvas');"),
            "_QV_ID|INTEGER|1\nWidth|INTEGER|0\nScale|REAL|0\nName|TEXT|0\nPixels|BLOB|0\nFlags|INTEGER|0\n");
  EXPECT_EQ(RunSQLiteShell(path, "SELECT _QV_ID, Width, Scale, Name, hex(Pixels), Flags FROM Canvas;"),
            "1|-1200|0.25|Ink \xC3\xA9\xE4\xB8\x80|0001FEFF|-1\n");
  EXPECT_NE(RunSQLiteShell(path, "SELECT sql FROM sqlite_master WHERE name = 'Canvas';")
                .find("_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT"),
            std::string::npos);
}

TEST_F(QVDBTableTest, WritingAgainLeavesTheSchemaAlone) {
  QVDBTable table;
  db.CreateTable(table, Q("Layer"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  row.Send(Q("Opacity"), QVDBVariant(7));
  ASSERT_TRUE(row.ExecuteSend());
  row.ClearRequests();
  const QVString text(u"not a number");
  row.Send(Q("Opacity"), QVDBVariant(&text));
  ASSERT_TRUE(row.ExecuteSend());
  ASSERT_EQ(db.Close(), 1);
  EXPECT_EQ(RunSQLiteShell(path, "SELECT name, type FROM pragma_table_info('Layer');"),
            "_QV_ID|INTEGER\nOpacity|INTEGER\n");
  EXPECT_EQ(RunSQLiteShell(path, "SELECT Opacity FROM Layer;"), "not a number\n");
}

// An index waits until the table has the column, and is made again for a table dropped and
// created anew on the same connection.
TEST_F(QVDBTableTest, AnIndexWaitsForItsColumnAndComesBackWithARecreatedTable) {
  {
    QVDBTable table;
    table.Bind(db, Q("T"));
    table.EnsureIndex(Q("Value"));
    InsertValues(table, {4, 5});
    table.EnsureIndex(Q("Value"));
  }
  db.DropTable(Q("T"));
  QVDBTable table;
  table.Bind(db, Q("T"));
  InsertValues(table, {6});
  table.EnsureIndex(Q("Value"));
  table.EnsureIndex(Q("Value"));
  ASSERT_EQ(db.Close(), 1);
  EXPECT_EQ(RunSQLiteShell(path, "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'index';"),
            "_QV_INDEX_T_Value|T|CREATE INDEX \"_QV_INDEX_T_Value\" ON \"T\"(\"Value\")\n");
  EXPECT_EQ(RunSQLiteShell(path, "SELECT Value FROM T;"), "6\n");
}

TEST_F(QVDBTableTest, ValuesRoundTripThroughReceive) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  // An inner zero unit stays part of the text.
  const QVString withZero(std::u16string_view(u"a\0b\u00e9", 4));
  QVData data(reinterpret_cast<const uint8_t*>("\x01\x02\x03"), 3);
  row.Send(Q("I"), QVDBVariant(uint64_t{18446744073709551615u}));
  row.Send(Q("D"), QVDBVariant(-2.9));
  row.Send(Q("S"), QVDBVariant(&withZero));
  row.Send(Q("B"), QVDBVariant(&data));
  row.Send(Q("E"), QVDBVariant(&data));
  ASSERT_TRUE(row.ExecuteSend());
  row.ClearRequests();
  QVData empty;
  row.Send(Q("E"), QVDBVariant(&empty));
  ASSERT_TRUE(row.ExecuteSend());

  QVDBTableRow again;
  table.GetRow(again, row.GetRowId());
  uint64_t big = 0;
  int truncated = 0;
  QVString readText;
  QVData readData;
  QVData readEmpty(reinterpret_cast<const uint8_t*>("x"), 1);
  again.Recv(Q("I"), QVDBRecvVariant(&big));
  again.Recv(Q("D"), QVDBRecvVariant(&truncated));
  again.Recv(Q("S"), QVDBRecvVariant(&readText));
  again.Recv(Q("B"), QVDBRecvVariant(&readData));
  again.Recv(Q("E"), QVDBRecvVariant(&readEmpty));
  ASSERT_TRUE(again.ExecuteRecv());
  EXPECT_EQ(big, 18446744073709551615u);
  EXPECT_EQ(truncated, -2);
  EXPECT_EQ(readText.GetLength(), 4);
  EXPECT_TRUE(readText == withZero);
  EXPECT_TRUE(MemoryEqual(readData.GetBuffer(), readData.GetSize(), data.GetBuffer(), data.GetSize()));
  EXPECT_EQ(readEmpty.GetSize(), 0);  // an empty BLOB, not NULL
}

TEST_F(QVDBTableTest, UnknownAndNullColumnsReportTheirResultsAndLeaveTargetsAlone) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  row.Send(Q("Present"), QVDBVariant(5));
  row.Send(Q("Empty"), QVDBVariant());
  ASSERT_TRUE(row.ExecuteSend());

  QVDBTableRow reader;
  table.GetRow(reader, row.GetRowId());
  int present = 0, missing = 77, null = 88;
  reader.Recv(Q("Missing"), QVDBRecvVariant(&missing));
  reader.Recv(Q("Empty"), QVDBRecvVariant(&null));
  reader.Recv(Q("Present"), QVDBRecvVariant(&present));
  EXPECT_FALSE(reader.ExecuteRecv());
  EXPECT_EQ(reader.GetRecvResult(Q("Missing")), -10);
  EXPECT_EQ(reader.GetRecvResult(Q("Empty")), -11);
  EXPECT_EQ(reader.GetRecvResult(Q("Present")), 1);
  EXPECT_EQ(reader.GetRecvResult(Q("NeverQueued")), 0);
  EXPECT_EQ(missing, 77);
  EXPECT_EQ(null, 88);
  EXPECT_EQ(present, 5);
}

TEST_F(QVDBTableTest, ColumnAddedByAnotherConnectionAfterBindingIsUnknown) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  ASSERT_EQ(db.Close(), 1);
  // Write-ahead logging lets the other connection change the schema while this handle
  // reads; binding without creating takes no write lock.
  ASSERT_EQ(RunSQLiteShell(path, "PRAGMA journal_mode=WAL;"), "wal\n");

  QVDB reopened;
  reopened.Open(QVDB::kSQLiteDriverTag, Q(path.c_str()), false);
  QVDBTable bound;
  reopened.OpenJoinedTable(bound, Q("T"), {});
  QVDBTableRow reader;
  ASSERT_TRUE(bound.FindRow(reader));
  EXPECT_EQ(RunSQLiteShell(path, "ALTER TABLE T ADD COLUMN Late INTEGER; UPDATE T SET Late = 9;"), "");

  int late = 3;
  reader.Recv(Q("Late"), QVDBRecvVariant(&late));
  EXPECT_FALSE(reader.ExecuteRecv());
  EXPECT_EQ(reader.GetRecvResult(Q("Late")), -10);
  EXPECT_EQ(late, 3);
}

TEST_F(QVDBTableTest, MixedBatchIsRefusedWhicheverKindComesLast) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  int target = 0;
  for (bool readFirst : {true, false}) {
    row.ClearRequests();
    if (readFirst) {
      row.Recv(Q("A"), QVDBRecvVariant(&target));
      row.Send(Q("A"), QVDBVariant(1));
    } else {
      row.Send(Q("A"), QVDBVariant(1));
      row.Recv(Q("A"), QVDBRecvVariant(&target));
    }
    EXPECT_THROW(row.ExecuteSend(), QVDBException) << readFirst;
    EXPECT_THROW(row.ExecuteRecv(), QVDBException) << readFirst;
  }
  ASSERT_EQ(db.Close(), 1);
  EXPECT_EQ(RunSQLiteShell(path, "SELECT count(*) FROM pragma_table_info('T');"), "1\n");  // no column added
}

TEST_F(QVDBTableTest, InsertThroughConditionedOrJoinedHandleAddsNothing) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  InsertValues(table, {1});
  QVDBTableRow row;
  table.AddCondition(QVDBConditional(Q("Value"), QVDBConditional::kEqual, QVDBVariant(1)));
  EXPECT_FALSE(table.InsertRow(row));
  EXPECT_FALSE(row.IsValid());
  table.ClearConditions();
  EXPECT_EQ(table.Count(), 1);

  QVDBTable other;
  db.CreateTable(other, Q("U"));
  QVDBTable joined;
  db.OpenJoinedTable(joined, Q("T"),
                     {std::make_shared<const QVDBConditional>(QVDBConditional::JoinFromRowId(
                         Q("T"), QVDBConditional::kEqual, Q("U"), Q("_QV_ID")))});
  EXPECT_FALSE(joined.InsertRow(row));
  EXPECT_EQ(table.Count(), 1);
}

TEST_F(QVDBTableTest, EnumerationWorksOnTheIdsTakenAtItsStart) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  const std::vector<int32_t> ids = InsertValues(table, {10, 20, 30});
  QVDBTableRow row;
  ASSERT_TRUE(table.GetFirstRow(row));
  EXPECT_EQ(row.GetRowId(), ids[0]);
  EXPECT_EQ(table.GetRemainingRowCount(), 2);
  EXPECT_THROW(table.GetFirstRow(row), QVDBException);

  EXPECT_TRUE(table.DeleteRow(ids[1]));  // deleting does not disturb the running enumeration
  ASSERT_TRUE(table.GetNextRow(row));
  EXPECT_EQ(row.GetRowId(), ids[1]);
  ASSERT_TRUE(table.GetNextRow(row));
  EXPECT_EQ(row.GetRowId(), ids[2]);
  EXPECT_EQ(table.GetRemainingRowCount(), 0);
  EXPECT_FALSE(table.GetNextRow(row));
  EXPECT_FALSE(table.GetNextRow(row));

  table.EndRowEnumeration();
  EXPECT_THROW(table.GetNextRow(row), QVDBException);
  std::vector<int32_t> left;
  ASSERT_TRUE(table.GetFirstRow(row));
  do {
    left.push_back(row.GetRowId());
  } while (table.GetNextRow(row));
  EXPECT_EQ(left, (std::vector<int32_t>{ids[0], ids[2]}));
}

TEST_F(QVDBTableTest, EmptyTableHasNothingToFindOrEnumerate) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow row;
  std::vector<int32_t> ids{99};
  EXPECT_FALSE(table.FindRow(row));
  EXPECT_FALSE(table.GetFirstRow(row));
  EXPECT_THROW(table.GetNextRow(row), QVDBException);  // no enumeration was started
  table.GetRowIds(ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(table.GetRemainingRowCount(), 0);
  EXPECT_EQ(table.Count(), 0);
}

TEST_F(QVDBTableTest, ConditionsSelectFindAndDelete) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  const std::vector<int32_t> ids = InsertValues(table, {1, 2, 2, 3, 4});

  QVDBTableRow row;
  table.SetCondition(QVDBConditional(Q("Value"), QVDBConditional::kEqual, QVDBVariant(3)));
  ASSERT_TRUE(table.FindRow(row));
  EXPECT_EQ(row.GetRowId(), ids[3]);

  table.SetCondition(QVDBConditional(Q("Value"), QVDBConditional::kEqual, QVDBVariant(2)));
  std::vector<int32_t> twos;
  table.GetRowIds(twos);
  EXPECT_EQ(twos, (std::vector<int32_t>{ids[1], ids[2]}));
  EXPECT_TRUE(table.DeleteRows());
  table.ClearConditions();
  EXPECT_EQ(table.Count(), 3);

  // A row outside the condition is kept by DeleteRow.
  table.SetCondition(QVDBConditional(Q("Value"), QVDBConditional::kGreater, QVDBVariant(3)));
  EXPECT_TRUE(table.DeleteRow(ids[0]));
  table.ClearConditions();
  EXPECT_EQ(table.Count(), 3);

  table.DeleteRowsByIds({ids[0], ids[4]});
  std::vector<int32_t> left;
  table.GetRowIds(left);
  EXPECT_EQ(left, (std::vector<int32_t>{ids[3]}));
}

TEST_F(QVDBTableTest, UnboundHandlesThrow) {
  QVDBTable table;
  QVDBTableRow row;
  EXPECT_EQ(row.GetRowId(), INT32_MIN);
  EXPECT_FALSE(row.IsValid());
  EXPECT_THROW(row.Send(Q("A"), QVDBVariant(1)), QVDBException);
  int target = 0;
  EXPECT_THROW(row.Recv(Q("A"), QVDBRecvVariant(&target)), QVDBException);
  EXPECT_THROW(row.GetRecvResult(Q("A")), QVDBException);
  EXPECT_THROW(row.ClearRequests(), QVDBException);
  EXPECT_THROW(table.FindRow(row), QVDBException);
  EXPECT_THROW(table.InsertRow(row), QVDBException);
  EXPECT_THROW(table.GetRow(row, 1), QVDBException);
  EXPECT_THROW(table.GetFirstRow(row), QVDBException);
  EXPECT_EQ(table.GetRemainingRowCount(), 0);

  table.Bind(db, Q("T"));
  EXPECT_TRUE(table.IsBound());
  EXPECT_THROW(table.Bind(db, Q("T")), QVDBException);
  EXPECT_THROW(db.CreateTable(table, Q("Other")), QVDBException);
  EXPECT_FALSE(db.IsTableExist(Q("Other")));
}

TEST_F(QVDBTableTest, StrangeTableAndColumnNamesStayNames) {
  const QVString tableName(u"My \"Table\"; DROP TABLE x");
  const QVString columnName(u"Col'umn \"1\"");
  QVDBTable table;
  db.CreateTable(table, tableName);
  QVDBTableRow row;
  ASSERT_TRUE(table.InsertRow(row));
  row.Send(columnName, QVDBVariant(42));
  ASSERT_TRUE(row.ExecuteSend());
  QVDBTableRow reader;
  table.GetRow(reader, row.GetRowId());
  int value = 0;
  reader.Recv(columnName, QVDBRecvVariant(&value));
  ASSERT_TRUE(reader.ExecuteRecv());
  EXPECT_EQ(value, 42);
  EXPECT_TRUE(db.IsTableExist(tableName));
  EXPECT_FALSE(db.IsTableExist(Q("x' OR '1'='1")));
}

TEST_F(QVDBTableTest, RowsOfOneTableKeepTheirOwnColumnLists) {
  QVDBTable table;
  db.CreateTable(table, Q("T"));
  QVDBTableRow first, second;
  ASSERT_TRUE(table.InsertRow(first));
  ASSERT_TRUE(table.InsertRow(second));
  first.Send(Q("A"), QVDBVariant(1));
  first.Send(Q("B"), QVDBVariant(2));
  ASSERT_TRUE(first.ExecuteSend());
  second.Send(Q("B"), QVDBVariant(20));
  ASSERT_TRUE(second.ExecuteSend());
  second.ClearRequests();
  second.Send(Q("A"), QVDBVariant(10));
  second.Send(Q("B"), QVDBVariant(30));
  ASSERT_TRUE(second.ExecuteSend());
  first.ClearRequests();
  first.Send(Q("B"), QVDBVariant(3));
  ASSERT_TRUE(first.ExecuteSend());

  struct Case {
    int32_t row;
    std::vector<const char*> columns;
    std::vector<int> expected;
  };
  const Case cases[] = {{first.GetRowId(), {"A", "B"}, {1, 3}},
                        {second.GetRowId(), {"B", "A"}, {30, 10}},
                        {second.GetRowId(), {"A"}, {10}},
                        {first.GetRowId(), {"B"}, {3}}};
  for (const Case& c : cases) {
    QVDBTableRow reader;
    table.GetRow(reader, c.row);
    std::vector<int> values(c.columns.size(), -1);
    for (size_t i = 0; i < c.columns.size(); ++i) reader.Recv(Q(c.columns[i]), QVDBRecvVariant(&values[i]));
    ASSERT_TRUE(reader.ExecuteRecv());
    EXPECT_EQ(values, c.expected) << c.row << c.columns[0];
  }
  ASSERT_EQ(db.Close(), 1);
  EXPECT_EQ(RunSQLiteShell(path, "SELECT A, B FROM T ORDER BY _QV_ID;"), "1|3\n10|30\n");
}

TEST_F(QVDBTableTest, JoinedTableSelectsRowsWithAPartner) {
  QVDBTable owners;
  db.CreateTable(owners, Q("Owner"));
  const std::vector<int32_t> ownerIds = InsertValues(owners, {100, 200});
  QVDBTable items;
  db.CreateTable(items, Q("Item"));
  const std::vector<int32_t> itemIds = InsertValues(items, {1, 2, 3});
  const int32_t ownerOf[] = {ownerIds[1], 999, ownerIds[0]};  // the second item has no owner
  for (size_t i = 0; i < 3; ++i) {
    QVDBTableRow row;
    items.GetRow(row, itemIds[i]);
    row.Send(Q("OwnerId"), QVDBVariant(ownerOf[i]));
    ASSERT_TRUE(row.ExecuteSend());
  }

  QVDBTable joined;
  db.OpenJoinedTable(joined, Q("Item"),
                     {std::make_shared<const QVDBConditional>(QVDBConditional::JoinToRowId(
                         Q("Item"), Q("OwnerId"), QVDBConditional::kEqual, Q("Owner")))});
  EXPECT_EQ(joined.Count(), 2);
  std::vector<int32_t> ids;
  joined.GetRowIds(ids);
  EXPECT_EQ(ids, (std::vector<int32_t>{itemIds[0], itemIds[2]}));
  QVDBTableRow row;
  joined.GetRow(row, itemIds[2]);
  int value = 0;
  row.Recv(Q("Value"), QVDBRecvVariant(&value));
  ASSERT_TRUE(row.ExecuteRecv());
  EXPECT_EQ(value, 3);
}

}  // namespace
}  // namespace Quivane
