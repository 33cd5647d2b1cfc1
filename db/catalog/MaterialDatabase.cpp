#include "db/catalog/MaterialDatabase.h"

#include "db/catalog/QVCatalogMetaDBItemDB.h"
#include "db/catalog/QVMaterialInterpretDB.h"
#include "db/catalog/QVMaterialModifierDB.h"
#include "materials/NormaliseSearchWord.h"

namespace Quivane {

int RegisterMaterialModifier(QVDB& database, QVMaterialModifier& modifier) {
  QVMaterialModifierDB table(database);
  return table.Register(modifier, nullptr);
}

int LoadMaterialModifier(QVDB& database, QVMaterialModifier& modifier) {
  QVMaterialModifierDB table(database);
  return table.Load(modifier);
}

int LoadMaterialModifierById(QVDB& database, QVMaterialModifier& modifier, int32_t modifierId) {
  QVMaterialModifierDB table(database);
  return table.LoadById(modifier, modifierId);
}

void DeleteMaterialModifier(QVDB& database, const QVMaterialModifier& modifier) {
  QVMaterialModifierDB table(database);
  std::vector<int32_t> deleted;
  table.Delete(deleted, modifier);
}

int SetMaterialFreeWords(QVDB& database, int32_t modifierId, const std::vector<QVString>& words) {
  QVString joined;
  for (const QVString& word : words) {
    QVString normalised;
    NormaliseSearchWord(normalised, word);
    if (normalised.GetLength() == 0) continue;
    if (joined.GetLength() != 0) joined.Append(u"\t", 1);
    joined.Append(normalised);
  }
  QVMaterialInterpretDB table(database);
  return table.Write(modifierId, joined);
}

void DeleteMaterialInterpret(QVDB& database, int32_t modifierId) {
  QVMaterialInterpretDB table(database);
  table.Delete(modifierId);
}

int WriteCatalogMetaData(QVDB& database, int32_t modifierId, const QVCatalogMaterialDBItem& item) {
  QVCatalogMetaDBItemDB table(database);
  return table.Write(modifierId, item);
}

void DeleteCatalogMetaData(QVDB& database, int32_t modifierId) {
  QVCatalogMetaDBItemDB table(database);
  table.Delete(modifierId);
}

}  // namespace Quivane
