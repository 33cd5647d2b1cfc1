#include "raster/bitmap/QVBitmap.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <limits>
#include <new>

#include "foundation/QVData.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/bitmap/FitCopyRect.h"

namespace Quivane {

namespace {

int32_t ColorChannelsOf(int32_t format) {
  if (format & 0x10) return 1;
  if (format & 0x20) return 3;
  if (format & 0x40) return 4;
  return 0;
}

}  // namespace

QVBitmap::Pointer QVBitmap::CreateShared() { return std::make_shared<QVBitmap>(); }

QVBitmap::~QVBitmap() = default;

void QVBitmap::SetLayout(int32_t format, int32_t channelBytes, int32_t colorChannels) {
  m_pixelFormat = format;
  m_channelBytes = channelBytes;
  m_colorChannelCount = colorChannels;
  m_channelCount = colorChannels + (format & 1);
  m_bytesPerPixel = channelBytes * m_channelCount;
  m_bitsPerPixel = m_bytesPerPixel * 8;
}

bool QVBitmap::InitIndexed8(int32_t width, int32_t height) {
  SetLayout(1, 1, 0);
  return CreatePalette(width, height);
}

bool QVBitmap::InitRGBA32(int32_t width, int32_t height) {
  SetLayout(0x21, 1, 3);
  return CreatePalette(width, height);
}

bool QVBitmap::Init(int32_t width, int32_t height, int32_t channelBytes, int32_t format) {
  SetLayout(format, channelBytes, ColorChannelsOf(format));
  return CreatePalette(width, height);
}

bool QVBitmap::Allocate(int32_t width, int32_t height) {
  if (width < 0 || height < 0) return false;
  if (width == m_width && height == m_height && m_store) return true;
  const int64_t rowBytes = (int64_t{width} * m_bitsPerPixel + 31) / 32 * 4;
  const int64_t bytes = rowBytes * height;
  if (bytes > std::numeric_limits<int32_t>::max()) return false;
  auto store = std::make_shared<QVData>();
  try {
    store->SetSize(static_cast<int32_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  m_store = std::move(store);
  m_pixels = bytes > 0 ? m_store->GetWritableBuffer() : nullptr;
  m_width = width;
  m_height = height;
  m_rowBytes = static_cast<int32_t>(rowBytes);
  return true;
}

int32_t QVBitmap::GetPaletteSize() const {
  if (m_pixelFormat == 1) return 1;
  if ((m_pixelFormat & 0x10) && m_channelCount > 0) return std::min(m_bitsPerPixel / m_channelCount, 256);
  return 0;
}

bool QVBitmap::CreatePalette(int32_t width, int32_t height) {
  if (!Allocate(width, height)) return false;
  const int32_t entries = GetPaletteSize();
  if (m_palette || entries == 0) return true;
  m_palette = std::make_shared<QVData>();
  m_palette->SetSize(entries * 4);
  SetPaletteRamp(QVRGBColor::From8(0, 0, 0), QVRGBColor::From8(255, 255, 255));
  return true;
}

void QVBitmap::SetPaletteRamp(const QVRGBColor& first, const QVRGBColor& second) {
  if (!m_palette) return;
  const int32_t entries = m_palette->GetSize() / 4;
  uint8_t* bytes = m_palette->GetWritableBuffer();
  const uint8_t firstBGR[3] = {first.GetBlue8(), first.GetGreen8(), first.GetRed8()};
  const uint8_t secondBGR[3] = {second.GetBlue8(), second.GetGreen8(), second.GetRed8()};
  for (int32_t i = 0; i < entries; ++i) {
    uint8_t* entry = bytes + i * 4;
    if (entries == 1) {
      std::copy_n(firstBGR, 3, entry);
    } else {
      const int32_t d = 255 * i / entries;
      for (int c = 0; c < 3; ++c)
        entry[c] = static_cast<uint8_t>((secondBGR[c] * (255 - d) + firstBGR[c] * d) / 255);
    }
    entry[3] = 0;
  }
}

bool QVBitmap::IsFormatOf(const QVVOffscreen& offscreen) const {
  const int32_t format = offscreen.GetPixelFormat();
  return format == m_pixelFormat &&
         (ColorChannelsOf(format) + (format & 1)) * offscreen.GetChannelBytes() * 8 == m_bitsPerPixel;
}

bool QVBitmap::HasSameFormat(const QVBitmap& other) const {
  return m_pixelFormat == other.m_pixelFormat && m_bitsPerPixel == other.m_bitsPerPixel;
}

uint8_t* QVBitmap::GetPixelAddress(int32_t x, int32_t y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels == nullptr) return nullptr;
  return m_pixels + int64_t{y} * m_rowBytes + int64_t{x} * m_bytesPerPixel;
}

bool QVBitmap::CopyRect(int32_t x, int32_t y, int32_t width, int32_t height, const QVBitmap& source,
                        int32_t sourceX, int32_t sourceY) {
  if (!HasSameFormat(source) || !HasWholeBytes()) return false;
  SRect to;
  SRect from;
  if (!FitCopyRect(x, y, width, height, sourceX, sourceY, m_width, m_height, source.m_width, source.m_height,
                   to, from)) {
    return true;
  }
  const size_t rowBytes = size_t(to.GetWidth()) * m_bytesPerPixel;
  for (int32_t row = 0; row < to.GetHeight(); ++row) {
    std::memmove(GetPixelAddress(to.left, to.top + row), source.GetPixelAddress(from.left, from.top + row),
                 rowBytes);
  }
  return true;
}

void QVBitmap::FillRows(const SRect& area, const uint8_t* pixel) {
  for (int32_t y = area.top; y < area.bottom; ++y) {
    uint8_t* out = GetPixelAddress(area.left, y);
    for (int32_t x = area.left; x < area.right; ++x, out += m_bytesPerPixel)
      std::memcpy(out, pixel, m_bytesPerPixel);
  }
}

bool QVBitmap::FillRect(const SRect& rect, const QVRGBColor& color, std::optional<QVChannel> alpha) {
  SRect area = rect;
  if (area.Intersect(GetRect()) == 0) return true;
  if (!HasWholeBytes()) return false;
  const uint8_t opacity = alpha ? alpha->Get8() : 255;
  if (opacity == 0 || m_pixels == nullptr) return true;
  if (IsBGRA32()) {
    const uint8_t pixel[4] = {color.GetBlue8(), color.GetGreen8(), color.GetRed8(), opacity};
    FillRows(area, pixel);
  } else if (IsMask8()) {
    FillRows(area, &opacity);
  }
  return true;
}

bool QVBitmap::ClearRect(const SRect& rect) {
  SRect area = rect;
  if (area.Intersect(GetRect()) == 0) return true;
  if (!HasWholeBytes()) return false;
  if (m_pixels == nullptr) return true;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    std::memset(GetPixelAddress(area.left, y), 0, size_t(area.GetWidth()) * m_bytesPerPixel);
  }
  return true;
}

}  // namespace Quivane
