#pragma once

#include "db/catalog/QVTagElementMapTableDB.h"

namespace Quivane {

// Which materials carry which folder tags.
class QVFolderTagElementMapDB : public QVTagElementMapTableDB {
 public:
  explicit QVFolderTagElementMapDB(QVDB& database)
      : QVTagElementMapTableDB(database, QVString(u"TableFolderTagElementMap")) {}
};

}  // namespace Quivane
