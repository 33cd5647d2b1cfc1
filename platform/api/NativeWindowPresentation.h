#pragma once

#include <cstdint>

#include "platform/api/NativeWindowRecords.h"

namespace Quivane {
class QVVOffscreen;
}

namespace Quivane::Legacy {

// Puts the source rectangle of an offscreen at the destination point of the painted
// window (client coordinates), all of it in one frame. A layered window shows the whole
// offscreen as its image instead, premultiplied by its alpha.
void NativeWindowDrawOffscreen(SNativePaintParam* paint, int32_t destX, int32_t destY,
                               QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY, int32_t width,
                               int32_t height);
// Shows the area (origin and size) of the offscreen as the whole image of a layered window.
void NativeWindowUpdateLayered(SNativePaintParam* paint, QVVOffscreen& offscreen, int32_t areaX,
                               int32_t areaY, int32_t width, int32_t height);

}  // namespace Quivane::Legacy
