#pragma once

#include <cstdint>

#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "foundation/QVString.h"

namespace Quivane {

// Layout lengths are written in base pixels for a 96-dots-per-inch screen with a 9-point
// interface font. These convert them to device pixels exactly, in rationals, so the same
// screen always gives the same layout.

// The screen's logical dots per inch, horizontal and vertical. The window layer installs
// it; false (or no probe) means the screen cannot be asked, which counts as 96 by 96.
using SScreenResolutionProbe = bool (*)(int32_t& dotsPerInchX, int32_t& dotsPerInchY);
void SetScreenResolutionProbe(SScreenResolutionProbe probe);

// max(dots per inch, 96) / 96: a screen below 96 dots is laid out as one of 96. Both
// factors are capped far beyond real screens and fonts (9600 dots, 65536 points), so no
// product of a length and the factors overflows.
QVRational GetDisplayFactor(int32_t dotsPerInch);
// trunc(points x 256) / 2304, raised to 1 when it is below 1, so fonts of 9 points or
// less never shrink the layout.
QVRational GetFontRatio(double points);
// trunc(n x factor + 1/2), exactly; the truncation is toward zero, so halves of negative
// lengths round up (-35/6 + 1/2 = -16/3 gives -5). A result beyond 32 bits saturates.
int32_t ScaleLength(int32_t n, const QVRational& factor);

// Reads the display factors from the screen; only the first call asks. The first scaling
// call makes it when start-up has not.
void InitDisplayScale();
// The display factors times the font ratio of the default interface font (from the font
// service, 9 points without one), computed on first use and kept for the run, so a
// change of screen or font while the program runs does not move the layout.
void GetScaleFactors(QVRational& fx, QVRational& fy);

int32_t ScaleToDisplayX(int32_t n);
int32_t ScaleToDisplayY(int32_t n);
SSize ScaleSizeToDisplay(const SSize& size);
// Each edge is scaled on its own, so the width may differ by one from a scaled width.
SRect ScaleRectToDisplay(const SRect& rect);
int32_t GetScaledUnit12X();
int32_t GetScaledUnit12Y();
int32_t GetScaledUnit24Y();

}  // namespace Quivane
