#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

// Re-extends images to their content. Each builds the new content in a separate image and
// takes it over (QVVOffscreen::CopyFrom) only at the end; an image with registered
// accesses is left as it is with 0.

// Makes the image cover the union of `rect` and its content, widened to multiples of 256
// from rect's top-left. `moved` tells whether the extent changed and `origin` where the
// new extent's top-left lies in the old image's pixels. `rect` equal to the image's bounds
// keeps the extent.
int32_t FitOffscreenToRect(QVVOffscreen& image, const SRect& rect, int32_t& moved, SPoint& origin);
// The same for two images of one size, re-fitted to one extent covering both contents.
int32_t FitOffscreenPairToRect(QVVOffscreen& image, QVVOffscreen& other, const SRect& rect, int32_t& moved,
                               SPoint& origin);

// Scales the image's content by (scaleX, scaleY) into a new extent covering the placement
// rectangle and the scaled content, widened to multiples of 256; `origin` receives the new
// extent's top-left. The drawn source area is the whole image, except that each side where
// the content reaches the reference rectangle's side starts at the content's side. `mode`
// is the resampling mode.
int32_t ScaleOffscreen(const QVVOffscreen::Pointer& image, const SRect& placement, const SRect& reference,
                       double scaleX, double scaleY, int32_t mode, SPoint& origin);

}  // namespace Quivane
