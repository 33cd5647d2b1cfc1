#pragma once

#include "db/catalog/QVTagElementMapTableDB.h"

namespace Quivane {

// Which elements carry which system tags.
class QVSystemTagElementMapDB : public QVTagElementMapTableDB {
 public:
  explicit QVSystemTagElementMapDB(QVDB& database)
      : QVTagElementMapTableDB(database, QVString(u"TableSystemTagElementMap")) {}
};

}  // namespace Quivane
