#pragma once

#include <cstdint>

namespace Quivane {

// One-bit images keep 8 samples in a byte; drawing code works on byte samples holding 0
// or 255. These convert between the two forms.

// Writes count / 8 bytes: sample k of each run of 8 goes to bit 7 - k and is set when the
// sample's top bit is set (so 128 and above read as ink).
void PackOneBitSamples(uint8_t* packed, const uint8_t* samples, int32_t count);
// Writes count samples, 255 for a set bit and 0 for a clear one.
void UnpackOneBitSamples(uint8_t* samples, const uint8_t* packed, int32_t count);

// Whole blocks: the alpha plane at offset 0 and, for any format other than 1, the colour
// plane at the given offsets. Rows are `width` samples (width / 8 packed bytes). Nothing
// happens when either block is null.
void PackOneBitBlock(uint8_t* packed, int32_t packedColorOffset, const uint8_t* working, int32_t pixelFormat,
                     int32_t workingColorOffset, int32_t width, int32_t height);
void UnpackOneBitBlock(uint8_t* working, int32_t workingColorOffset, const uint8_t* packed,
                       int32_t pixelFormat, int32_t packedColorOffset, int32_t width, int32_t height);

}  // namespace Quivane
