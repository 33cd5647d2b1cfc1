#pragma once

#include <cstdint>
#include <vector>

#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVRGBColor;
class QVVOffscreen;

// Rectangle-wide changes of an offscreen's pixels. Every routine registers write access
// over its rectangle (cut to the image) for its whole run and returns 0, changing nothing,
// when another thread holds that area for writing; otherwise, and for an empty rectangle,
// it returns 1. Samples of 1, 2 and 4 bytes are handled; one-bit images are worked on
// through the accessor's 8-bit working copies (samples 0 or 255).

// Fills with the colour at the opacity (full without one); whole blocks in one pass.
int32_t FillOffscreenRect(QVVOffscreen& image, const SRect& rect, const QVRGBColor& color,
                          const QVChannel* opacity);

// Sets every alpha value of the rectangle to 0 (toFill 0) or to the fill alpha (toFill 1)
// and every image byte to 255 (white). Blocks without memory already read as that alpha
// and stay without memory, except when clearing to 0 an image whose fill alpha is not 0.
int32_t ClearOffscreenRectWith(QVVOffscreen& image, const SRect& rect, int32_t toFill);
int32_t ClearOffscreenRect(QVVOffscreen& image, const SRect& rect);
int32_t ClearOffscreenRectToFill(QVVOffscreen& image, const SRect& rect);

// Complements every alpha value of the rectangle at the channel width. Never-written
// blocks first receive memory holding the fill, which is then inverted.
int32_t InvertOffscreenAlpha(QVVOffscreen& image, const SRect& rect);

// 4 x 4 checks of light gray (210) and white, opaque, for 1-byte colour images; the
// rectangle must lie inside one block.
int32_t FillCheckerboard(QVVOffscreen& image, const SRect& rect);

// Discards the memory of blocks whose alpha inside the image equals the value
// never-written pixels read as, so they cost nothing again. The image plane is not
// examined. An image whose fill alpha is not 0 is left unless it has no image plane.
int32_t ReleaseEmptyBlocks(QVVOffscreen& image);
// The same for one block; 0 when it has no memory or the index is outside the image.
int32_t ReleaseBlockIfEmpty(QVVOffscreen& image, int32_t blockIndex);

// The parts of `outer` outside `inner`: top, left, right and bottom strips, the empty ones
// left out. Empty when `inner` does not lie within `outer`.
std::vector<SRect> SubtractRect(const SRect& inner, const SRect& outer);

}  // namespace Quivane
