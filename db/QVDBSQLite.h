#pragma once

#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/QVDBSource.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Quivane {

class QVData;

// The SQLite driver: one connection, statements run with bound values, result columns
// read into output bindings, page statistics, whole-database copies with the online
// backup, and BLOBs over 1 MiB moved through incremental blob I/O in 1 MiB pieces.
class QVDBSQLite : public QVDBSource {
 public:
  // How long a statement waits for another connection's lock before it fails.
  static constexpr int32_t kDefaultBusyTimeoutMs = 5000;
  // Virtual machine instructions one statement may run before it is interrupted. A file
  // may hold views or other objects whose evaluation never ends, and a document must
  // fail to open rather than hang. The largest statements of real documents stay far
  // below: a VACUUM or a full scan of a table of a million rows runs about five million
  // instructions, so the bound leaves room for twenty times that, while a runaway
  // statement ends within a few seconds. A count is used rather than a clock so that
  // the same statement fails or succeeds alike on every machine and under every load.
  static constexpr int64_t kStatementInstructionBudget = 100'000'000;

  QVDBSQLite();
  ~QVDBSQLite() override;

  void Open(const QVString& path, bool readOnly) override;
  void Close() override;
  void Execute(const QVString& statement, SColumnBindings* parameters) override;
  void ExecuteRead(const QVString& statement, SColumnBindings& columns, SColumnBindings* parameters) override;
  int32_t QueryInteger(const QVString& statement, SColumnBindings* parameters) override;
  void Begin() override;
  void Commit() override;
  void Rollback() override;
  void Vacuum() override;
  int GetUsage(double& usedFraction, int32_t& freePages, int32_t& totalPages) override;
  bool IsTableExist(const QVString& table) override;
  int32_t GetNameUse(const QVString& name) override;
  int32_t SelectRowIds(int32_t* ids, int32_t capacity, const QVString& table, const SJoin* join,
                       const QVDBComplexConditional* condition) override;
  int32_t GetLastInsertRowId() override;
  int32_t GetColumns(std::vector<SColumnInfo>& columns, const QVString& table, const SJoin* join) override;
  std::shared_ptr<QVDBBlobSource> CreateBlobStream() override;
  void SetOption(int32_t value) override { m_option = value; }

  // Copy every page of `source` into this in-memory database, or of this one into
  // `destination`. QVException code 3 unless this database is the in-memory one.
  void LoadFrom(QVDBSQLite& source);
  void SaveTo(QVDBSQLite& destination);

  // Replaces the time a statement waits for a lock held by another connection.
  void SetBusyTimeout(int32_t milliseconds);

  bool IsInMemory() const { return m_inMemory; }
  sqlite3* GetConnection() const { return m_connection; }

 private:
  // Gets the statement and the row counter (-1 after the last row); answers 1 to go on,
  // 0 to stop, -1 for failure.
  using RowCallback = std::function<int(sqlite3_stmt*, int32_t)>;
  struct SCachedStatement;

  // Sets up a connection just opened: the settings that keep a file's own schema from
  // acting, the busy timeout and the instruction budget.
  void Configure();
  // A read-only connection cannot roll back the journal a killed save left behind, and
  // every read fails until something does: a short read-write connection does it.
  void RecoverHotJournal(const std::string& utf8Path);
  // Gives the next statement the whole instruction budget.
  void StartStatement();
  static int OnProgress(void* driver);

  // Throws QVDBException with a reason when the statement ran out of its budget.
  int Run(const QVString& statement, SColumnBindings* parameters, const RowCallback& callback);
  int Prepare(const QVString& statement, sqlite3_stmt*& prepared);
  int Release(sqlite3_stmt* prepared);
  bool BindParameters(sqlite3_stmt* prepared, SColumnBindings& parameters,
                      std::forward_list<QVData>& streamBuffers);
  bool WriteLargeValues(SColumnBindings& parameters);
  int ReadColumns(sqlite3_stmt* prepared, int32_t row, SColumnBindings& columns);
  int32_t ReadLargeValue(SColumnBinding& binding);
  void RunOrThrow(const char* statement);
  bool ReadPragma(const char* name, int32_t& value);
  static void Copy(sqlite3* destination, sqlite3* source);
  void FinalizeCache();

  sqlite3* m_connection = nullptr;
  bool m_inMemory = false;
  int64_t m_instructionsLeft = kStatementInstructionBudget;
  int32_t m_option = 0;
  // Prepared statements kept between runs, most recently used first: the same few
  // texts (row inserts, updates and selects) are run again and again.
  std::vector<std::unique_ptr<SCachedStatement>> m_cache;
};

// The zero-terminated UTF-8 form of a name or path, as the SQLite C interface takes it.
std::string ToUTF8Text(const QVString& text);

}  // namespace Quivane
