#pragma once

#include "appcore/SRectD.h"
#include "raster/SAffineMatrix.h"
#include "raster/render/SRenderBackground.h"
#include "raster/render/ScaledSamplers.h"

namespace Quivane {

// The render picture's size for its bounding box: the enclosing integer rectangle's, or
// each side rounded half away from zero.
struct SRenderSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const SRenderSize&) const = default;
};
SRenderSize GetRoundedSize(const SRectD& bounds, bool enclosing);

// Whether the matrix only swaps or mirrors axes at unit scale (within 1e-8), its
// translation aside: such a view copies pixels instead of resampling them.
bool IsAxisAlignedMatrix(const SAffineMatrix& m);

// The kernels' form of a background: each colour's top 8 bits as blue, green, red, 0.
SCheckerBackground MakeCheckerBackground(const SRenderBackground& background);

}  // namespace Quivane
