#include "platform/posix/BitmapFormData.h"

#include <vector>

#include "platform/posix/PngCodec.h"
#include "platform/posix/TransferFormatTable.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

constexpr int32_t kFourColours = 0x20;
constexpr int32_t kAlphaPlane = 0x01;

// Copies one part of the image, lying in one block, into RGB rows.
void CopyPart(const QVVOffscreenAccessor& access, const SRect& part, bool alpha, int32_t width,
              std::vector<uint8_t>& rgb) {
  const uint8_t* colours = access.GetPixel();
  const uint8_t* alphas = alpha ? access.GetAlpha() : nullptr;
  const int32_t step = access.GetPixelStep(), rowBytes = access.GetPixelRowBytes();
  const int32_t alphaStep = alpha ? access.GetAlphaStep() : 0,
                alphaRowBytes = alpha ? access.GetAlphaRowBytes() : 0;
  uint8_t pixel[4];
  for (int32_t y = part.top; y < part.bottom; ++y) {
    const uint8_t* colour = colours + static_cast<ptrdiff_t>(y - part.top) * rowBytes;
    const uint8_t* a = alpha ? alphas + static_cast<ptrdiff_t>(y - part.top) * alphaRowBytes : nullptr;
    uint8_t* target = rgb.data() + (static_cast<size_t>(y) * width + part.left) * 3;
    for (int32_t x = part.left; x < part.right; ++x, colour += step, a += alphaStep, target += 3) {
      const uint8_t bgr[4] = {colour[0], colour[1], colour[2], 0};
      const uint8_t* source = bgr;
      if (alpha) {
        CompositeOverWhite(pixel, bgr, *a);
        source = pixel;
      }
      // Colour bytes are blue, green, red.
      target[0] = source[2];
      target[1] = source[1];
      target[2] = source[0];
    }
  }
}

}  // namespace

void CompositeOverWhite(uint8_t* destination, const uint8_t* colour, uint8_t alpha) {
  if (alpha == 255) {
    for (int i = 0; i < 4; ++i) destination[i] = colour[i];
    return;
  }
  for (int i = 0; i < 3; ++i)
    destination[i] = alpha == 0 ? 255 : static_cast<uint8_t>((65025 - (255 - colour[i]) * alpha) / 255);
  destination[3] = 0;
}

NativeFormDataPtr MakeBitmapFormData(const QVVOffscreen& image, uint32_t format) {
  const int32_t width = static_cast<int32_t>(image.GetWidth()),
                height = static_cast<int32_t>(image.GetHeight());
  if (format != kClipboardBitmap || image.GetChannelBytes() > 1 || !(image.GetPixelFormat() & kFourColours) ||
      width <= 0 || height <= 0)
    return nullptr;
  const bool alpha = (image.GetPixelFormat() & kAlphaPlane) != 0;
  // Blocks without pixels stay white.
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 0xFF);
  auto& source = const_cast<QVVOffscreen&>(image);
  QVVOffscreenAccessor access(&source);
  if (access.BeginAll(0)) {
    QVVBlockGetter blocks(&image, image.GetBounds());
    SRect part;
    while (blocks.Next(part))
      if (access.MoveTo(part.left, part.top)) CopyPart(access, part, alpha, width, rgb);
    access.End();
  }
  auto png = std::make_shared<QVData>();
  if (!PngCodec::EncodeRgb(rgb.data(), width, height, width * 3, *png)) return nullptr;
  return NewNativeFormData(TransferKindImage.GetID(), kClipboardBitmap, std::move(png), kMediumImage, 1);
}

void ReadBitmapFormData(const SNativeFormData* item, QVVOffscreen& image) {
  std::vector<uint8_t> rgba;
  int32_t width = 0, height = 0;
  if (!item || !item->handle || item->kind != TransferKindImage.GetID() ||
      (item->format & 0xFFFF) != kClipboardBitmap ||
      !PngCodec::DecodeRgba(*item->handle, rgba, width, height)) {
    image.SetupFourChannel(0, 0, 1);
    return;
  }
  image.SetupFourChannel(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1);
  QVVOffscreenAccessor access(&image);
  if (!access.BeginAll(1)) return;
  QVVBlockGetter blocks(&image, image.GetBounds());
  SRect part;
  uint8_t pixel[4];
  while (blocks.Next(part)) {
    if (!access.MoveTo(part.left, part.top)) continue;
    uint8_t* colours = access.GetPixel();
    uint8_t* alphas = access.GetAlpha();
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* colour = colours + static_cast<ptrdiff_t>(y - part.top) * access.GetPixelRowBytes();
      uint8_t* a = alphas + static_cast<ptrdiff_t>(y - part.top) * access.GetAlphaRowBytes();
      const uint8_t* source = rgba.data() + (static_cast<size_t>(y) * width + part.left) * 4;
      for (int32_t x = part.left; x < part.right;
           ++x, colour += access.GetPixelStep(), a += access.GetAlphaStep(), source += 4) {
        // Images arrive opaque, as bitmaps do: any transparency is laid on white.
        const uint8_t bgr[4] = {source[2], source[1], source[0], 0};
        CompositeOverWhite(pixel, bgr, source[3]);
        colour[0] = pixel[0];
        colour[1] = pixel[1];
        colour[2] = pixel[2];
        *a = 255;
      }
    }
  }
  access.End();
}

}  // namespace Quivane
