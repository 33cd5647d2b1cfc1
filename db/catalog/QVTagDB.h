#pragma once

#include "db/catalog/QVTagTableDB.h"

namespace Quivane {

// The user's tags of materials and elements.
class QVTagDB : public QVTagTableDB {
 public:
  explicit QVTagDB(QVDB& database) : QVTagTableDB(database, QVString(u"Tag")) {}
};

}  // namespace Quivane
