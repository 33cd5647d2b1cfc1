// Writing and reading 10,000 rows of five values in one transaction through the table and
// row handles, beside two baselines of the SQLite C interface: the same statements the
// driver runs (an insert of the key, then an update of the row; a count, the row ids, then
// one select per row), and the least work that stores and reads the same values (one insert
// of all five values per row; one select scanning the table).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVData.h"
#include "foundation/QVString.h"

namespace {

using namespace Quivane;

constexpr int kRows = 10000;
const uint8_t kBytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvdbbench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    m_path = pattern;
  }
  ~TemporaryFolder() { std::filesystem::remove_all(m_path); }
  std::string File(const char* name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// The file opened, in one transaction that CommitAndClose ends.
sqlite3* OpenInTransaction(const std::string& path, int flags) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
  sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
  return db;
}

void CommitAndClose(sqlite3* db) {
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The table as the driver creates it.
void CreateLayerTable(sqlite3* db) {
  sqlite3_exec(
      db,
      "CREATE TABLE IF NOT EXISTS \"Layer\"(_QV_ID INTEGER PRIMARY KEY AUTOINCREMENT, \"Index\" INTEGER, "
      "\"Scale\" REAL, \"Name\" TEXT, \"Data\" BLOB, \"Stamp\" INTEGER);",
      nullptr, nullptr, nullptr);
}

// Row `i`'s five values bound to the statement's parameters 1 to 5.
void BindRow(sqlite3_stmt* statement, int i, const std::u16string& text) {
  sqlite3_bind_int64(statement, 1, i);
  sqlite3_bind_double(statement, 2, i * 0.5);
  sqlite3_bind_text16(statement, 3, text.data(), static_cast<int>(text.size() * 2), SQLITE_STATIC);
  sqlite3_bind_blob(statement, 4, kBytes, sizeof kBytes, SQLITE_STATIC);
  sqlite3_bind_int64(statement, 5, sqlite3_int64{i} << 33);
}

// The sum of the five values of the statement's current row, each read as its type.
int64_t SumOfRow(sqlite3_stmt* statement) {
  const int index = sqlite3_column_int(statement, 0);
  const double scale = sqlite3_column_double(statement, 1);
  const auto* name = static_cast<const char16_t*>(sqlite3_column_text16(statement, 2));
  QVString nameText(name, sqlite3_column_bytes16(statement, 2) / 2);
  const void* bytes = sqlite3_column_blob(statement, 3);
  QVData data(bytes, sqlite3_column_bytes(statement, 3));
  const int64_t stamp = sqlite3_column_int64(statement, 4);
  return index + nameText.GetLength() + data.GetSize() + stamp + static_cast<int64_t>(scale);
}

void WriteRowsQVDB(const std::string& path) {
  const QVString text(u"brush stroke");
  const QVData data(kBytes, sizeof kBytes);
  const QVString columns[] = {QVString("Index"), QVString("Scale"), QVString("Name"), QVString("Data"),
                              QVString("Stamp")};
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), false);
  QVDBTable table;
  db.CreateTable(table, QVString("Layer"));
  QVDBTableRow row;
  for (int i = 0; i < kRows; ++i) {
    table.InsertRow(row);
    row.Send(columns[0], QVDBVariant(i));
    row.Send(columns[1], QVDBVariant(i * 0.5));
    row.Send(columns[2], QVDBVariant(&text));
    row.Send(columns[3], QVDBVariant(&data));
    row.Send(columns[4], QVDBVariant(int64_t{i} << 33));
    row.ExecuteSend();
  }
  db.Close();
}

void WriteRowsBaseline(const std::string& path) {
  const std::u16string text(u"brush stroke");
  sqlite3* db = OpenInTransaction(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  CreateLayerTable(db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO \"Layer\"(_QV_ID) VALUES(?);", -1, &insert, nullptr);
  sqlite3_prepare_v2(
      db,
      "UPDATE \"Layer\" SET \"Index\" = ?, \"Scale\" = ?, \"Name\" = ?, \"Data\" = ?, \"Stamp\" = ? "
      "WHERE ROWID = ?;",
      -1, &update, nullptr);
  for (int i = 0; i < kRows; ++i) {
    sqlite3_step(insert);
    sqlite3_reset(insert);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    BindRow(update, i, text);
    sqlite3_bind_int64(update, 6, id);
    sqlite3_step(update);
    sqlite3_reset(update);
  }
  sqlite3_finalize(insert);
  sqlite3_finalize(update);
  CommitAndClose(db);
}

void WriteRowsPlain(const std::string& path) {
  const std::u16string text(u"brush stroke");
  sqlite3* db = OpenInTransaction(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
  CreateLayerTable(db);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO \"Layer\"(\"Index\", \"Scale\", \"Name\", \"Data\", \"Stamp\") "
                     "VALUES(?, ?, ?, ?, ?);",
                     -1, &insert, nullptr);
  for (int i = 0; i < kRows; ++i) {
    BindRow(insert, i, text);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  CommitAndClose(db);
}

int64_t ReadRowsQVDB(const std::string& path) {
  const QVString columns[] = {QVString("Index"), QVString("Scale"), QVString("Name"), QVString("Data"),
                              QVString("Stamp")};
  QVDB db;
  db.Open(QVDB::kSQLiteDriverTag, QVString(path.c_str()), true);
  QVDBTable table;
  db.CreateTable(table, QVString("Layer"));
  QVDBTableRow row;
  int64_t sum = 0;
  for (bool more = table.GetFirstRow(row); more; more = table.GetNextRow(row)) {
    int index = 0;
    double scale = 0.0;
    QVString name;
    QVData data;
    int64_t stamp = 0;
    row.Recv(columns[0], QVDBRecvVariant(&index));
    row.Recv(columns[1], QVDBRecvVariant(&scale));
    row.Recv(columns[2], QVDBRecvVariant(&name));
    row.Recv(columns[3], QVDBRecvVariant(&data));
    row.Recv(columns[4], QVDBRecvVariant(&stamp));
    row.ExecuteRecv();
    sum += index + name.GetLength() + data.GetSize() + stamp + static_cast<int64_t>(scale);
  }
  return sum;
}

int64_t ReadRowsBaseline(const std::string& path) {
  sqlite3* db = OpenInTransaction(path, SQLITE_OPEN_READONLY);
  sqlite3_stmt* count = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM \"Layer\";", -1, &count, nullptr);
  sqlite3_step(count);
  const int rows = sqlite3_column_int(count, 0);
  sqlite3_finalize(count);
  std::vector<int> ids;
  ids.reserve(static_cast<size_t>(rows));
  sqlite3_stmt* select = nullptr;
  const std::string selectIds = "SELECT \"Layer\".ROWID FROM \"Layer\" LIMIT " + std::to_string(rows) + ";";
  sqlite3_prepare_v2(db, selectIds.c_str(), -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW) ids.push_back(sqlite3_column_int(select, 0));
  sqlite3_finalize(select);
  sqlite3_stmt* read = nullptr;
  sqlite3_prepare_v2(
      db,
      "SELECT \"Index\", \"Scale\", \"Name\", \"Data\", \"Stamp\" FROM \"Layer\" WHERE ROWID = ? "
      "LIMIT 1;",
      -1, &read, nullptr);
  int64_t sum = 0;
  for (int id : ids) {
    sqlite3_bind_int64(read, 1, id);
    if (sqlite3_step(read) == SQLITE_ROW) sum += SumOfRow(read);
    sqlite3_reset(read);
  }
  sqlite3_finalize(read);
  CommitAndClose(db);
  return sum;
}

int64_t ReadRowsPlain(const std::string& path) {
  sqlite3* db = OpenInTransaction(path, SQLITE_OPEN_READONLY);
  sqlite3_stmt* scan = nullptr;
  sqlite3_prepare_v2(db, "SELECT \"Index\", \"Scale\", \"Name\", \"Data\", \"Stamp\" FROM \"Layer\";", -1,
                     &scan, nullptr);
  int64_t sum = 0;
  while (sqlite3_step(scan) == SQLITE_ROW) sum += SumOfRow(scan);
  sqlite3_finalize(scan);
  CommitAndClose(db);
  return sum;
}

// One writer per iteration, each into a new file.
template <void (*Write)(const std::string&)>
void DBInsert(benchmark::State& state) {
  TemporaryFolder folder;
  int run = 0;
  for (auto _ : state) Write(folder.File(std::to_string(run++).c_str()));
  state.SetItemsProcessed(state.iterations() * kRows);
}

// One reader per iteration over the same file; every reader must arrive at the same sum.
template <int64_t (*Read)(const std::string&)>
void DBRead(benchmark::State& state) {
  TemporaryFolder folder;
  const std::string path = folder.File("rows.sqlite");
  WriteRowsBaseline(path);
  const int64_t expected = ReadRowsPlain(path);
  for (auto _ : state) {
    const int64_t sum = Read(path);
    if (sum != expected) state.SkipWithError("a reader read other values");
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

}  // namespace

// The driver is measured in two groups, once beside each baseline, so that both ratios print.
BENCHMARK(DBInsert<WriteRowsQVDB>)->Name("DBInsert10k/QVDB")->Unit(benchmark::kMillisecond);
BENCHMARK(DBInsert<WriteRowsBaseline>)->Name("DBInsert10k/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(DBInsert<WriteRowsQVDB>)->Name("DBInsert10kOneInsert/QVDB")->Unit(benchmark::kMillisecond);
BENCHMARK(DBInsert<WriteRowsPlain>)->Name("DBInsert10kOneInsert/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(DBRead<ReadRowsQVDB>)->Name("DBRead10k/QVDB")->Unit(benchmark::kMillisecond);
BENCHMARK(DBRead<ReadRowsBaseline>)->Name("DBRead10k/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(DBRead<ReadRowsQVDB>)->Name("DBRead10kOneScan/QVDB")->Unit(benchmark::kMillisecond);
BENCHMARK(DBRead<ReadRowsPlain>)->Name("DBRead10kOneScan/Baseline")->Unit(benchmark::kMillisecond);
