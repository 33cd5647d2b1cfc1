#pragma once

#include "db/catalog/QVTagTableDB.h"

namespace Quivane {

// The folder tags of materials.
class QVFolderTagDB : public QVTagTableDB {
 public:
  explicit QVFolderTagDB(QVDB& database) : QVTagTableDB(database, QVString(u"FolderTag")) {}
};

}  // namespace Quivane
