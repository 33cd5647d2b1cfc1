#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "appcore/SRect.h"

namespace Quivane {

class QVChannel;
class QVData;
class QVRGBColor;
class QVVOffscreen;

// A raster in one contiguous block: rows of interleaved channels, top row first, each row
// padded to 4 bytes. It is the exchange format between the tiled offscreens and everything
// that needs pixels in one piece (texture uploads, codecs, text). Channels lie in the
// offscreen's order with alpha last: format 0x21 is blue, green, red, alpha; 0x11 grey,
// alpha; 1 the single channel. 16-bit channels are little-endian units.
class QVBitmap {
 public:
  using Pointer = std::shared_ptr<QVBitmap>;

  static Pointer CreateShared();

  QVBitmap() = default;
  QVBitmap(const QVBitmap&) = delete;
  QVBitmap& operator=(const QVBitmap&) = delete;
  virtual ~QVBitmap();

  // Each sets the pixel layout, then makes the store (and a palette where the format has
  // one). The store's bytes are not cleared.
  bool InitIndexed8(int32_t width, int32_t height);
  bool InitRGBA32(int32_t width, int32_t height);
  bool Init(int32_t width, int32_t height, int32_t channelBytes, int32_t format);
  // A store for the size; the same size with a store keeps it. False for a negative size or
  // a store that cannot be made, changing nothing.
  bool Allocate(int32_t width, int32_t height);
  bool CreatePalette(int32_t width, int32_t height);
  void SetPaletteRamp(const QVRGBColor& first, const QVRGBColor& second);

  int32_t GetWidth() const { return m_width; }
  int32_t GetHeight() const { return m_height; }
  int32_t GetBitsPerPixel() const { return m_bitsPerPixel; }
  int32_t GetRowBytes() const { return m_rowBytes; }
  int32_t GetPixelFormat() const { return m_pixelFormat; }
  int32_t GetChannelBytes() const { return m_channelBytes; }
  int32_t GetChannelCount() const { return m_channelCount; }
  int32_t GetColorChannelCount() const { return m_colorChannelCount; }
  int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }
  uint8_t* GetPixels() const { return m_pixels; }
  const std::shared_ptr<QVData>& GetPalette() const { return m_palette; }
  SRect GetRect() const { return SRect{0, 0, m_width, m_height}; }

  bool IsMask8() const { return m_pixelFormat == 1 && m_bitsPerPixel == 8; }
  bool IsBGRA32() const { return m_pixelFormat == 0x21 && m_bitsPerPixel == 32; }
  // The offscreen's format code is this one's and its channels at its depth fill a pixel.
  bool IsFormatOf(const QVVOffscreen& offscreen) const;
  bool HasSameFormat(const QVBitmap& other) const;
  bool HasWholeBytes() const { return m_bitsPerPixel % 8 == 0; }
  // Null outside the bitmap or without a store.
  uint8_t* GetPixelAddress(int32_t x, int32_t y) const;

  // Copies a rectangle of `source` to (x, y), cut to what lies inside both; false when the
  // formats differ.
  bool CopyRect(int32_t x, int32_t y, int32_t width, int32_t height, const QVBitmap& source, int32_t sourceX,
                int32_t sourceY);
  // Blue, green, red and alpha on BGRA 32-bit bitmaps, the alpha on 8-bit masks; other
  // formats stay as they are. No alpha means opaque.
  bool FillRect(const SRect& rect, const QVRGBColor& color, std::optional<QVChannel> alpha);
  bool ClearRect(const SRect& rect);

 private:
  void SetLayout(int32_t format, int32_t channelBytes, int32_t colorChannels);
  int32_t GetPaletteSize() const;
  void FillRows(const SRect& area, const uint8_t* pixel);

  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_bitsPerPixel = 0;
  int32_t m_rowBytes = 0;
  int32_t m_pixelFormat = 0;
  int32_t m_channelBytes = 0;
  int32_t m_channelCount = 0;
  int32_t m_colorChannelCount = 0;
  int32_t m_bytesPerPixel = 0;
  std::shared_ptr<QVData> m_store;
  uint8_t* m_pixels = nullptr;
  std::shared_ptr<QVData> m_palette;
};

}  // namespace Quivane
