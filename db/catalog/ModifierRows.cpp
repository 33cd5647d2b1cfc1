#include "db/catalog/ModifierRows.h"

#include "foundation/QVException.h"

namespace Quivane {
namespace {

constexpr int16_t kRowUnavailable = 101;

QVDBConditional ModifierIs(int32_t modifierId) {
  return QVDBConditional(QVString(u"ModifierID"), QVDBConditional::kEqual, QVDBVariant(modifierId));
}

}  // namespace

void FindOrInsertModifierRow(QVDBTable& table, QVDBTableRow& row, int32_t modifierId) {
  table.SetCondition(ModifierIs(modifierId));
  const bool found = table.FindRow(row);
  table.ClearConditions();
  if (!found && !table.InsertRow(row)) ThrowQVException(kRowUnavailable);
}

void DeleteModifierRows(QVDBTable& table, int32_t modifierId) {
  table.SetCondition(ModifierIs(modifierId));
  table.DeleteRows();
  table.ClearConditions();
}

}  // namespace Quivane
