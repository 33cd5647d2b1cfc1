#pragma once

#include <cstdint>
#include <memory>

#include "db/QVDBSource.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDBTable;

// The handle of one SQLite database. A file is worked on inside one transaction: opening
// begins it, closing commits it, or rolls it back when that was requested while open (or
// when the handle is closed while an exception unwinds through its owner). A database in
// memory has no path and no wrapping transaction.
class QVDB {
 public:
  // 'SQLt' read as a big-endian number: the only driver there is.
  static constexpr uint32_t kSQLiteDriverTag = 0x53514C74;

  QVDB();
  virtual ~QVDB();

  QVDB(const QVDB&) = delete;
  QVDB& operator=(const QVDB&) = delete;

  // Throws QVDBException when already open or for another tag, QVFileException 103 when
  // the file cannot be opened (the driver then stays attached until Close).
  void Open(uint32_t driverTag, const QVString& path, bool readOnly);
  void OpenMemory(bool readOnly);
  bool IsOpen() const { return m_driver != nullptr; }

  void BeginTransaction();
  void EndTransaction();
  void RequestRollback() { ++m_rollbackCount; }
  void RequestVacuum() { ++m_vacuumCount; }
  // Ends the transaction, compacts when asked, closes. Never throws: 0 when a step
  // failed, 1 otherwise (also for a closed handle).
  int Close();

  bool IsTableExist(const QVString& table);
  void DropTable(const QVString& table);
  // Binds the table handle to `table`, creating the table with its key column when missing.
  // Throws QVDBException when the file holds a view, index or virtual table of that name.
  void CreateTable(QVDBTable& tableHandle, const QVString& table);
  // Binds the table handle to `table` joined (inner) with one table per condition.
  void OpenJoinedTable(QVDBTable& tableHandle, const QVString& table, const SJoinConditions& joinConditions);
  int GetUsage(double& usedFraction, int32_t& freePages, int32_t& totalPages);

  // Whole-database copies through the online backup: into this in-memory database from
  // `other`, or from this in-memory database into `other`.
  void LoadFrom(QVDB& other);
  void SaveTo(QVDB& other);

  uint32_t GetRollbackCount() const { return m_rollbackCount; }
  const QVString& GetPath() const { return m_path; }

 private:
  void RequireDriver() const;
  void Bind(QVDBTable& tableHandle, const QVString& table);

  std::unique_ptr<QVDBSource> m_driver;
  uint32_t m_rollbackCount = 0;
  uint32_t m_vacuumCount = 0;
  QVString m_path;
  // Exceptions in flight when the database was opened; more of them at close means the
  // close runs during unwinding.
  int m_uncaughtAtOpen = 0;
};

}  // namespace Quivane
