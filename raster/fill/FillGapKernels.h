#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// The mask kernels of gap closing. All masks share one coordinate system and every kernel
// reads and writes only inside its rectangle (right and bottom exclusive).

// The barrier of the gap-closing flood over `rect`: every pixel that is not fillable blocks,
// and every one of them that touches a fillable pixel inside `rect` also blocks the outline of
// the square of side n + 1 from (x - n/2, y - n/2), so openings up to about n pixels close.
// Fillable pixels inside the seed square (intersected with `rect` in place) never block.
// Only bits inside `writable` change: a rectangle widened so that lines near its edge see
// their neighbours may still hand back only its own part.
void BuildGapBarrier(const QVBitmap1Bit& fillable, QVBitmap1Bit& barrier, int32_t n, const SRect& rect,
                     SRect& seedSquare, const SRect& writable);

// Lets the region flow back into fillable pixels next to it: up to n pixels down and up from
// every region pixel with an open side there, and from each pixel of that column run up to n
// pixels sideways where the region pixel is open sideways. Only sets bits of `target`.
void ExtendFillIntoGaps(const QVBitmap1Bit& region, QVBitmap1Bit& target, const QVBitmap1Bit& fillable,
                        int32_t n, const SRect& rect);

// Pulls the region back from fillable pixels it does not cover: around each frontier pixel
// (fillable, outside `source`, with a 4-neighbour in `source`) not yet inside an earlier box,
// the box of half-size `reach` (whole bytes, inside `rect`) of `target` becomes `source`
// eroded `passes` times toward the open fillable pixels.
void ErodeFillAtOpenings(const QVBitmap1Bit& source, QVBitmap1Bit& target, const QVBitmap1Bit& fillable,
                         int32_t passes, const SRect& rect, int32_t reach);

// One box of the above: `target` over the box = `source` eroded `passes` times, each pass
// clearing the 4-neighbours (inside the box) of every fillable pixel outside the region.
void ErodeFillNearOpenArea(const QVBitmap1Bit& source, QVBitmap1Bit& target, const QVBitmap1Bit& fillable,
                           int32_t passes, const SRect& box);

}  // namespace Quivane
