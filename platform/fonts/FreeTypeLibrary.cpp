#include "platform/fonts/FreeTypeLibrary.h"

#include <fontconfig/fontconfig.h>

namespace Quivane {

FT_Library SharedFreeTypeLibrary() {
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) return static_cast<FT_Library>(nullptr);
    FcInit();
    return made;
  }();
  return library;
}

}  // namespace Quivane
