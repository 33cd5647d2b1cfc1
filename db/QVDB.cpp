#include "db/QVDB.h"

#include <exception>

#include "db/QVDBException.h"
#include "db/QVDBSQLite.h"
#include "db/QVDBStatement.h"
#include "db/QVDBTable.h"
#include "foundation/QVException.h"

namespace Quivane {

QVDB::QVDB() = default;

QVDB::~QVDB() { Close(); }

void QVDB::Open(uint32_t driverTag, const QVString& path, bool readOnly) {
  if (m_driver || driverTag != kSQLiteDriverTag) throw QVDBException();
  m_driver = std::make_unique<QVDBSQLite>();
  m_uncaughtAtOpen = std::uncaught_exceptions();
  m_driver->Open(path, readOnly);
  m_path = path;
  BeginTransaction();
}

void QVDB::OpenMemory(bool readOnly) {
  if (m_driver) throw QVDBException();
  m_driver = std::make_unique<QVDBSQLite>();
  m_uncaughtAtOpen = std::uncaught_exceptions();
  m_driver->Open(QVString(":memory:"), readOnly);
  m_path.Empty();
  BeginTransaction();
}

void QVDB::RequireDriver() const {
  if (!m_driver) throw QVDBException();
}

void QVDB::BeginTransaction() {
  RequireDriver();
  if (m_path.GetLength() == 0) return;
  m_driver->Begin();
}

void QVDB::EndTransaction() {
  RequireDriver();
  if (m_path.GetLength() == 0) return;
  if (m_rollbackCount > 0) {
    m_driver->Rollback();
  } else {
    m_driver->Commit();
  }
}

int QVDB::Close() {
  if (!m_driver) return 1;
  // Closing while an exception unwinds means the writer did not finish: whatever it
  // wrote so far must not be committed.
  if (std::uncaught_exceptions() > m_uncaughtAtOpen) RequestRollback();
  int result = 1;
  bool ended = true;
  try {
    EndTransaction();
  } catch (...) {
    result = 0;
    ended = false;
  }
  if (ended && m_vacuumCount > 0) {
    try {
      m_driver->Vacuum();
      m_vacuumCount = 0;
    } catch (...) {
      result = 0;
    }
  }
  try {
    m_driver->Close();
  } catch (...) {
    result = 0;
  }
  m_driver.reset();
  return result;
}

bool QVDB::IsTableExist(const QVString& table) {
  RequireDriver();
  return m_driver->IsTableExist(table);
}

void QVDB::DropTable(const QVString& table) {
  RequireDriver();
  m_driver->DropTable(table);
}

void QVDB::Bind(QVDBTable& tableHandle, const QVString& table) {
  RequireDriver();
  tableHandle.Attach(std::make_unique<QVDBStatement>(*m_driver, table));
  m_driver->RegisterColumns(table, nullptr);
}

void QVDB::CreateTable(QVDBTable& tableHandle, const QVString& table) {
  RequireDriver();
  if (tableHandle.IsBound()) throw QVDBException();  // before anything is created
  // A file may hold a view under a table's name, and a view can run any query, one that
  // never ends included. Only a table is read and written under a table's name.
  const int32_t use = m_driver->GetNameUse(table);
  if (use == QVDBSource::kNameOfOther)
    throw QVDBException("the file holds something other than a table under a table's name");
  if (use == QVDBSource::kNameUnused) m_driver->CreateTable(table);
  Bind(tableHandle, table);
}

void QVDB::OpenJoinedTable(QVDBTable& tableHandle, const QVString& table,
                           const SJoinConditions& joinConditions) {
  Bind(tableHandle, table);
  tableHandle.m_statement->SetJoin(joinConditions);
}

int QVDB::GetUsage(double& usedFraction, int32_t& freePages, int32_t& totalPages) {
  if (!m_driver) return 0;
  return m_driver->GetUsage(usedFraction, freePages, totalPages);
}

namespace {

QVDBSQLite& SQLiteDriverOf(const std::unique_ptr<QVDBSource>& driver) {
  auto* sqlite = dynamic_cast<QVDBSQLite*>(driver.get());
  if (sqlite == nullptr) ThrowQVException(3);
  return *sqlite;
}

}  // namespace

void QVDB::LoadFrom(QVDB& other) { SQLiteDriverOf(m_driver).LoadFrom(SQLiteDriverOf(other.m_driver)); }

void QVDB::SaveTo(QVDB& other) { SQLiteDriverOf(m_driver).SaveTo(SQLiteDriverOf(other.m_driver)); }

}  // namespace Quivane
