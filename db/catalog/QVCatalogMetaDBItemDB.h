#pragma once

#include <cstdint>

#include "db/QVDBTable.h"

namespace Quivane {

class QVDB;
struct QVCatalogMaterialDBItem;

// The "CatalogMetaData" table: the catalogue's description of each catalogue material,
// one row per modifier id.
class QVCatalogMetaDBItemDB {
 public:
  explicit QVCatalogMetaDBItemDB(QVDB& database);
  virtual ~QVCatalogMetaDBItemDB();

  // Finds or adds the material's row; QVException 101 when neither works.
  int Write(int32_t modifierId, const QVCatalogMaterialDBItem& item);
  void Delete(int32_t modifierId);

 private:
  QVDBTable m_table;
};

}  // namespace Quivane
