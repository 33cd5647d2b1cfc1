#pragma once

#include <cstdint>

#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreen;

// Lays an 8-bit coverage mask (its first plane: 0 nothing, 255 full) into `target` in one
// colour: the width x height piece of the mask at (maskX, maskY) lands at (x, y). The copy
// is cut to the target, to `limit` and to the mask, keeping every pixel where it would
// have landed uncut. The coverage of a pixel is mask value x opacity / 255 (the opacity's
// top 8 bits); nothing is drawn at opacity 0.
//
// With `fade` set, a piece cut out of a longer run (the mask continues left of maskX or
// right of maskX + width) softens its cut ends over up to 32 columns; the right end wins
// where both fades would apply, so a narrow piece cut on both sides only fades out.
//
// How a pixel takes the coverage c depends on the target's format: a one-channel target
// gains c over its value, a gray target blends alpha and gray (the colour's luminance)
// by c, any other target blends the colour in: made opaque with `fade`, composed over
// its alpha without. Samples wider than a byte take c and the colour scaled to their
// width. The mask may have samples of any width; their top byte is read.
void DrawCoverageMask(QVVOffscreen& target, int32_t x, int32_t y, QVVOffscreen& mask, int32_t maskX,
                      int32_t maskY, int32_t width, int32_t height, int32_t fade, const QVRGBColor& color,
                      const QVChannel& opacity, const SRect& limit);

}  // namespace Quivane
