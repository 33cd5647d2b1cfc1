#pragma once

#include "db/catalog/QVTagTableDB.h"

namespace Quivane {

// The tags the program itself attaches.
class QVSystemTagDB : public QVTagTableDB {
 public:
  explicit QVSystemTagDB(QVDB& database) : QVTagTableDB(database, QVString(u"SystemTag")) {}
};

}  // namespace Quivane
