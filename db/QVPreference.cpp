#include "db/QVPreference.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "db/PreferenceDatabaseFile.h"
#include "db/QVDB.h"
#include "db/QVDBIdentifier.h"
#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"
#include "db/QVPreferenceManager.h"
#include "foundation/QVException.h"

namespace Quivane {

namespace {

// The row handle is kept for later calls, so its queued requests must be cleared even
// when executing them throws: a stale receive request would deliver into a caller's
// variable that no longer exists.
class RequestClearer {
 public:
  explicit RequestClearer(QVDBTableRow& row) : m_row(row) {}
  ~RequestClearer() { m_row.ClearRequests(); }
  RequestClearer(const RequestClearer&) = delete;
  RequestClearer& operator=(const RequestClearer&) = delete;

 private:
  QVDBTableRow& m_row;
};

int32_t Receive(QVDBTableRow& row, const QVString& key, const QVDBRecvVariant& binding) {
  RequestClearer clearer(row);
  row.Recv(key, binding);
  row.ExecuteRecv();
  return row.GetRecvResult(key);
}

int Store(QVDBTableRow& row, const QVString& key, QVDBVariant value) {
  try {
    RequestClearer clearer(row);
    row.Send(key, std::move(value));
    row.ExecuteSend();
    return row.GetRecvResult(key) == 1 ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

QVPreference::QVPreference(const QVString& path, bool managed) {
  if (managed) QVPreferenceManager::OpenDatabases(path, m_defaults, m_workingCopy);
  if (!m_workingCopy) {
    m_ownDatabase = std::make_shared<QVDB>();
    OpenPreferenceDatabaseFile(*m_ownDatabase, path);
  }
}

QVPreference::~QVPreference() {
  // Rows hold statements of their database, so they go first.
  m_userRows.clear();
  m_defaultRows.clear();
  if (m_ownDatabase) m_ownDatabase->Close();
}

std::shared_ptr<QVDB> QVPreference::GetDatabase() const {
  return m_workingCopy ? m_workingCopy : m_ownDatabase;
}

QVDBTableRow* QVPreference::FindRow(RowList& rows, const std::shared_ptr<QVDB>& database,
                                    const QVString& table) {
  for (const SRowEntry& entry : rows) {
    if (IsSameName(*entry.table, table)) return entry.row.get();
  }
  if (!database) return nullptr;
  QVDBTable handle;
  database->CreateTable(handle, table);
  auto row = std::make_shared<QVDBTableRow>();
  if (!handle.FindRow(*row) && !handle.InsertRow(*row)) return nullptr;
  rows.push_back({std::make_shared<QVString>(table), row});
  return row.get();
}

QVDBTableRow* QVPreference::FindUserRow(const QVString& table) {
  QVDBTableRow* row = FindRow(m_userRows, GetDatabase(), table);
  if (row == nullptr) ThrowQVException(3);
  return row;
}

int QVPreference::Read(const QVString& table, const QVString& key, QVDBRecvVariant binding) {
  QVDBTableRow& row = *FindUserRow(table);
  try {
    // Any result but 1 (no such column, a NULL value) falls back to the default.
    if (Receive(row, key, binding) == 1) return 1;
    QVDBTableRow* defaults = FindRow(m_defaultRows, m_defaults, table);
    return defaults != nullptr && Receive(*defaults, key, binding) == 1 ? 1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int QVPreference::Write(const QVString& table, const QVString& key, QVDBVariant value) {
  return Store(*FindUserRow(table), key, std::move(value));
}

int QVPreference::WriteBinary(const QVString& table, const QVString& key, const void* bytes, uint32_t size) {
  return Write(table, key, QVDBVariant(bytes, size));
}

void QVPreference::WriteDefault(const QVString& table, const QVString& key, QVDBVariant value) {
  QVDBTableRow* row = FindRow(m_defaultRows, m_defaults, table);
  if (row == nullptr) ThrowQVException(3);
  Store(*row, key, std::move(value));
}

void QVPreference::WriteDefaultBinary(const QVString& table, const QVString& key, const void* bytes,
                                      uint32_t size) {
  WriteDefault(table, key, QVDBVariant(bytes, size));
}

QVDB& QVPreference::RequireOpenDatabase() const {
  std::shared_ptr<QVDB> database = GetDatabase();
  if (!database || !database->IsOpen()) ThrowQVException(3);
  return *database;
}

bool QVPreference::HasTable(const QVString& table) { return RequireOpenDatabase().IsTableExist(table); }

void QVPreference::CreateTable(QVDBTable& tableHandle, const QVString& table) {
  RequireOpenDatabase().CreateTable(tableHandle, table);
}

void QVPreference::DeleteTable(const QVString& table) {
  RequireOpenDatabase().DropTable(table);
  // The database drops "tool" when asked for "Tool", so every cached row of a name it
  // takes for the same table is forgotten, not only the exact name: a kept one would
  // point at a row that no longer exists.
  std::erase_if(m_userRows, [&](const SRowEntry& entry) {
    return QVString::IsEqual(*entry.table, table, QVString::kIgnoreCase);
  });
}

}  // namespace Quivane
