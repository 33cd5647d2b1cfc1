#include "db/PreferenceDatabaseFile.h"

#include "db/QVDB.h"

namespace Quivane {

void OpenPreferenceDatabaseFile(QVDB& database, const QVString& path) {
  database.Open(QVDB::kSQLiteDriverTag, path, false);
}

}  // namespace Quivane
