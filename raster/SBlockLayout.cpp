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
  const int32_t c = layout.ChannelBytes;
  if (c != 1 && c != 2 && c != 4) return false;
  if (layout.OffsetImageRowBytes < 0 || layout.OffsetAlphaRowBytes < 0) return false;
  const int64_t bytes = GetBlockBytes(layout);
  if (bytes <= 0 || bytes > std::numeric_limits<int32_t>::max()) return false;
  // Every pixel a fill or a scan reaches must lie inside the block's memory.
  const int64_t width = layout.HorizontalBlockWide;
  const int64_t height = layout.VerticalBlockWide;
  const int64_t alphaRow = (layout.ChannelOrder & 1) ? layout.OffsetAlphaRowBytes : 0;
  if (layout.ChannelOrder & 1) {
    const int64_t needed = layout.bitPacked != 0 ? (width + 7) / 8 : width * layout.OffsetAlphaPixelBytes;
    if (layout.OffsetAlphaPixelBytes != c || alphaRow < needed) return false;
  }
  if (layout.ChannelOrder & 0x70) {
    const int64_t k = layout.ChannelImageCount;
    if (k != 1 && k != 4) return false;
    const int64_t pixel = layout.OffsetImagePixelBytes;
    const int64_t needed = layout.bitPacked != 0 ? (width * k + 7) / 8 : width * pixel;
    if ((layout.bitPacked == 0 && pixel < k * c) || layout.OffsetImageRowBytes < needed) return false;
    if (layout.OffsetImageBlockBytes < height * alphaRow ||
        layout.OffsetImageBlockBytes + height * layout.OffsetImageRowBytes > bytes) {
      return false;
    }
  }
  return true;
}

}  // namespace Quivane
