#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "db/QVDBComplexConditional.h"
#include "db/QVDBConditional.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVDBStatement;
class QVDBTableRow;

// Handle of one table of an open database, with an optional join and conditions that
// select rows. It counts, finds, inserts, enumerates and deletes the selected rows by
// their row id (`_QV_ID`). Operations on an unbound handle throw QVDBException.
class QVDBTable {
 public:
  QVDBTable();
  ~QVDBTable();

  QVDBTable(const QVDBTable&) = delete;
  QVDBTable& operator=(const QVDBTable&) = delete;

  // Binds to `table` of `database`, creating the table when missing (QVDB::CreateTable).
  void Bind(QVDB& database, const QVString& table);
  bool IsBound() const { return m_statement != nullptr; }

  void SetCondition(const QVDBConditional& condition);
  void AddCondition(const QVDBConditional& condition);
  void SetConditions(const QVDBComplexConditional& conditions);
  void AddConditions(const QVDBComplexConditional& conditions);
  void ClearConditions();

  int32_t Count();
  // An index on the column of the bound table (QVDBSource::EnsureIndex).
  void EnsureIndex(const QVString& column);
  bool FindRow(QVDBTableRow& row);
  // False, adding nothing, for a joined or conditioned handle or when the insert fails.
  bool InsertRow(QVDBTableRow& row);
  void GetRow(QVDBTableRow& row, int32_t rowId);
  // Row id of the row FindRow found or InsertRow added last through this handle (0: none
  // yet). Readers that follow the order rows were written in try the next id first.
  int32_t GetLastFoundRowId() const { return m_lastFoundRowId; }

  // The ids are taken when the enumeration starts, so rows deleted meanwhile do not
  // disturb it.
  bool GetFirstRow(QVDBTableRow& row);
  bool GetNextRow(QVDBTableRow& row);
  void EndRowEnumeration() { m_enumeration.reset(); }
  int32_t GetRemainingRowCount() const;

  void GetRowIds(std::vector<int32_t>& ids);
  bool DeleteRow(int32_t rowId);
  void DeleteRowsByIds(const std::vector<int32_t>& ids);
  bool DeleteRows();

 private:
  friend class QVDB;

  struct SEnumeration {
    std::vector<int32_t> ids;
    int32_t fetched = 0;
    int32_t index = 0;
  };

  // Throws QVDBException when the handle already holds a statement.
  void Attach(std::unique_ptr<QVDBStatement> statement);
  QVDBStatement& Statement() const;

  std::unique_ptr<QVDBStatement> m_statement;
  std::unique_ptr<SEnumeration> m_enumeration;
  int32_t m_lastFoundRowId = 0;
};

}  // namespace Quivane
