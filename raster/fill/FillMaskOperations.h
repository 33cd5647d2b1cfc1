#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "raster/mask/QVBitmap1Bit.h"

namespace Quivane {

// Whole-mask combinations of fill masks of one size, changing the first operand X in place.
// The bits past the width in each row's last byte never change. The two that report a box
// give 1 and the bounds of the set bits afterwards (left and right on byte boundaries, right
// at most the width), or 0 with the box untouched when no bit is set.

// X := not X.
int32_t InvertFillMask(QVBitmap1Bit& x, SRect& box);
// X := area and not X: the part of the area the fill did not reach.
int32_t SubtractFromArea(QVBitmap1Bit& x, const QVBitmap1Bit& area, SRect& box);
// X := (not X) or Y.
void InvertAndUnite(QVBitmap1Bit& x, const QVBitmap1Bit& y);
// X := X or (not Y).
void UniteWithInverse(QVBitmap1Bit& x, const QVBitmap1Bit& y);
// X := X and not Y.
void SubtractMask(QVBitmap1Bit& x, const QVBitmap1Bit& y);

}  // namespace Quivane
