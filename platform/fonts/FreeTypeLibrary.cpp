#include "platform/fonts/FreeTypeLibrary.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace Quivane {

FT_Library SharedFreeTypeLibrary() {
  static const FT_Library library = [] {
    FT_Library made = nullptr;
    if (FT_Init_FreeType(&made) != 0) return static_cast<FT_Library>(nullptr);
    // fontconfig's own caches are let go at exit; FreeType stays, as faces may outlive main.
    if (FcInit() == FcTrue) std::atexit(FcFini);
    return made;
  }();
  return library;
}

}  // namespace Quivane
