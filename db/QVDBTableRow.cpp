#include "db/QVDBTableRow.h"

#include "db/QVDBException.h"
#include "db/QVDBStatement.h"

namespace Quivane {

QVDBTableRow::QVDBTableRow() = default;
QVDBTableRow::~QVDBTableRow() = default;

void QVDBTableRow::Bind(const QVDBStatement& tableStatement, int32_t rowId) {
  if (!m_statement) {
    m_statement = std::make_unique<QVDBStatement>(tableStatement, rowId);
  } else {
    // Enumerations bind one handle to row after row: the statement and its buffers stay.
    try {
      m_statement->BindToRow(tableStatement, rowId);
    } catch (...) {
      m_statement.reset();
      throw;
    }
  }
  m_rowId = rowId;
}

QVDBStatement& QVDBTableRow::Statement() const {
  if (!m_statement) throw QVDBException();
  return *m_statement;
}

void QVDBTableRow::Send(const QVString& column, QVDBVariant value) {
  QVDBStatement& statement = Statement();
  statement.QueueWrite(statement.GetTable(), column, std::move(value));
}

void QVDBTableRow::Recv(const QVString& column, QVDBRecvVariant output) {
  QVDBStatement& statement = Statement();
  statement.QueueRead(statement.GetTable(), column, std::move(output));
}

bool QVDBTableRow::ExecuteSend() { return Statement().Execute(false) == 1; }

bool QVDBTableRow::ExecuteRecv() { return Statement().Execute(true) == 1; }

int32_t QVDBTableRow::GetRecvResult(const QVString& column) const {
  const QVDBStatement& statement = Statement();
  return statement.GetRequestResult(statement.GetTable(), column);
}

void QVDBTableRow::ClearRequests() { Statement().ClearRequests(); }

}  // namespace Quivane
