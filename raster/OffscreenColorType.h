#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/QVBlockRender.h"

namespace Quivane {

class QVVOffscreen;

// Showing an image in a reduced colour type, in place: two tones (Index 2; black and
// white split at a brightness threshold, pixels below an opacity threshold dropped) or
// gray (any other Index but 0 and -1, which mean no change); and binarising a mask. The
// settings are the nine fields of SRenderColorType, whose MaskColorType is the binarise
// flag of the mask mode and ThresholdMask its threshold.
//
// Brightness is int(luminance x 255) of a colour pixel's red (byte 2), green (1) and blue
// (0), or a gray pixel's value; a colour pixel's fourth byte is never changed. Thresholds
// are the top bytes of their channels. Only 1-byte images of codes 1, 0x11 and 0x21 are
// converted; others (CMYK among them, and bit-packed images) are left as they are with
// result 1.

// Converts the rectangle with `opacity` (0 to 256; it scales the alpha before the
// opacity threshold when ApplyOpacity is set). 0 without an image or when another thread
// writes the area; otherwise 1, also when there was nothing to do, in which case no
// access is taken.
int32_t ApplyColorType(QVVOffscreen* image, const SRenderColorType& settings, const SRect& rect,
                       int32_t opacity, int32_t maskMode);
// ApplyColorType, not in mask mode, with the first seven fields of `fields` over defaults.
int32_t ApplyLayerColorType(QVVOffscreen* image, const SRenderColorType& fields, const SRect& rect,
                            int32_t opacity);
// ApplyColorType in mask mode at full opacity with the binarise flag and threshold over
// defaults.
int32_t ApplyMaskBinarize(QVVOffscreen* image, int32_t binarize, uint32_t threshold, const SRect& rect);

// Writes into a one-channel mask what the colour type keeps of a gray or colour image of
// the same size and channel width: two tones give 255 or 0 by the kept tone, gray gives
// the alpha weighted by brightness (only black kept: by darkness). Pixels of alpha 0 leave
// the mask. 0 for a missing or mismatched pair or a refused access, else 1.
int32_t MakeMaskFromColorType(QVVOffscreen* mask, QVVOffscreen* image, const SRenderColorType& settings);

}  // namespace Quivane
