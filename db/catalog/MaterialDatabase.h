#pragma once

#include <cstdint>
#include <vector>

#include "foundation/QVString.h"

namespace Quivane {

class QVDB;
class QVMaterialModifier;
struct QVCatalogMaterialDBItem;

// The rows the material manager keeps for each registered material in its database. The
// modifier id (the row id of "MaterialModifier") keys every other table; the removal order
// of the manager keeps them in step, as no foreign key does.

// Finds or adds the material's row and writes it; the modifier takes the row id.
int RegisterMaterialModifier(QVDB& database, QVMaterialModifier& modifier);
// 1 when the material's row was found and read whole.
int LoadMaterialModifier(QVDB& database, QVMaterialModifier& modifier);
int LoadMaterialModifierById(QVDB& database, QVMaterialModifier& modifier, int32_t modifierId);
void DeleteMaterialModifier(QVDB& database, const QVMaterialModifier& modifier);

// Stores the words in their search form, the non-empty ones joined by one tab.
int SetMaterialFreeWords(QVDB& database, int32_t modifierId, const std::vector<QVString>& words);
void DeleteMaterialInterpret(QVDB& database, int32_t modifierId);

int WriteCatalogMetaData(QVDB& database, int32_t modifierId, const QVCatalogMaterialDBItem& item);
void DeleteCatalogMetaData(QVDB& database, int32_t modifierId);

}  // namespace Quivane
