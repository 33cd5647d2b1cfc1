#pragma once

#include "foundation/QVString.h"

namespace Quivane {

// The file streams hand their path to the system unchanged, so they are given the
// system's slash form of a program path. QVFileException 103 for a path that names
// nothing on this system.
QVString SystemStreamPath(const QVString& path);

}  // namespace Quivane
