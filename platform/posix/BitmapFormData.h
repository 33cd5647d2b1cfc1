#pragma once

#include <cstdint>
#include <memory>

#include "platform/api/SNativeFormData.h"

namespace Quivane {

class QVVOffscreen;

// One pixel over white paper: opaque colour stays, transparent becomes white, anything
// between is mixed; the fourth byte becomes 0.
void CompositeOverWhite(uint8_t* destination, const uint8_t* colour, uint8_t alpha);

// An image item in format 2: the offscreen composed over white, as PNG. Null unless the
// format is 2 and the offscreen has four colour channels of 8 bits.
NativeFormDataPtr MakeBitmapFormData(const QVVOffscreen& image, uint32_t format);
// The image of a format-2 item, opaque, into `image` (four channels and alpha); a 0 x 0
// layout for any other item or for PNG data that cannot be read within the size limits.
void ReadBitmapFormData(const SNativeFormData* item, QVVOffscreen& image);

}  // namespace Quivane
