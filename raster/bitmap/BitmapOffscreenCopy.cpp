#include "raster/bitmap/BitmapOffscreenCopy.h"

#include <bit>
#include <cstring>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/bitmap/FitCopyRect.h"
#include "raster/bitmap/QVBitmap.h"

namespace Quivane {

namespace {

// Which channels of a bitmap pixel come from the colour plane and which one from alpha.
struct SPixelPlan {
  int32_t colorChannels = 0;
  bool alphaOnly = false;
};

SPixelPlan PlanFor(const QVBitmap& bitmap, bool alphaOnly) {
  if (alphaOnly) return SPixelPlan{0, true};
  return SPixelPlan{bitmap.GetColorChannelCount(), false};
}

// The block's pixels go to or come from bitmap pixel (px + dx, py + dy).
struct SBlockCopy {
  SRect piece;
  int32_t dx = 0;
  int32_t dy = 0;
};

// The common case of 8-bit blue, green, red and alpha: the colour plane's four bytes move
// as one word whose top byte (the fourth, on this little-endian system) the alpha replaces.
static_assert(std::endian::native == std::endian::little);
bool ReadBGRA8Piece(QVBitmap& bitmap, const QVVOffscreenAccessor& reader, const SBlockCopy& copy,
                    const SPixelPlan& plan) {
  if (plan.colorChannels != 3 || reader.GetChannelBytes() != 1 || reader.GetPixelStep() != 4 ||
      reader.GetAlphaStep() != 1 || reader.GetPixel() == nullptr) {
    return false;
  }
  const uint8_t* alphaRow = reader.GetAlpha();
  const uint8_t* colorRow = reader.GetPixel();
  const int32_t width = copy.piece.GetWidth();
  for (int32_t py = copy.piece.top; py < copy.piece.bottom; ++py) {
    uint8_t* out = bitmap.GetPixelAddress(copy.piece.left + copy.dx, py + copy.dy);
    for (int32_t i = 0; i < width; ++i) {
      uint32_t word;
      std::memcpy(&word, colorRow + i * 4, 4);
      word = (word & 0x00FFFFFFu) | (uint32_t{alphaRow[i]} << 24);
      std::memcpy(out + i * 4, &word, 4);
    }
    alphaRow += reader.GetAlphaRowBytes();
    colorRow += reader.GetPixelRowBytes();
  }
  return true;
}

template <typename T>
void ReadPiece(QVBitmap& bitmap, const QVVOffscreenAccessor& reader, const SBlockCopy& copy,
               const SPixelPlan& plan) {
  const uint8_t* alphaRow = reader.GetAlpha();
  const uint8_t* colorRow = reader.GetPixel();
  for (int32_t py = copy.piece.top; py < copy.piece.bottom; ++py) {
    const uint8_t* alpha = alphaRow;
    const uint8_t* color = colorRow;
    T* out = reinterpret_cast<T*>(bitmap.GetPixelAddress(copy.piece.left + copy.dx, py + copy.dy));
    for (int32_t px = copy.piece.left; px < copy.piece.right; ++px) {
      const T* c = reinterpret_cast<const T*>(color);
      for (int32_t i = 0; i < plan.colorChannels; ++i) *out++ = c[i];
      *out++ = *reinterpret_cast<const T*>(alpha);
      alpha += reader.GetAlphaStep();
      if (color != nullptr) color += reader.GetPixelStep();
    }
    alphaRow += reader.GetAlphaRowBytes();
    if (colorRow != nullptr) colorRow += reader.GetPixelRowBytes();
  }
}

void ClearPiece(QVBitmap& bitmap, const SBlockCopy& copy) {
  SRect target = copy.piece;
  target.Offset(copy.dx, copy.dy);
  bitmap.ClearRect(target);
}

bool ReadOffscreen(QVBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                   QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY, const SPixelPlan& plan) {
  SRect to;
  SRect from;
  if (!FitCopyRect(x, y, width, height, sourceX, sourceY, bitmap.GetWidth(), bitmap.GetHeight(),
                   static_cast<int32_t>(offscreen.GetWidth()), static_cast<int32_t>(offscreen.GetHeight()),
                   to, from)) {
    return true;
  }
  QVVOffscreenAccessor reader(&offscreen);
  if (reader.BeginRect(0, from) == 0) return false;
  QVVBlockGetter blocks(reader);
  SBlockCopy copy{SRect{}, to.left - from.left, to.top - from.top};
  while (blocks.Next(copy.piece) != 0) {
    if (reader.MoveTo(copy.piece.left, copy.piece.top) == 0 || reader.GetAlpha() == nullptr) {
      ClearPiece(bitmap, copy);
    } else if (reader.GetChannelBytes() == 2) {
      ReadPiece<uint16_t>(bitmap, reader, copy, plan);
    } else if (!ReadBGRA8Piece(bitmap, reader, copy, plan)) {
      ReadPiece<uint8_t>(bitmap, reader, copy, plan);
    }
  }
  return true;
}

void WritePiece(QVVOffscreenAccessor& writer, const QVBitmap& bitmap, const SBlockCopy& copy,
                int32_t colorChannels) {
  uint8_t* alphaRow = writer.GetAlpha();
  uint8_t* colorRow = writer.GetPixel();
  for (int32_t py = copy.piece.top; py < copy.piece.bottom; ++py) {
    uint8_t* alpha = alphaRow;
    uint8_t* color = colorRow;
    const uint8_t* in = bitmap.GetPixelAddress(copy.piece.left + copy.dx, py + copy.dy);
    for (int32_t px = copy.piece.left; px < copy.piece.right; ++px) {
      if (colorChannels > 0) std::memcpy(color, in, colorChannels);
      in += colorChannels;
      *alpha = *in++;
      alpha += writer.GetAlphaStep();
      if (color != nullptr) color += writer.GetPixelStep();
    }
    alphaRow += writer.GetAlphaRowBytes();
    if (colorRow != nullptr) colorRow += writer.GetPixelRowBytes();
  }
}

}  // namespace

bool CopyBitmapToOffscreen(QVVOffscreen& offscreen, int32_t x, int32_t y, int32_t width, int32_t height,
                           const QVBitmap& bitmap, int32_t sourceX, int32_t sourceY) {
  if (!bitmap.IsFormatOf(offscreen) || !bitmap.HasWholeBytes() || bitmap.GetChannelBytes() != 1) return false;
  SRect to;
  SRect from;
  if (!FitCopyRect(x, y, width, height, sourceX, sourceY, static_cast<int32_t>(offscreen.GetWidth()),
                   static_cast<int32_t>(offscreen.GetHeight()), bitmap.GetWidth(), bitmap.GetHeight(), to,
                   from)) {
    return true;
  }
  QVVOffscreenAccessor writer(&offscreen);
  if (writer.BeginRect(1, to) == 0) return false;
  QVVBlockGetter blocks(writer);
  SBlockCopy copy{SRect{}, from.left - to.left, from.top - to.top};
  while (blocks.Next(copy.piece) != 0) {
    if (writer.MoveTo(copy.piece.left, copy.piece.top) == 0 || writer.GetAlpha() == nullptr) continue;
    WritePiece(writer, bitmap, copy, bitmap.GetColorChannelCount());
  }
  return true;
}

bool CopyOffscreenToBitmap(QVBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                           QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY) {
  if (!bitmap.IsFormatOf(offscreen) || !bitmap.HasWholeBytes()) return false;
  return ReadOffscreen(bitmap, x, y, width, height, offscreen, sourceX, sourceY, PlanFor(bitmap, false));
}

bool CopyOffscreenAlphaToBitmap(QVBitmap& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                QVVOffscreen& offscreen, int32_t sourceX, int32_t sourceY) {
  if (bitmap.GetPixelFormat() != 1 || bitmap.GetChannelBytes() != offscreen.GetChannelBytes() ||
      !bitmap.HasWholeBytes()) {
    return false;
  }
  return ReadOffscreen(bitmap, x, y, width, height, offscreen, sourceX, sourceY, PlanFor(bitmap, true));
}

}  // namespace Quivane
