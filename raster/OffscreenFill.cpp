#include "raster/OffscreenFill.h"

#include <cstring>

#include "raster/OffscreenSample.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

SRect ClipToImage(const QVVOffscreen& image, const SRect& rect) {
  SRect clipped = rect;
  clipped.Intersect(image.GetBounds());
  return clipped;
}

bool IsWholeBlock(const QVVOffscreenAccessor& accessor, const SRect& part) {
  return part.GetWidth() == accessor.GetLayout().HorizontalBlockWide &&
         part.GetHeight() == accessor.GetLayout().VerticalBlockWide;
}

// One plane of a block part, walked from the accessor's current pixel: `count` samples
// of `step` bytes per row, `rows` rows `rowBytes` apart. A whole block's rows lie back to
// back, so it is treated as one long row: one run per plane.
struct SPlaneRun {
  uint8_t* first = nullptr;
  int32_t count = 0;
  int32_t rows = 0;
  int32_t step = 0;
  int32_t rowBytes = 0;
};

SPlaneRun MakeRun(uint8_t* first, const SRect& part, int32_t step, int32_t rowBytes, bool whole) {
  if (whole && rowBytes == part.GetWidth() * step)
    return SPlaneRun{first, part.GetWidth() * part.GetHeight(), 1, step, rowBytes};
  return SPlaneRun{first, part.GetWidth(), part.GetHeight(), step, rowBytes};
}

SPlaneRun AlphaRun(const QVVOffscreenAccessor& accessor, const SRect& part) {
  return MakeRun(accessor.GetAlpha(), part, accessor.GetAlphaStep(), accessor.GetAlphaRowBytes(),
                 IsWholeBlock(accessor, part));
}

void FillSamples(const SPlaneRun& run, uint32_t value, int32_t channelBytes) {
  for (int32_t row = 0; row < run.rows; ++row) {
    uint8_t* at = run.first + static_cast<size_t>(row) * run.rowBytes;
    if (channelBytes == 1 && run.step == 1) {
      std::memset(at, static_cast<int>(value), static_cast<size_t>(run.count));
      continue;
    }
    for (int32_t i = 0; i < run.count; ++i)
      StoreSample(at + static_cast<size_t>(i) * run.step, value, channelBytes);
  }
}

// Every byte of the image plane's pixels in the part becomes 255 (white).
void WhitenImagePlane(const QVVOffscreenAccessor& accessor, const SRect& part) {
  if (accessor.GetPixel() == nullptr || accessor.GetLayout().ChannelImageCount == 0) return;
  const int32_t step = accessor.GetPixelStep();
  const SPlaneRun run =
      MakeRun(accessor.GetPixel(), part, step, accessor.GetPixelRowBytes(), IsWholeBlock(accessor, part));
  for (int32_t row = 0; row < run.rows; ++row) {
    std::memset(run.first + static_cast<size_t>(row) * run.rowBytes, 0xFF,
                static_cast<size_t>(run.count) * step);
  }
}

bool AlphaEquals(const SPlaneRun& run, uint32_t value, int32_t channelBytes) {
  for (int32_t row = 0; row < run.rows; ++row) {
    const uint8_t* at = run.first + static_cast<size_t>(row) * run.rowBytes;
    for (int32_t i = 0; i < run.count; ++i) {
      if (LoadSample(at + static_cast<size_t>(i) * run.step, channelBytes) != value) return false;
    }
  }
  return true;
}

// The alpha never-written pixels read as, when blocks holding only it may be dropped;
// false when the image keeps its blocks (a non-zero fill on an image with colour).
bool ReleasableAlpha(const QVVOffscreen& image, uint32_t& value) {
  value = image.DoesInitialize() != 0 ? image.GetFillAlpha() : 0;
  return value == 0 || image.GetPixelFormat() == QVVOffscreen::kSingleChannel;
}

// Queues the block holding `part` when its alpha inside the image is all `value`.
void QueueIfEmpty(QVVOffscreenAccessor& accessor, const SRect& part, uint32_t value) {
  QVVOffscreen& image = *accessor.GetOffscreen();
  const int32_t index = image.GetBlockIndex(part.left, part.top);
  if (!image.HasBlockMemory(index) || accessor.MoveTo(part.left, part.top) == 0) return;
  if (AlphaEquals(AlphaRun(accessor, part), value, accessor.GetChannelBytes()))
    accessor.QueueBlockRelease(index);
}

}  // namespace

int32_t FillOffscreenRect(QVVOffscreen& image, const SRect& rect, const QVRGBColor& color,
                          const QVChannel* opacity) {
  const SRect area = ClipToImage(image, rect);
  if (area.IsEmpty()) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  QVVBlockGetter parts(accessor);
  SRect part;
  while (parts.Next(part) != 0) {
    if (accessor.MoveTo(part.left, part.top) == 0) continue;
    if (IsWholeBlock(accessor, part)) {
      accessor.FillBlock(color, opacity);
    } else {
      accessor.FillBlockRect(part, color, opacity);
    }
  }
  return 1;
}

int32_t ClearOffscreenRectWith(QVVOffscreen& image, const SRect& rect, int32_t toFill) {
  const SRect area = ClipToImage(image, rect);
  if (area.IsEmpty()) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  const uint32_t value = toFill != 0 ? image.GetFillAlpha() : 0;
  // A block without memory already reads as the value unless clearing a non-zero fill.
  const bool skipEmpty = toFill != 0 || image.GetFillAlpha() == 0;
  QVVBlockGetter parts(accessor);
  SRect part;
  while (parts.Next(part) != 0) {
    if (skipEmpty && !image.HasBlockMemoryAt(part.left, part.top)) continue;
    if (accessor.MoveTo(part.left, part.top) == 0) continue;
    FillSamples(AlphaRun(accessor, part), value, accessor.GetChannelBytes());
    WhitenImagePlane(accessor, part);
  }
  return 1;
}

int32_t ClearOffscreenRect(QVVOffscreen& image, const SRect& rect) {
  return ClearOffscreenRectWith(image, rect, 0);
}

int32_t ClearOffscreenRectToFill(QVVOffscreen& image, const SRect& rect) {
  return ClearOffscreenRectWith(image, rect, 1);
}

int32_t InvertOffscreenAlpha(QVVOffscreen& image, const SRect& rect) {
  const SRect area = ClipToImage(image, rect);
  if (area.IsEmpty()) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  if ((image.GetPixelFormat() & 1) == 0) return 1;
  const int32_t c = accessor.GetChannelBytes();
  const uint32_t full = SampleMaximum(c);
  QVVBlockGetter parts(accessor);
  SRect part;
  while (parts.Next(part) != 0) {
    if (accessor.MoveTo(part.left, part.top) == 0) continue;
    const SPlaneRun run = AlphaRun(accessor, part);
    for (int32_t row = 0; row < run.rows; ++row) {
      uint8_t* at = run.first + static_cast<size_t>(row) * run.rowBytes;
      for (int32_t i = 0; i < run.count; ++i, at += run.step) StoreSample(at, full - LoadSample(at, c), c);
    }
  }
  return 1;
}

int32_t FillCheckerboard(QVVOffscreen& image, const SRect& rect) {
  if (image.GetPixelFormat() != QVVOffscreen::kFourChannel || image.GetChannelBytes() != 1) return 0;
  const SRect area = ClipToImage(image, rect);
  if (area.IsEmpty()) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  QVVBlockGetter parts(accessor);
  SRect part;
  while (parts.Next(part) != 0) {
    if (accessor.MoveTo(part.left, part.top) == 0) continue;
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* alpha = accessor.GetAlpha() + static_cast<size_t>(y - part.top) * accessor.GetAlphaRowBytes();
      uint8_t* pixel = accessor.GetPixel() + static_cast<size_t>(y - part.top) * accessor.GetPixelRowBytes();
      for (int32_t x = part.left; x < part.right;
           ++x, alpha += accessor.GetAlphaStep(), pixel += accessor.GetPixelStep()) {
        const uint8_t shade = ((x / 4) % 2) != ((y / 4) % 2) ? 210 : 255;
        *alpha = 255;
        pixel[0] = pixel[1] = pixel[2] = shade;
        pixel[3] = 255;
      }
    }
  }
  return 1;
}

int32_t ReleaseEmptyBlocks(QVVOffscreen& image) {
  uint32_t value = 0;
  if (!ReleasableAlpha(image, value)) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginAll(0) == 0) return 0;
  QVVBlockGetter parts(&image, image.GetBounds());
  SRect part;
  while (parts.Next(part) != 0) QueueIfEmpty(accessor, part, value);
  accessor.End();
  return 1;
}

int32_t ReleaseBlockIfEmpty(QVVOffscreen& image, int32_t blockIndex) {
  if (blockIndex < 0 || blockIndex >= image.GetBlockCount() || !image.HasBlockMemory(blockIndex)) return 0;
  uint32_t value = 0;
  if (!ReleasableAlpha(image, value)) return 1;
  const SRect part = ClipToImage(image, image.GetBlockRect(blockIndex));
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(0, part) == 0) return 0;
  QueueIfEmpty(accessor, part, value);
  accessor.End();
  return 1;
}

std::vector<SRect> SubtractRect(const SRect& inner, const SRect& outer) {
  std::vector<SRect> strips;
  if (inner.left < outer.left || outer.right < inner.right || inner.top < outer.top ||
      outer.bottom < inner.bottom) {
    return strips;
  }
  const SRect candidates[] = {
      {outer.left, outer.top, outer.right, inner.top},
      {outer.left, inner.top, inner.left, inner.bottom},
      {inner.right, inner.top, outer.right, inner.bottom},
      {outer.left, inner.bottom, outer.right, outer.bottom},
  };
  for (const SRect& strip : candidates) {
    if (!strip.IsEmpty()) strips.push_back(strip);
  }
  return strips;
}

}  // namespace Quivane
