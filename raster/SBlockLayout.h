#pragma once

#include <cstdint>

namespace Quivane {

// How the pixels of an offscreen lie in each of its blocks: an alpha plane first, then a
// pixel-interleaved image plane. Copied by value; the first fourteen fields are stored
// with the image, so their names are those of the stored columns.
struct SBlockLayout {
  int32_t ChannelOrder = 1;
  int32_t ChannelBytes = 1;
  int32_t ChannelImageCount = 0;
  int32_t PixelBytes = 1;
  int32_t OffsetImageBlockBytes = 0;
  int32_t OffsetImagePixelBytes = 0;
  int32_t OffsetImageRowBytes = 0;
  int32_t OffsetAlphaPixelBytes = 0;
  int32_t OffsetAlphaRowBytes = 0;
  int32_t OffsetImageBlock = 0;
  int32_t HorizontalBlockWide = 256;
  int32_t VerticalBlockWide = 256;
  int32_t HorizontalBlockShift = 8;
  int32_t VerticalBlockShift = 8;
  int32_t bitPacked = 0;

  bool operator==(const SBlockLayout&) const = default;
};

// The layout of a new offscreen: one 1-byte channel, 256 x 256 blocks.
void SetDefaultBlockLayout(SBlockLayout& layout);
// The packed layout of format 1 or 0x11 at 1 or 8 bits per sample.
void SetPackedBlockLayout(SBlockLayout& layout, int32_t pixelFormat, int32_t bits);
void SetOneBitBlockLayout(SBlockLayout& layout, int32_t pixelFormat);
void SetWorkingBlockLayout(SBlockLayout& layout, int32_t pixelFormat);
// Bytes of one block's memory. The sum is taken in 64 bits so that a damaged record
// cannot wrap it; see IsBlockLayoutAddressable.
int64_t GetBlockBytes(const SBlockLayout& layout);
// True when the block size is a power of two matching its shift, one block's memory fits
// a signed 32-bit byte count, and both planes lie inside it: all block arithmetic of such
// a layout stays in range, whatever record a file held.
bool IsBlockLayoutAddressable(const SBlockLayout& layout);

}  // namespace Quivane
