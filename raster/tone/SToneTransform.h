#pragma once

#include "appcore/SRect.h"

namespace Quivane {

// Maps a destination block to the source rectangle the tone reads for it. Owned by the
// caller of the render.
struct SToneTransform {
  void (*mapRect)(const SRect& destination, SRect& source, void* userData) = nullptr;
  void* userData = nullptr;
};

}  // namespace Quivane
