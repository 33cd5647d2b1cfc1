#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVBlockRender.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVVOffscreen;
class QVVOffscreenAccessor;

// What every piece of a walk hands the block compositor besides the pixels.
struct SLayerBlendSettings {
  int32_t opacity = 256;
  int32_t composite = 0;
  int32_t clipped = 0;
  // Pieces may go eight pixels at a time; once a piece is not aligned the rest of the walk
  // is not either.
  int32_t aligned = 0;
  int32_t firstColorFlag = 0;
  QVRGBColor firstColor;
  int32_t secondColorFlag = 0;
  QVRGBColor secondColor;
  int32_t colorTypeOn = 0;
  SRenderColorType colorType;
};

// Walk the blocks of a layer's level offscreen (and of its mask) under a rectangle of the
// source and draw each piece onto the target at the piece plus `origin`. Source blocks
// that hold no pixels cost one test.
void BlendSourceBlocks(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreen& source,
                       const SRect& sourceRect, SPoint origin, SLayerBlendSettings settings);
// Through the mask placed at `maskOffset` in source coordinates. With `outsideShown`, pixels
// outside the mask and over mask blocks that hold nothing are drawn unmasked; else hidden.
void BlendSourceBlocksWithMask(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreen& source,
                               const SRect& sourceRect, SPoint origin, QVVOffscreen& mask, SPoint maskOffset,
                               int32_t outsideShown, SLayerBlendSettings settings);
// The mask's overlay colour where the mask hides, over target blocks that hold pixels.
void BlendMaskOverlayBlocks(QVVOffscreenAccessor& target, QVBlockRender& compositor, QVVOffscreen& mask,
                            const SRect& maskRect, SPoint origin, SLayerBlendSettings settings);

}  // namespace Quivane
