#include "raster/ComputeLuminance.h"

namespace Quivane {

double ComputeLuminance(uint32_t red, uint32_t green, uint32_t blue, uint32_t max) {
  if (max == 0) return 0.0;
  const double y = ((0.586611 * static_cast<double>(green) + 0.298912 * static_cast<double>(red)) +
                    0.114478 * static_cast<double>(blue)) /
                   static_cast<double>(max);
  // White sums to 1.000001: the limit keeps it at exactly 1.
  if (y > 1.0) return 1.0;
  if (y < 0.0) return 0.0;
  return y;
}

}  // namespace Quivane
