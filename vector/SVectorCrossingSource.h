#pragma once

#include "appcore/SPoint.h"

namespace Quivane {

class QVVectorObject;
class QVVectorOwner;

// One layer's objects taking part in a search for line crossings: the first objects of its
// stroke, fill and balloon lists (null for a missing list) and the shift that brings them
// into the cut line's coordinates.
struct SVectorCrossingSource {
  const QVVectorOwner* owner = nullptr;
  QVVectorObject* strokes = nullptr;
  QVVectorObject* fills = nullptr;
  QVVectorObject* balloons = nullptr;
  SPoint offset;
};

}  // namespace Quivane
