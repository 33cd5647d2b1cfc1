#pragma once

#include "db/catalog/QVTagElementMapTableDB.h"

namespace Quivane {

// Which elements carry which of the user's tags.
class QVTagElementMapDB : public QVTagElementMapTableDB {
 public:
  explicit QVTagElementMapDB(QVDB& database)
      : QVTagElementMapTableDB(database, QVString(u"TableTagElementMap")) {}
};

}  // namespace Quivane
