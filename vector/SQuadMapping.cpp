#include "vector/SQuadMapping.h"

#include <algorithm>
#include <utility>

namespace Quivane {

int32_t SQuadMapping::GetTransform(SProjectiveTransform& out) const {
  // The solver names the domain of its mapping the destination of a warp.
  STransformCorners corners;
  std::copy(source, source + 4, corners.destination);
  std::copy(destination, destination + 4, corners.source);
  return SolveProjectiveTransform(corners, out);
}

int32_t SQuadMapping::IsValid() const {
  SProjectiveTransform transform;
  return GetTransform(transform);
}

int32_t SQuadMapping::MapPoint(SPointD p, SPointD& out) const {
  SProjectiveTransform transform;
  if (GetTransform(transform) == 0) return 0;
  return MapPointProjective(transform, p.x, p.y, out.x, out.y);
}

SRectD SQuadMapping::GetSourceBounds() const {
  SRectD bounds{source[0], source[0]};
  for (const SPointD& p : source) {
    bounds.leftTop.x = std::min(bounds.leftTop.x, p.x);
    bounds.leftTop.y = std::min(bounds.leftTop.y, p.y);
    bounds.rightBottom.x = std::max(bounds.rightBottom.x, p.x);
    bounds.rightBottom.y = std::max(bounds.rightBottom.y, p.y);
  }
  return bounds;
}

void SQuadMapping::Swap() { std::swap(source, destination); }

}  // namespace Quivane
