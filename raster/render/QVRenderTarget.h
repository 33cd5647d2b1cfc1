#pragma once

#include "appcore/SRect.h"

namespace Quivane {

class QVGraphicContext;

// Where a renderer draws: a graphic context it does not own and the bounds of the view
// showing it (left = top = 0, view coordinates). A null context draws nothing.
struct QVRenderTarget {
  QVGraphicContext* context = nullptr;
  SRect bounds;
};

}  // namespace Quivane
