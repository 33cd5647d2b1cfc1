#pragma once

#include <cstdint>
#include <vector>

#include "db/QVDBTable.h"

namespace Quivane {

class QVDB;
class QVDBTableRow;
class QVMaterialModifier;

// The "MaterialModifier" table of the material database: one row per registered material,
// found by the material's identity (path, path type and the catalogue and material
// identifiers); the row id is the material's modifier id.
class QVMaterialModifierDB {
 public:
  explicit QVMaterialModifierDB(QVDB& database);
  virtual ~QVMaterialModifierDB();

  // Finds or adds the material's row and writes it; QVException 101 when neither works,
  // QVException 2 for a path holding ":" (its stored form could not tell it apart).
  int Register(QVMaterialModifier& modifier, int32_t* modifierId);
  // 1 when the row was found and read whole.
  int Load(QVMaterialModifier& modifier);
  int LoadById(QVMaterialModifier& modifier, int32_t modifierId);
  void Delete(std::vector<int32_t>& deletedIds, const QVMaterialModifier& modifier);

 private:
  void SetIdentityConditions(const QVMaterialModifier& modifier);
  static void WriteRow(QVDBTableRow& row, QVMaterialModifier& modifier);
  static int ReadRow(QVDBTableRow& row, QVMaterialModifier& modifier);

  QVDBTable m_table;
};

}  // namespace Quivane
