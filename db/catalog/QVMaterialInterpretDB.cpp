#include "db/catalog/QVMaterialInterpretDB.h"

#include "db/QVDB.h"
#include "db/catalog/ModifierRows.h"

namespace Quivane {

QVMaterialInterpretDB::QVMaterialInterpretDB(QVDB& database) {
  database.CreateTable(m_table, QVString(u"MaterialInterpret"));
}

QVMaterialInterpretDB::~QVMaterialInterpretDB() = default;

int QVMaterialInterpretDB::Write(int32_t modifierId, const QVString& freeWords) {
  QVDBTableRow row;
  FindOrInsertModifierRow(m_table, row, modifierId);
  row.Send(QVString(u"ModifierID"), QVDBVariant(modifierId));
  row.Send(QVString(u"FreeWord"), QVDBVariant(&freeWords));
  row.ExecuteSend();
  row.ClearRequests();
  return 0;
}

void QVMaterialInterpretDB::Delete(int32_t modifierId) { DeleteModifierRows(m_table, modifierId); }

}  // namespace Quivane
