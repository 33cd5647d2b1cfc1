#include "raster/OffscreenCopy.h"

#include <cstring>

#include "raster/ComputeLuminance.h"
#include "raster/OffscreenSample.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/SCopyArea.h"

namespace Quivane {

namespace {

constexpr int32_t kImageBits = 0x70;
constexpr int32_t kGrayBit = 0x10;
constexpr int32_t kColorBit = 0x20;
constexpr int32_t kCMYKBit = 0x40;

bool HasImagePlane(const SBlockLayout& layout) { return (layout.ChannelOrder & kImageBits) != 0; }

uint32_t LuminanceFullScale(const QVRGBColor& c) {
  const double l = ComputeLuminance(c.GetRed(), c.GetGreen(), c.GetBlue(), 0xFFFFFFFFu);
  return static_cast<uint32_t>(l * 4294967295.0 + 0.50000001);
}

// The source colour of a conversion, full scale; black when the source has none.
QVRGBColor SourceColor(const QVVOffscreenAccessor& source) {
  QVRGBColor c;
  const SBlockLayout& layout = source.GetLayout();
  const uint8_t* pixel = source.GetPixel();
  if (!HasImagePlane(layout) || pixel == nullptr) return c;
  const int32_t n = layout.ChannelBytes;
  if ((layout.ChannelOrder & kColorBit) != 0) {
    c.SetRaw(ToFullScale(LoadSample(pixel + 2 * n, n), n), ToFullScale(LoadSample(pixel + n, n), n),
             ToFullScale(LoadSample(pixel, n), n));
  } else {
    const uint32_t g = ToFullScale(LoadSample(pixel, n), n);
    c.SetRaw(g, g, g);
  }
  return c;
}

// A one-channel destination keeps the source's darkness, weighted by its alpha.
uint32_t DarknessTimesAlpha(const QVVOffscreenAccessor& source, const QVRGBColor& c, uint32_t v) {
  if ((source.GetLayout().ChannelOrder & kColorBit) != 0) {
    const double l = ComputeLuminance(c.GetRed(), c.GetGreen(), c.GetBlue(), 0xFFFFFFFFu);
    return static_cast<uint32_t>((1.0 - l) * v + 0.50000001);
  }
  const uint32_t t = ~c.GetRed();
  if (v == 0xFFFFFFFFu) return t;
  return static_cast<uint32_t>((uint64_t{v} * t + 0x7FFFFFFFu) / 0xFFFFFFFFu);
}

// Row-wise copy of a piece between images of the same format, with its own strides each.
void CopyRows(const QVVOffscreenAccessor& d, const QVVOffscreenAccessor& s, int32_t w, int32_t h) {
  const SBlockLayout& dl = d.GetLayout();
  const SBlockLayout& sl = s.GetLayout();
  uint8_t* da = d.GetAlpha();
  const uint8_t* sa = s.GetAlpha();
  const size_t alphaBytes = static_cast<size_t>(w) * sl.OffsetAlphaPixelBytes;
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(da + static_cast<size_t>(y) * dl.OffsetAlphaRowBytes,
                sa + static_cast<size_t>(y) * sl.OffsetAlphaRowBytes, alphaBytes);
  }
  if (!HasImagePlane(sl)) return;
  uint8_t* di = d.GetPixel();
  const uint8_t* si = s.GetPixel();
  const size_t imageBytes = static_cast<size_t>(w) * sl.OffsetImagePixelBytes;
  for (int32_t y = 0; y < h; ++y) {
    std::memcpy(di + static_cast<size_t>(y) * dl.OffsetImageRowBytes,
                si + static_cast<size_t>(y) * sl.OffsetImageRowBytes, imageBytes);
  }
}

// Same format and layout, the piece at the same place in both blocks: whole blocks and
// full-width pieces are contiguous in memory.
void CopyAligned(const QVVOffscreenAccessor& d, const QVVOffscreenAccessor& s, const SRect& piece) {
  const SBlockLayout& l = s.GetLayout();
  const int32_t w = piece.GetWidth();
  const int32_t h = piece.GetHeight();
  if (w == l.HorizontalBlockWide && h == l.VerticalBlockWide) {
    // The alpha address of a block's top-left pixel is the start of its memory.
    std::memcpy(d.GetAlpha(), s.GetAlpha(), static_cast<size_t>(l.PixelBytes) * w * h);
  } else if (w == l.HorizontalBlockWide) {
    std::memcpy(d.GetAlpha(), s.GetAlpha(), static_cast<size_t>(h) * l.OffsetAlphaRowBytes);
    if (HasImagePlane(l))
      std::memcpy(d.GetPixel(), s.GetPixel(), static_cast<size_t>(h) * l.OffsetImageRowBytes);
  } else {
    CopyRows(d, s, w, h);
  }
}

void ConvertPiece(QVVOffscreenAccessor& d, QVVOffscreenAccessor& s, const SRect& piece, int32_t dx,
                  int32_t dy, int32_t convert) {
  const int32_t w = piece.GetWidth();
  for (int32_t y = piece.top; y < piece.bottom; ++y) {
    s.MoveTo(piece.left, y);
    d.MoveTo(piece.left + dx, y + dy);
    for (int32_t x = 0; x < w; ++x) {
      ConvertOffscreenPixel(d, s, convert);
      // Stepping past the piece could lock, and so allocate, the next destination block.
      if (x + 1 == w) break;
      s.MoveNext();
      d.MoveNext();
    }
  }
}

// Transparent white, the reading of a never-written block without fill.
void ClearPiece(QVVOffscreenAccessor& d, int32_t w, int32_t h) {
  const SBlockLayout& l = d.GetLayout();
  uint8_t* alpha = d.GetAlpha();
  uint8_t* image = d.GetPixel();
  for (int32_t y = 0; y < h; ++y) {
    std::memset(alpha + static_cast<size_t>(y) * l.OffsetAlphaRowBytes, 0,
                static_cast<size_t>(w) * l.OffsetAlphaPixelBytes);
    if (HasImagePlane(l) && image != nullptr) {
      std::memset(image + static_cast<size_t>(y) * l.OffsetImageRowBytes, 255,
                  static_cast<size_t>(w) * l.OffsetImagePixelBytes);
    }
  }
}

}  // namespace

int32_t HaveSameBlockLayout(const SBlockLayout& a, const SBlockLayout& b) { return a == b ? 1 : 0; }

void AlignUnionTo256(SRect& out, const SRect& r, const SRect& b) {
  SRect u = r;
  u.Union(b);
  const auto floor256 = [](int64_t v) { return (v >> 8) << 8; };
  const auto ceil256 = [&](int64_t v) { return -floor256(-v); };
  const int64_t left = floor256(int64_t{u.left} - r.left) + r.left;
  const int64_t top = floor256(int64_t{u.top} - r.top) + r.top;
  const int64_t right = ceil256(int64_t{u.right} - r.left) + r.left;
  const int64_t bottom = ceil256(int64_t{u.bottom} - r.top) + r.top;
  out = SRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right),
              static_cast<int32_t>(bottom)};
}

int32_t CopyOffscreenPixel(QVVOffscreenAccessor& destination, const QVVOffscreenAccessor& source) {
  const SBlockLayout& l = destination.GetLayout();
  const int32_t code = l.ChannelOrder;
  const auto n = static_cast<size_t>(l.ChannelBytes);
  if ((code & 1) != 0 && destination.GetAlpha() != nullptr && source.GetAlpha() != nullptr) {
    std::memcpy(destination.GetAlpha(), source.GetAlpha(), n);
  }
  if (destination.GetPixel() == nullptr || source.GetPixel() == nullptr) return code;
  if ((code & kGrayBit) != 0) std::memcpy(destination.GetPixel(), source.GetPixel(), n);
  if ((code & (kColorBit | kCMYKBit)) != 0) std::memcpy(destination.GetPixel(), source.GetPixel(), 4 * n);
  return code;
}

void ConvertOffscreenPixel(QVVOffscreenAccessor& destination, const QVVOffscreenAccessor& source,
                           int32_t convert) {
  const SBlockLayout& dl = destination.GetLayout();
  const SBlockLayout& sl = source.GetLayout();
  const int32_t dCode = dl.ChannelOrder;
  const int32_t sCode = sl.ChannelOrder;
  if (dl.ChannelBytes == sl.ChannelBytes && dCode == sCode) {
    CopyOffscreenPixel(destination, source);
    return;
  }
  if (((dCode | sCode) & kCMYKBit) != 0) return;
  if (destination.GetAlpha() == nullptr || source.GetAlpha() == nullptr) return;
  uint32_t v = ToFullScale(LoadSample(source.GetAlpha(), sl.ChannelBytes), sl.ChannelBytes);
  QVRGBColor c;
  if (HasImagePlane(dl) || convert != 0) c = SourceColor(source);
  if (sCode == QVVOffscreen::kSingleChannel && convert != 0 && dCode != QVVOffscreen::kSingleChannel) {
    c.SetRaw(~v, ~v, ~v);
  }
  if (dCode == QVVOffscreen::kSingleChannel && convert != 0 && sCode != QVVOffscreen::kSingleChannel &&
      v != 0) {
    v = DarknessTimesAlpha(source, c, v);
  }
  const int32_t n = dl.ChannelBytes;
  StoreSample(destination.GetAlpha(), FromFullScale(v, n), n);
  uint8_t* pixel = destination.GetPixel();
  if (!HasImagePlane(dl) || pixel == nullptr) return;
  if ((dCode & kColorBit) != 0) {
    StoreSample(pixel, FromFullScale(c.GetBlue(), n), n);
    StoreSample(pixel + n, FromFullScale(c.GetGreen(), n), n);
    StoreSample(pixel + 2 * n, FromFullScale(c.GetRed(), n), n);
  } else {
    const uint32_t gray = (sCode & kGrayBit) != 0 ? c.GetRed() : LuminanceFullScale(c);
    StoreSample(pixel, FromFullScale(gray, n), n);
  }
}

int32_t CopyOffscreenRect(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                          QVVOffscreen* source, int32_t sx, int32_t sy, int32_t convert) {
  if (destination == nullptr || source == nullptr || destination->IsBitPacked() || source->IsBitPacked())
    return 0;
  SCopyArea area{dx, dy, width, height, sx, sy};
  if (!area.Clip(*destination, *source)) return 1;
  QVVOffscreenAccessor writer(destination);
  QVVOffscreenAccessor reader(source);
  if (writer.BeginRect(1, area.Destination()) != 1 || reader.BeginRect(0, area.Source()) != 1) return 0;
  const SBlockLayout dl = destination->GetBlockData();
  const SBlockLayout sl = source->GetBlockData();
  const bool sameFormat = dl.ChannelOrder == sl.ChannelOrder && dl.ChannelBytes == sl.ChannelBytes;
  const bool aligned = HaveSameBlockLayout(dl, sl) != 0 && area.OffsetX() == 0 && area.OffsetY() == 0;
  // Where both images read their never-written blocks alike, such a block already holds the copy.
  const bool sameFill =
      HaveSameBlockLayout(dl, sl) != 0 && destination->GetInitColor() == source->GetInitColor();
  const int32_t ox = area.OffsetX();
  const int32_t oy = area.OffsetY();
  area.ForEachPiece(*destination, *source, [&](const SRect& piece) {
    const int32_t tx = piece.left + ox;
    const int32_t ty = piece.top + oy;
    const bool sourceWritten = source->HasBlockMemoryAt(piece.left, piece.top);
    const bool destinationWritten = destination->HasBlockMemoryAt(tx, ty);
    if (reader.MoveTo(piece.left, piece.top) == 0) {
      // Never written and no fill: transparent white.
      if (!destinationWritten && destination->GetFillAlpha() == 0) return;
      if (writer.MoveTo(tx, ty) != 0) ClearPiece(writer, piece.GetWidth(), piece.GetHeight());
      return;
    }
    if (!sourceWritten && !destinationWritten && sameFill) return;
    if (writer.MoveTo(tx, ty) == 0) return;
    if (!sameFormat) {
      ConvertPiece(writer, reader, piece, ox, oy, convert);
    } else if (aligned) {
      CopyAligned(writer, reader, piece);
    } else {
      CopyRows(writer, reader, piece.GetWidth(), piece.GetHeight());
    }
  });
  return 1;
}

int32_t ShareOffscreenBlocks(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                             QVVOffscreen* source, int32_t sx, int32_t sy) {
  if (destination == nullptr || source == nullptr) return 0;
  const SBlockLayout dl = destination->GetBlockData();
  if (HaveSameBlockLayout(dl, source->GetBlockData()) == 0) return 0;
  SCopyArea area{dx, dy, width, height, sx, sy};
  if (!area.Clip(*destination, *source)) return 1;
  const int32_t maskX = dl.HorizontalBlockWide - 1;
  const int32_t maskY = dl.VerticalBlockWide - 1;
  if ((area.dx & maskX) != (area.sx & maskX) || (area.dy & maskY) != (area.sy & maskY)) return 0;
  // The write registration also resets the destination's cached rectangles.
  QVVOffscreenAccessor writer(destination);
  QVVOffscreenAccessor reader(source);
  if (writer.BeginRect(1, area.Destination()) != 1 || reader.BeginRect(0, area.Source()) != 1) return 0;
  QVVBlockGetter blocks(destination, area.Destination());
  SRect part;
  while (blocks.Next(part) != 0) {
    const int32_t index = destination->GetBlockIndex(part.left, part.top);
    const int32_t sourceIndex = source->GetBlockIndex(part.left - area.OffsetX(), part.top - area.OffsetY());
    QVVOffscreen::ShareBlock(destination, index, source, sourceIndex);
  }
  return 1;
}

}  // namespace Quivane
