#pragma once

#include "foundation/QVString.h"

namespace Quivane {

class QVDB;

// Opens the preference file at `path` (a program path, backslash form) read-write,
// creating it when missing; a path that names nothing on this system throws
// QVFileException 103.
void OpenPreferenceDatabaseFile(QVDB& database, const QVString& path);

}  // namespace Quivane
