#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "db/QVDBSource.h"

namespace Quivane {

// The working object behind the table and row handles. A table statement selects the
// rows of a table by its condition (and join); a row statement selects one row by its
// ROWID and runs queued column reads or writes as one batch. A write to a column the
// driver does not know yet first adds the column, typed by the written value.
class QVDBStatement {
 public:
  enum ERequestKind : int32_t { kRead = 1, kWrite = 2 };

  struct SColumnRequest {
    int32_t kind = kRead;
    int32_t result = kBindingNotDone;
    QVString table;
    QVString column;
    std::optional<QVDBVariant> value;
    std::optional<QVDBRecvVariant> output;
    int32_t zeroBlobSize = 0;
    int32_t* sizeOut = nullptr;
    // Set by a guarded select when the cell was left out for being possibly large.
    int withheld = 0;
  };

  // A table statement over `table`.
  QVDBStatement(QVDBSource& driver, const QVString& table);
  // A row statement for row `rowId` of a table statement: same driver, table and join.
  QVDBStatement(const QVDBStatement& tableStatement, int32_t rowId);
  // Makes this statement the row statement for row `rowId` of a table statement, dropping
  // any queued requests but keeping the buffers, so that moving from row to row allocates
  // nothing.
  void BindToRow(const QVDBStatement& tableStatement, int32_t rowId);

  QVDBStatement(const QVDBStatement&) = delete;
  QVDBStatement& operator=(const QVDBStatement&) = delete;

  QVDBSource& GetDriver() const { return *m_driver; }
  const QVString& GetTable() const { return m_table; }
  int32_t GetRowId() const { return m_rowId; }
  bool HasJoin() const { return m_join.has_value(); }
  bool HasCondition() const { return m_condition && !m_condition->IsEmpty(); }

  void BindRow(int32_t rowId);
  void SetJoin(const SJoinConditions& conditions);
  void SetCondition(const QVDBConditional& condition);
  void SetComplexCondition(const QVDBComplexConditional& condition);
  void AndCondition(const QVDBConditional& condition);
  void AndComplexCondition(const QVDBComplexConditional& condition);
  void ClearCondition() { m_condition.reset(); }

  // --- table operations --------------------------------------------------------------
  // Both throw QVDBException when their statement fails.
  int32_t CountRows();
  // The number of ids stored.
  int32_t SelectRowIds(int32_t* ids, int32_t capacity);
  bool FindFirstRowId(int32_t& id);
  // Adds a row holding only a new key; 0 (nothing added) for a joined or conditioned table.
  int Insert();
  int32_t GetLastInsertRowId();
  // 1 on success, 0 when the statement failed.
  int DeleteRows();
  int DeleteRow(int32_t rowId);

  // --- row operations ----------------------------------------------------------------
  void QueueRead(const QVString& table, const QVString& column, QVDBRecvVariant output);
  void QueueWrite(const QVString& table, const QVString& column, QVDBVariant value);
  // Runs the queued requests as one batch: 0 when none are queued, 1 when every request
  // succeeded. Requests of the other kind, and every failure of the driver, throw
  // QVDBException.
  int Execute(bool read);
  int32_t GetRequestResult(const QVString& table, const QVString& column) const;
  void ClearRequests() { m_requests.clear(); }

 private:
  void ExecuteRead();
  void ExecuteWrite();
  // Whether a request may meet a cell too large to select whole: a BLOB read of a row
  // statement's own row, without join or condition, which the blob stream can reach.
  bool MayReadLargeCell(const SColumnRequest& request) const;
  // Reads a BLOB cell over 1 MiB of this statement's row in pieces, so that it never sits
  // whole inside SQLite as a selected column would. False when the cell is not such a value.
  bool ReadLargeCell(SColumnRequest& request);
  // One SELECT of the columns of m_selected. With `guarded`, the cells MayReadLargeCell
  // allows are selected only when they can be read whole, else marked `withheld`.
  void SelectColumns(bool guarded);
  // The row condition AND the caller's condition, either of them optional.
  QVDBComplexConditional MakeWhere() const;
  void AddColumnIfMissing(const SColumnRequest& request);
  // The driver's IsColumnKnown, answered from m_known when the names were found known before.
  bool IsColumnKnown(const SColumnRequest& request);
  // The cached text of a row read or write of these columns, or null.
  const QVString* FindText(int32_t kind, const SColumnReferences& columns) const;
  void KeepText(int32_t kind, const SColumnReferences& columns, const QVString& text);
  // The one parameter of the row condition, as the builder collects it.
  SColumnBinding RowIdParameter() const;

  // Texts of row reads and writes, built once per column list and shared by the table
  // statement with all its row statements: the rows of a table are read and written with
  // the same few column lists, and building a text costs more than running it.
  struct STextCache {
    struct SEntry {
      int32_t kind;
      SColumnReferences columns;
      QVString text;
    };
    std::vector<SEntry> entries;
    QVString insert;  // empty until the first insert
  };

  QVDBSource* m_driver;
  QVString m_table;
  std::optional<SJoin> m_join;
  std::shared_ptr<QVDBComplexConditional> m_condition;
  // A row statement selects its row by ROWID = m_rowId.
  bool m_isRowStatement = false;
  int32_t m_limit = 0;
  int32_t m_rowId = kQVDBNoRowId;
  std::vector<SColumnRequest> m_requests;
  // Working lists of one batch, kept between batches for their capacity.
  std::vector<SColumnRequest*> m_selected;
  SColumnReferences m_columns;
  SColumnBindings m_bindings;
  SColumnBindings m_parameters;
  std::shared_ptr<STextCache> m_texts;
  // Columns the driver answered known since it last forgot any. A row handle reads and
  // writes the same few names row after row, and the copies queued share their units, so
  // a lookup here mostly compares addresses where the driver would hash both names.
  struct SKnownColumn {
    QVString table;
    QVString column;
  };
  std::vector<SKnownColumn> m_known;
  uint64_t m_knownStamp = 0;
};

}  // namespace Quivane
