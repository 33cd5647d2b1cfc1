#include "raster/SBlockLayout.h"

#include <limits>

namespace Quivane {

namespace {

constexpr int32_t kBlockSide = 256;
constexpr int32_t kBlockShift = 8;

int32_t ColourChannelCount(int32_t pixelFormat) {
  switch (pixelFormat & 0x70) {
    case 0x10:
      return 1;
    case 0x20:
    case 0x40:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void SetDefaultBlockLayout(SBlockLayout& layout) { layout = SBlockLayout{}; }

void SetPackedBlockLayout(SBlockLayout& layout, int32_t pixelFormat, int32_t bits) {
  layout.ChannelOrder = pixelFormat | 1;
  layout.HorizontalBlockWide = kBlockSide;
  layout.VerticalBlockWide = kBlockSide;
  layout.HorizontalBlockShift = kBlockShift;
  layout.VerticalBlockShift = kBlockShift;
  const int32_t k = ColourChannelCount(pixelFormat);
  layout.ChannelBytes = (bits + 7) / 8;
  layout.OffsetAlphaPixelBytes = (bits + 7) / 8;
  layout.PixelBytes = ((k + 1) * bits + 7) / 8;
  layout.OffsetAlphaRowBytes = (kBlockSide * bits + 7) / 8;
  layout.bitPacked = bits == 1 ? 1 : 0;
  layout.ChannelImageCount = k;
  if (k > 0) {
    layout.OffsetImageBlock = kBlockSide * kBlockSide;
    layout.OffsetImageRowBytes = (k * bits * kBlockSide + 7) / 8;
    layout.OffsetImageBlockBytes = layout.OffsetImageRowBytes * kBlockSide;
    layout.OffsetImagePixelBytes = (k * bits + 7) / 8;
  } else {
    layout.OffsetImageBlock = 0;
    layout.OffsetImageRowBytes = 0;
    layout.OffsetImageBlockBytes = 0;
    layout.OffsetImagePixelBytes = 0;
  }
}

void SetOneBitBlockLayout(SBlockLayout& layout, int32_t pixelFormat) {
  SetPackedBlockLayout(layout, pixelFormat, 1);
}

void SetWorkingBlockLayout(SBlockLayout& layout, int32_t pixelFormat) {
  SetPackedBlockLayout(layout, pixelFormat, 8);
}

int64_t GetBlockBytes(const SBlockLayout& layout) {
  const int64_t height = layout.VerticalBlockWide;
  const int64_t image = layout.ChannelOrder == 1 ? 0 : height * layout.OffsetImageRowBytes;
  const int64_t alpha = (layout.ChannelOrder & 1) ? height * layout.OffsetAlphaRowBytes : 0;
  return image + alpha;
}

bool IsBlockLayoutAddressable(const SBlockLayout& layout) {
  const auto sideMatches = [](int32_t side, int32_t shift) {
    return shift >= 0 && shift <= 16 && side == (1 << shift);
  };
  if (!sideMatches(layout.HorizontalBlockWide, layout.HorizontalBlockShift)) return false;
  if (!sideMatches(layout.VerticalBlockWide, layout.VerticalBlockShift)) return false;
  if (layout.OffsetImageRowBytes < 0 || layout.OffsetAlphaRowBytes < 0) return false;
  const int64_t bytes = GetBlockBytes(layout);
  return bytes > 0 && bytes <= std::numeric_limits<int32_t>::max();
}

}  // namespace Quivane
