#include "raster/brush/QVBrushStyle.h"

#include <algorithm>

namespace Quivane {

double QVBrushStyle::FootprintRadius(const SVectorPointData& record, double width, bool forBounds) const {
  static_cast<void>(forBounds);  // a round tip needs no extra cover
  return std::max(1.0, 0.5 * EffectiveSize(record, width) * record.size);
}

double QVBrushStyle::EffectiveSize(const SVectorPointData& record, double width) const {
  if (record.flags & SVectorPointData::kSizeAbsolute) return width;
  return width * m_scale;
}

double QVBrushStyle::EffectiveDensity(const SVectorPointData& record) const {
  static_cast<void>(record);
  return GetBaseDensity();
}

SPointD QVBrushStyle::OutlineOffset(const SVectorPointData& record, double width, SPointD tangent) const {
  const double r = FootprintRadius(record, width, false);
  return SPointD{-tangent.y * r, tangent.x * r};
}

void QVBrushStyle::ConvertPointData(const SVectorPointData& record, double& size, double& density) const {
  size = record.size;
  density = record.density;
}

}  // namespace Quivane
