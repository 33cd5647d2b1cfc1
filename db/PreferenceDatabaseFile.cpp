#include "db/PreferenceDatabaseFile.h"

#include <string>

#include "db/QVDB.h"
#include "foundation/QVFileException.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVTextEncoding.h"

namespace Quivane {

void OpenPreferenceDatabaseFile(QVDB& database, const QVString& path) {
  std::string systemPath;
  if (!ToSystemPath(systemPath, path)) ThrowQVFileException(103, path);
  QVString systemText;
  QVTextEncoding::FromUTF8(systemText, reinterpret_cast<const uint8_t*>(systemPath.data()),
                           static_cast<int32_t>(systemPath.size()));
  database.Open(QVDB::kSQLiteDriverTag, systemText, false);
}

}  // namespace Quivane
