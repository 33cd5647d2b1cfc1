#pragma once

#include <cstdint>

#include "raster/QVRGBColor.h"

namespace Quivane {

// The light or dark look of the user interface: which scheme is active (2 dark, any other
// value light) and a brightness adjustment. Applying a scheme fills the interface colours
// 1 to 16 of QVApplicationColor, sets its shade (-128 dark, 0 light) and redraws every
// window. One record per process; every operation but creation throws QVException 1
// without it. User-interface thread only.

// Creates the record once and applies the light scheme at brightness 0.
void CreateInterfaceColorScheme();
void DestroyInterfaceColorScheme();
// Does nothing when both values are the ones stored.
void SetInterfaceColorScheme(int32_t scheme, int32_t brightness);
int32_t GetInterfaceColorScheme();
int32_t GetInterfaceBrightness();

// The colour with its HSV value raised by 436 per brightness step, clamped to 0..65535;
// unchanged for brightness 0.
QVRGBColor AdjustColorBrightness(const QVRGBColor& color, int32_t brightness);

}  // namespace Quivane
