#pragma once

#include <cstdint>

#include "appcore/SPointD.h"
#include "appcore/SRectD.h"
#include "appcore/geometry/ProjectiveTransform.h"

namespace Quivane {

// A perspective distortion stored as two quads: corner i of the source goes to corner i of
// the destination. The mapping exists when the source quad is convex.
struct SQuadMapping {
  SPointD source[4];
  SPointD destination[4];

  // 1 and the coefficients of the mapping from source to destination, else 0.
  int32_t GetTransform(SProjectiveTransform& out) const;
  int32_t IsValid() const;
  // Solves the mapping afresh, so a quad changed since the last call is followed. 0, out
  // unchanged, when there is no mapping or the point lies on its horizon.
  int32_t MapPoint(SPointD p, SPointD& out) const;
  SRectD GetSourceBounds() const;
  // Exchanges the quads: the inverse mapping.
  void Swap();
};

}  // namespace Quivane
