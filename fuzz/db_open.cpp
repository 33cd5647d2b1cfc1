// Opens the input bytes as a database file through the database handle and reads every
// column of every row of every table through the table and row handles. A damaged or
// foreign file must end in the layer's own exceptions, never in a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "db/QVDB.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBSQLite.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVData.h"
#include "foundation/QVException.h"

using namespace Quivane;

namespace {

// The input written to a fresh temporary file, removed again afterwards.
class InputFile {
 public:
  InputFile(const uint8_t* data, size_t size) {
    m_path = (std::filesystem::temp_directory_path() / "qv-db-open-XXXXXX").string();
    const int fd = mkstemp(m_path.data());
    if (fd < 0) std::abort();
    size_t written = 0;
    while (written < size) {
      const ssize_t n = write(fd, data + written, size - written);
      if (n <= 0) std::abort();
      written += static_cast<size_t>(n);
    }
    close(fd);
  }
  ~InputFile() {
    std::filesystem::remove(m_path);
    std::filesystem::remove(m_path + "-journal");
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

std::vector<QVString> ReadTableNames(QVDB& db) {
  std::vector<QVString> names;
  QVDBTable master;
  db.OpenJoinedTable(master, QVString("sqlite_master"), {});
  QVDBTableRow row;
  for (bool more = master.GetFirstRow(row); more; more = master.GetNextRow(row)) {
    QVString type, name;
    row.Recv(QVString("type"), QVDBRecvVariant(&type));
    row.Recv(QVString("name"), QVDBRecvVariant(&name));
    if (row.ExecuteRecv() && type == QVString("table") && IsPlainIdentifier(name)) names.push_back(name);
  }
  return names;
}

void ReadEveryCell(QVDB& db, QVDBSQLite& schema, const QVString& tableName) {
  std::vector<SColumnInfo> columns;
  schema.GetColumns(columns, tableName, nullptr);
  QVDBTable table;
  db.OpenJoinedTable(table, tableName, {});
  QVDBTableRow row;
  for (bool more = table.GetFirstRow(row); more; more = table.GetNextRow(row)) {
    for (const SColumnInfo& column : columns) {
      QVString text;
      int64_t integer = 0;
      double real = 0.0;
      QVData bytes;
      for (int pass = 0; pass < 4; ++pass) {
        row.ClearRequests();
        switch (pass) {
          case 0:
            row.Recv(*column.name, QVDBRecvVariant(&text));
            break;
          case 1:
            row.Recv(*column.name, QVDBRecvVariant(&integer));
            break;
          case 2:
            row.Recv(*column.name, QVDBRecvVariant(&real));
            break;
          default:
            row.Recv(*column.name, QVDBRecvVariant(&bytes));
            break;
        }
        row.ExecuteRecv();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputFile input(data, size);
  const QVString path(input.Path().c_str());
  try {
    QVDBSQLite schema;
    schema.Open(path, true);
    QVDB db;
    db.Open(QVDB::kSQLiteDriverTag, path, true);
    for (const QVString& name : ReadTableNames(db)) {
      try {
        ReadEveryCell(db, schema, name);
      } catch (const QVException&) {
        // a damaged table; the others are still read
      }
    }
  } catch (const QVException&) {
  }
  return 0;
}
