#pragma once

#include <cstdint>

#include "raster/QVVOffscreen.h"

namespace Quivane {

// A one-channel image (1 or 2 bytes) as an opaque gray (0x11) or colour (0x21) image of
// `channelBytes` (1 or 2) whose lightness is full scale minus the ink value, so a mask
// reads dark where it is set. Blocks without memory in the source stay as the new image
// made them. QVAllocException 400 for a size the offscreen refuses; empty for another
// source or target format.
QVVOffscreen::Pointer ConvertOneChannelToImage(QVVOffscreen& source, int32_t format, int32_t channelBytes);

// destination[i] = colour[i] composited by alpha[i] onto white, with 8-bit samples.
void CompositeOverWhite(uint8_t* destination, const uint8_t* color, const uint8_t* alpha, int32_t count);

// One bit per source byte, its top bit, eight to a destination byte from the most
// significant bit down; (count + 7) / 8 bytes are written.
void PackBitsMsb(uint8_t* destination, const uint8_t* source, int32_t count);

}  // namespace Quivane
