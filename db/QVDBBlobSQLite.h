#pragma once

#include "db/QVDBBlobSource.h"

struct sqlite3;
struct sqlite3_blob;

namespace Quivane {

// A blob stream over SQLite's incremental blob I/O on a connection it does not own. The
// stream must be closed before its connection.
class QVDBBlobSQLite : public QVDBBlobSource {
 public:
  explicit QVDBBlobSQLite(sqlite3* connection);
  ~QVDBBlobSQLite() override;

  QVDBBlobSQLite(const QVDBBlobSQLite&) = delete;
  QVDBBlobSQLite& operator=(const QVDBBlobSQLite&) = delete;

  // Throws QVDBException when the table, column or row is missing or the cell holds
  // neither a BLOB nor a TEXT.
  void Open(const QVString& table, const QVString& column, int64_t rowId, bool readOnly) override;
  void Close() override;
  // Writes stop at the end of the blob; reads return what is left before it.
  int32_t Write(const void* bytes, int32_t length) override;
  int32_t Read(void* bytes, int32_t length) override;
  void SetPosition(int32_t offset) override { m_position = offset; }
  int32_t GetPosition() const override { return m_position; }
  void Flush() override {}
  int32_t GetSize() const override;

 private:
  sqlite3* m_connection;
  sqlite3_blob* m_blob = nullptr;
  int32_t m_position = 0;
};

}  // namespace Quivane
