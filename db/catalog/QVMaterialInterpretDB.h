#pragma once

#include <cstdint>

#include "db/QVDBTable.h"
#include "foundation/QVString.h"

namespace Quivane {

class QVDB;

// The "MaterialInterpret" table: the search words of each material, one row per modifier id.
class QVMaterialInterpretDB {
 public:
  explicit QVMaterialInterpretDB(QVDB& database);
  virtual ~QVMaterialInterpretDB();

  // Finds or adds the material's row; QVException 101 when neither works.
  int Write(int32_t modifierId, const QVString& freeWords);
  void Delete(int32_t modifierId);

 private:
  QVDBTable m_table;
};

}  // namespace Quivane
