#include "db/catalog/QVTagTableDB.h"

#include "db/QVDB.h"
#include "db/QVDBTableRow.h"
#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr int16_t kRowUnavailable = 101;
const QVString kTitleColumn(u"Title");

}  // namespace

QVTagTableDB::QVTagTableDB(QVDB& database, const QVString& table) { database.CreateTable(m_table, table); }

QVTagTableDB::~QVTagTableDB() = default;

int32_t QVTagTableDB::FindTag(const QVString& title) {
  m_table.SetCondition(QVDBConditional(kTitleColumn, QVDBConditional::kEqual, QVDBVariant(&title)));
  QVDBTableRow row;
  const bool found = m_table.FindRow(row);
  m_table.ClearConditions();
  return found ? row.GetRowId() : kNoTag;
}

int QVTagTableDB::AddTag(int32_t* tagId, const QVString& title) {
  m_table.SetCondition(QVDBConditional(kTitleColumn, QVDBConditional::kEqual, QVDBVariant(&title)));
  QVDBTableRow row;
  const bool found = m_table.FindRow(row);
  m_table.ClearConditions();
  if (!found) {
    if (!m_table.InsertRow(row)) ThrowQVException(kRowUnavailable);
    row.Send(kTitleColumn, QVDBVariant(&title));
    row.ExecuteSend();
    row.ClearRequests();
  }
  if (tagId != nullptr) *tagId = row.GetRowId();
  return 0;
}

void QVTagTableDB::GetTitle(QVString& title, int32_t tagId) {
  QVDBTableRow row;
  m_table.GetRow(row, tagId);
  QVString read;
  row.Recv(kTitleColumn, QVDBRecvVariant(&read));
  if (row.ExecuteRecv()) title = read;
  row.ClearRequests();
}

bool QVTagTableDB::DeleteTag(int32_t tagId) { return m_table.DeleteRow(tagId); }

}  // namespace Quivane
