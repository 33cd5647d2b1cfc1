#include "db/QVDBBlobSQLite.h"

#include <sqlite3.h>

#include "db/QVDBException.h"
#include "db/QVDBSQLite.h"

namespace Quivane {

QVDBBlobSQLite::QVDBBlobSQLite(sqlite3* connection) : m_connection(connection) {}

QVDBBlobSQLite::~QVDBBlobSQLite() { Close(); }

void QVDBBlobSQLite::Open(const QVString& table, const QVString& column, int64_t rowId, bool readOnly) {
  Close();
  const std::string tableName = ToUTF8Text(table);
  const std::string columnName = ToUTF8Text(column);
  if (m_connection == nullptr ||
      sqlite3_blob_open(m_connection, "main", tableName.c_str(), columnName.c_str(), rowId, readOnly ? 0 : 1,
                        &m_blob) != SQLITE_OK) {
    // SQLite may hand back a handle even on failure; it must not be used.
    sqlite3_blob_close(m_blob);
    m_blob = nullptr;
    throw QVDBException();
  }
}

void QVDBBlobSQLite::Close() {
  if (m_blob != nullptr) {
    sqlite3_blob_close(m_blob);
    m_blob = nullptr;
  }
}

int32_t QVDBBlobSQLite::GetSize() const { return m_blob != nullptr ? sqlite3_blob_bytes(m_blob) : 0; }

int32_t QVDBBlobSQLite::Write(const void* bytes, int32_t length) {
  if (m_blob == nullptr) throw QVDBException();
  if (length <= 0 || m_position < 0) return 0;
  const int32_t size = GetSize();
  if (m_position >= size) return 0;
  if (length > size - m_position) length = size - m_position;
  if (sqlite3_blob_write(m_blob, bytes, length, m_position) != SQLITE_OK) return 0;
  m_position += length;
  return length;
}

int32_t QVDBBlobSQLite::Read(void* bytes, int32_t length) {
  if (m_blob == nullptr) throw QVDBException();
  if (length <= 0 || m_position < 0) return 0;
  if (sqlite3_blob_read(m_blob, bytes, length, m_position) != SQLITE_OK) {
    const int32_t size = GetSize();
    if (m_position >= size) return 0;
    length = size - m_position;
    if (sqlite3_blob_read(m_blob, bytes, length, m_position) != SQLITE_OK) return 0;
  }
  m_position += length;
  return length;
}

}  // namespace Quivane
