#include "imagefile/ImagePixelConversion.h"

#include <cstring>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

uint32_t LoadSample(const uint8_t* at, int32_t bytes) {
  if (bytes == 1) return *at;
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

void StoreSample(uint8_t* at, uint32_t value, int32_t bytes) {
  if (bytes == 1) {
    *at = static_cast<uint8_t>(value);
    return;
  }
  const auto wide = static_cast<uint16_t>(value);
  std::memcpy(at, &wide, 2);
}

// Lightness of ink value v, from `from` to `to` bytes per sample.
uint32_t Lightness(uint32_t v, int32_t from, int32_t to) {
  if (from == 1) return to == 1 ? 255 - v : (255 - v) * 257;
  return to == 1 ? (65535 - v) / 257 : 65535 - v;
}

void ConvertPart(QVVOffscreenAccessor& target, const QVVOffscreenAccessor& source, const SRect& part) {
  const int32_t from = source.GetChannelBytes();
  const int32_t to = target.GetChannelBytes();
  const int32_t components = target.GetOffscreen()->GetPixelFormat() == QVVOffscreen::kGrayAlpha ? 1 : 3;
  for (int32_t y = part.top; y < part.bottom; ++y) {
    const uint8_t* ink = source.GetAlpha() + static_cast<size_t>(y - part.top) * source.GetAlphaRowBytes();
    uint8_t* alpha = target.GetAlpha() + static_cast<size_t>(y - part.top) * target.GetAlphaRowBytes();
    uint8_t* pixel = target.GetPixel() + static_cast<size_t>(y - part.top) * target.GetPixelRowBytes();
    for (int32_t x = part.left; x < part.right; ++x) {
      const uint32_t value = Lightness(LoadSample(ink, from), from, to);
      for (int32_t k = 0; k < components; ++k) StoreSample(pixel + k * to, value, to);
      std::memset(alpha, 0xFF, static_cast<size_t>(to));
      ink += source.GetAlphaStep();
      alpha += target.GetAlphaStep();
      pixel += target.GetPixelStep();
    }
  }
}

}  // namespace

QVVOffscreen::Pointer ConvertOneChannelToImage(QVVOffscreen& source, int32_t format, int32_t channelBytes) {
  const int32_t from = source.GetChannelBytes();
  if (source.GetPixelFormat() != QVVOffscreen::kSingleChannel || source.IsBitPacked() ||
      (from != 1 && from != 2) ||
      (format != QVVOffscreen::kGrayAlpha && format != QVVOffscreen::kFourChannel) ||
      (channelBytes != 1 && channelBytes != 2))
    return {};
  auto image = QVVOffscreen::CreateShared();
  image->Create(source.GetWidth(), source.GetHeight(), channelBytes, format);
  QVVOffscreenAccessor target(image.get());
  QVVOffscreenAccessor reader(&source);
  if (target.BeginAll(1) == 0 || reader.BeginAll(0) == 0) return {};
  QVVBlockGetter parts(image.get(), image->GetBounds());
  SRect part;
  while (parts.Next(part) != 0) {
    if (!source.HasBlockMemoryAt(part.left, part.top)) continue;
    if (reader.MoveTo(part.left, part.top) == 0 || target.MoveTo(part.left, part.top) == 0) continue;
    ConvertPart(target, reader, part);
  }
  return image;
}

void CompositeOverWhite(uint8_t* destination, const uint8_t* color, const uint8_t* alpha, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t a = alpha[i];
    if (a == 0)
      destination[i] = 255;
    else if (a == 255)
      destination[i] = color[i];
    else
      destination[i] = static_cast<uint8_t>(color[i] * a / 255 + 255 - a);
  }
}

void PackBitsMsb(uint8_t* destination, const uint8_t* source, int32_t count) {
  for (int32_t i = 0; i < count; i += 8) {
    uint8_t packed = 0;
    for (int32_t k = 0; k < 8; ++k) {
      const uint8_t bit = i + k < count ? static_cast<uint8_t>(source[i + k] >> 7) : 0;
      packed = static_cast<uint8_t>(packed | (bit << (7 - k)));
    }
    destination[i / 8] = packed;
  }
}

}  // namespace Quivane
