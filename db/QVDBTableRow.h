#pragma once

#include <cstdint>
#include <memory>

#include "db/QVDBRecvVariant.h"
#include "db/QVDBVariant.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDBStatement;

// Handle of one row, found by its `_QV_ID`. Column values are exchanged in batches: queue
// values to write (Send) or variables to fill (Recv), execute, then ask each column's
// result. Operations on a handle that is not bound to a row throw QVDBException.
class QVDBTableRow {
 public:
  static constexpr int32_t kNoRow = INT32_MIN;

  QVDBTableRow();
  ~QVDBTableRow();

  QVDBTableRow(const QVDBTableRow&) = delete;
  QVDBTableRow& operator=(const QVDBTableRow&) = delete;

  // Replaces any previous row statement by one for row `rowId` of the table statement.
  void Bind(const QVDBStatement& tableStatement, int32_t rowId);
  bool IsValid() const { return m_statement != nullptr; }
  int32_t GetRowId() const { return m_rowId; }

  void Send(const QVString& column, QVDBVariant value);
  void Recv(const QVString& column, QVDBRecvVariant output);
  // True when every queued request succeeded; false when one did not or none was queued.
  // A column the table lacks is added by the write. Failures of the database itself
  // throw QVDBException, so that a writer can roll back what it began.
  bool ExecuteSend();
  bool ExecuteRecv();
  // 1 done, 0 not done or not queued, -1 failed, -10 column unknown, -11 stored value NULL.
  int32_t GetRecvResult(const QVString& column) const;
  void ClearRequests();

 private:
  QVDBStatement& Statement() const;

  std::unique_ptr<QVDBStatement> m_statement;
  int32_t m_rowId = kNoRow;
};

}  // namespace Quivane
