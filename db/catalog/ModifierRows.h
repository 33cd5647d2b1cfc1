#pragma once

#include <cstdint>

#include "db/QVDBTable.h"
#include "db/QVDBTableRow.h"

namespace Quivane {

// The row a per-material table keeps for a modifier id ("ModifierID"), found or newly
// inserted; QVException 101 when neither works. Tables hold no condition afterwards.
void FindOrInsertModifierRow(QVDBTable& table, QVDBTableRow& row, int32_t modifierId);
// Deletes every row of the modifier id.
void DeleteModifierRows(QVDBTable& table, int32_t modifierId);

}  // namespace Quivane
