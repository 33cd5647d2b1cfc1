// Row reads deliver every kind of cell exactly as a plain SELECT of the cell does, whether
// the cell is read whole in the row's select or left out of it and read on its own (a TEXT
// cell read as bytes, a BLOB over 1 MiB).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/tests/DBTestFolder.h"
#include "foundation/QVData.h"

namespace Quivane {
namespace {

using Testing::DBTestFolder;

QVString Q(const char* ascii) { return QVString(ascii); }

// Each column of the one row of "Cells", with the SQL that stores it.
struct SCell {
  const char* column;
  const char* value;
};

const SCell kCells[] = {
    {"Absent", "NULL"},
    {"Count", "-42"},
    {"Ratio", "2.5"},
    {"Word", "'brush'"},
    {"Accent", "'Ink \xC3\xA9\xE4\xB8\x80'"},
    {"Bytes", "X'0001FEFF'"},
    {"Empty", "X''"},
    {"Whole", "randomblob(1048576)"},
    {"Above", "randomblob(1048577)"},
    {"Twice", "randomblob(2097155)"},
    {"LongText", "hex(randomblob(600000))"},
};

enum EOutput { kData, kBuffer, kText, kInteger, kReal };
const EOutput kOutputs[] = {kData, kBuffer, kText, kInteger, kReal};

// What one read delivered; outputs start from these values, which a NULL cell leaves.
struct SDelivered {
  int32_t result = kBindingNotDone;
  std::string bytes = "stale";
  std::u16string text = u"stale";
  int64_t integer = -7;
  double real = -7.5;

  bool operator==(const SDelivered&) const = default;
};

constexpr uint32_t kBufferCapacity = 4 << 20;

class QVDBRowReadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("cells.sqlite");
    std::string create = "CREATE TABLE Cells(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string insert = "INSERT INTO Cells VALUES(1";
    for (const SCell& cell : kCells) {
      create += std::string(", ") + cell.column;
      insert += std::string(", ") + cell.value;
    }
    ASSERT_EQ(RunSQL(create + ");" + insert + ");"), SQLITE_OK);
    db.Open(QVDB::kSQLiteDriverTag, Q(path.c_str()), false);
    db.CreateTable(table, Q("Cells"));
  }

  int RunSQL(const std::string& sql) {
    sqlite3* connection = nullptr;
    int rc = sqlite3_open(path.c_str(), &connection);
    if (rc == SQLITE_OK) rc = sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(connection);
    return rc;
  }

  // The cell as a plain SELECT of it delivers it into an output of that kind.
  SDelivered Expected(const char* column, EOutput output) {
    SDelivered expected;
    sqlite3* connection = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_open_v2(path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr);
    const std::string sql = std::string("SELECT ") + column + " FROM Cells WHERE ROWID = 1;";
    EXPECT_EQ(sqlite3_prepare_v2(connection, sql.c_str(), -1, &select, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_step(select), SQLITE_ROW);
    expected.result = sqlite3_column_type(select, 0) == SQLITE_NULL ? kBindingNullValue : kBindingDone;
    if (expected.result == kBindingDone) {
      if (output == kData || output == kBuffer) {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(select, 0));
        expected.bytes.assign(bytes != nullptr ? bytes : "",
                              static_cast<size_t>(sqlite3_column_bytes(select, 0)));
      } else if (output == kText) {
        const auto* units = static_cast<const char16_t*>(sqlite3_column_text16(select, 0));
        expected.text.assign(units, static_cast<size_t>(sqlite3_column_bytes16(select, 0)) / 2);
      } else if (output == kInteger) {
        expected.integer = sqlite3_column_int64(select, 0);
      } else {
        expected.real = sqlite3_column_double(select, 0);
      }
    }
    sqlite3_finalize(select);
    sqlite3_close(connection);
    return expected;
  }

  // Outputs for one request; the buffer output starts from an empty buffer.
  struct SOutputs {
    SDelivered delivered;
    QVData data{reinterpret_cast<const uint8_t*>("stale"), 5};
    std::vector<char> buffer;
    QVString text{u"stale"};

    QVDBRecvVariant Bind(EOutput output) {
      switch (output) {
        case kData:
          return QVDBRecvVariant(&data);
        case kBuffer:
          buffer.assign(kBufferCapacity, 0);
          return QVDBRecvVariant(buffer.data(), kBufferCapacity);
        case kText:
          return QVDBRecvVariant(&text);
        case kInteger:
          return QVDBRecvVariant(&delivered.integer);
        default:
          return QVDBRecvVariant(&delivered.real);
      }
    }

    SDelivered Collect(EOutput output, const QVDBTableRow& row, const char* column) {
      delivered.result = row.GetRecvResult(Q(column));
      if (output == kData) {
        delivered.bytes.assign(reinterpret_cast<const char*>(data.GetBuffer()),
                               static_cast<size_t>(data.GetSize()));
      } else if (output == kBuffer && delivered.result == kBindingDone) {
        // The count received stays inside the request's copy of the binding: compare the
        // bytes a plain select gives.
        delivered.bytes.assign(buffer.data(), static_cast<size_t>(expectedBufferCount));
      } else if (output == kText) {
        delivered.text = text.ToU16String();
      }
      return delivered;
    }

    int32_t expectedBufferCount = 0;
  };

  DBTestFolder folder;
  std::string path;
  QVDB db;
  QVDBTable table;
};

TEST_F(QVDBRowReadTest, EachCellKindIntoEachOutputMatchesAPlainSelect) {
  for (const SCell& cell : kCells) {
    for (EOutput output : kOutputs) {
      const SDelivered expected = Expected(cell.column, output);
      SOutputs outputs;
      outputs.expectedBufferCount = static_cast<int32_t>(expected.bytes.size());
      QVDBTableRow row;
      table.GetRow(row, 1);
      row.Recv(Q(cell.column), outputs.Bind(output));
      EXPECT_EQ(row.ExecuteRecv(), expected.result == kBindingDone) << cell.column << " into " << output;
      EXPECT_TRUE(outputs.Collect(output, row, cell.column) == expected) << cell.column << " into " << output;
    }
  }
}

TEST_F(QVDBRowReadTest, OneBatchOfEveryCellDeliversEachAsAPlainSelect) {
  // Whole, withheld-then-selected and withheld-then-streamed cells side by side, each
  // column read as bytes and as text in the same batch.
  std::vector<SOutputs> asBytes(std::size(kCells));
  std::vector<SOutputs> asText(std::size(kCells));
  QVDBTableRow row;
  table.GetRow(row, 1);
  for (size_t i = 0; i < std::size(kCells); ++i) {
    row.Recv(Q(kCells[i].column), asBytes[i].Bind(kData));
    row.Recv(Q(kCells[i].column), asText[i].Bind(kText));
  }
  EXPECT_FALSE(row.ExecuteRecv());  // the NULL cell is not delivered
  for (size_t i = 0; i < std::size(kCells); ++i) {
    const char* column = kCells[i].column;
    EXPECT_TRUE(asBytes[i].Collect(kData, row, column) == Expected(column, kData)) << column;
    SDelivered text = asText[i].Collect(kText, row, column);
    EXPECT_TRUE(text == Expected(column, kText)) << column;
  }
}

TEST_F(QVDBRowReadTest, UnknownColumnsAndMissingRowsReportTheirResults) {
  const struct {
    int32_t rowId;
    const char* column;
    int32_t result;
  } kCases[] = {
      {1, "Missing", kBindingUnknownColumn}, {2, "Above", kBindingNotDone}, {2, "Word", kBindingNotDone},
      {1, "Absent", kBindingNullValue},      {1, "Above", kBindingDone},
  };
  for (const auto& test : kCases) {
    QVData data;
    QVDBTableRow row;
    table.GetRow(row, test.rowId);
    row.Recv(Q(test.column), QVDBRecvVariant(&data));
    EXPECT_EQ(row.ExecuteRecv(), test.result == kBindingDone) << test.column;
    EXPECT_EQ(row.GetRecvResult(Q(test.column)), test.result) << test.rowId << " " << test.column;
  }
}

TEST_F(QVDBRowReadTest, RebindingAHandleDropsItsQueueAndReadsTheNewRow) {
  QVDBTable numbers;
  db.CreateTable(numbers, Q("Numbers"));
  std::vector<int32_t> ids;
  for (int value : {10, 20, 30}) {
    QVDBTableRow row;
    ASSERT_TRUE(numbers.InsertRow(row));
    row.Send(Q("Value"), QVDBVariant(value));
    ASSERT_TRUE(row.ExecuteSend());
    ids.push_back(row.GetRowId());
  }

  QVDBTableRow row;
  int value = 0;
  numbers.GetRow(row, ids[0]);
  row.Recv(Q("Value"), QVDBRecvVariant(&value));
  numbers.GetRow(row, ids[1]);
  EXPECT_FALSE(row.ExecuteRecv());  // the request queued for the first row went with it
  EXPECT_EQ(row.GetRecvResult(Q("Value")), kBindingNotDone);
  EXPECT_EQ(value, 0);

  std::vector<int> seen;
  for (bool more = numbers.GetFirstRow(row); more; more = numbers.GetNextRow(row)) {
    row.Recv(Q("Value"), QVDBRecvVariant(&value));
    ASSERT_TRUE(row.ExecuteRecv());
    seen.push_back(value);
  }
  EXPECT_EQ(seen, (std::vector<int>{10, 20, 30}));

  // The same handle moves to another table: its statement follows.
  table.GetRow(row, 1);
  int64_t count = 0;
  row.Recv(Q("Count"), QVDBRecvVariant(&count));
  ASSERT_TRUE(row.ExecuteRecv());
  EXPECT_EQ(count, -42);
}

}  // namespace
}  // namespace Quivane
