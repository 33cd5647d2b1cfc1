#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

namespace Quivane {

// The process's FreeType library, made on first use and kept for the life of the process;
// null when FreeType cannot start. fontconfig is initialised with it.
FT_Library SharedFreeTypeLibrary();

}  // namespace Quivane
