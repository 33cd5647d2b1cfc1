#include "raster/OffscreenBlend.h"

#include <algorithm>

#include "raster/ComputeLuminance.h"
#include "raster/OffscreenFill.h"
#include "raster/OffscreenSample.h"
#include "raster/QVBlendMode.h"
#include "raster/QVBlockRender.h"
#include "raster/QVChannel.h"
#include "raster/QVCompositeGray.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/SCopyArea.h"

namespace Quivane {

namespace {

// Opens both accesses over the cut area and calls f(writer, reader, piece) for each piece
// whose source part has samples (memory, or the fill of a never-written block). With
// `needDestinationAlpha` pieces of destination blocks that read as transparent and own no
// memory are skipped: lowering a zero alpha changes nothing. 1 when done.
template <typename F>
int32_t ForEachSourcePiece(QVVOffscreen* destination, int32_t destinationMode, SCopyArea area,
                           QVVOffscreen* source, bool needDestinationAlpha, F&& f) {
  if (destination == nullptr || source == nullptr || destination->IsBitPacked() || source->IsBitPacked())
    return 0;
  if (!area.Clip(*destination, *source)) return 1;
  QVVOffscreenAccessor writer(destination);
  QVVOffscreenAccessor reader(source);
  if (writer.BeginRect(destinationMode, area.Destination()) != 1 || reader.BeginRect(0, area.Source()) != 1)
    return 0;
  const bool transparentFill = destination->GetFillAlpha() == 0;
  area.ForEachPiece(*destination, *source, [&](const SRect& piece) {
    const int32_t tx = piece.left + area.OffsetX();
    const int32_t ty = piece.top + area.OffsetY();
    if (needDestinationAlpha && transparentFill && !destination->HasBlockMemoryAt(tx, ty)) return;
    if (reader.MoveTo(piece.left, piece.top) == 0) return;
    if (writer.MoveTo(tx, ty) == 0) return;
    f(writer, reader, piece);
  });
  return 1;
}

bool EqualWidths(const QVVOffscreen* a, const QVVOffscreen* b) {
  return a != nullptr && b != nullptr && a->GetChannelBytes() == b->GetChannelBytes();
}

// Calls f(d, s) with the addresses of each pixel's destination and source alpha samples.
template <typename F>
void ForEachAlphaPair(const QVVOffscreenAccessor& d, const QVVOffscreenAccessor& s, const SRect& piece,
                      F&& f) {
  const SBlockLayout& dl = d.GetLayout();
  const SBlockLayout& sl = s.GetLayout();
  for (int32_t y = 0; y < piece.GetHeight(); ++y) {
    uint8_t* da = d.GetAlpha() + static_cast<size_t>(y) * dl.OffsetAlphaRowBytes;
    const uint8_t* sa = s.GetAlpha() + static_cast<size_t>(y) * sl.OffsetAlphaRowBytes;
    for (int32_t x = 0; x < piece.GetWidth(); ++x) {
      f(da + static_cast<size_t>(x) * dl.OffsetAlphaPixelBytes,
        sa + static_cast<size_t>(x) * sl.OffsetAlphaPixelBytes);
    }
  }
}

void ComposeOverPiece(const QVVOffscreenAccessor& d, const QVVOffscreenAccessor& s, const SRect& piece) {
  const SBlockLayout& dl = d.GetLayout();
  const SBlockLayout& sl = s.GetLayout();
  const int32_t n = dl.ChannelBytes;
  const uint64_t top = SampleMaximum(n);
  const bool gray = (dl.ChannelOrder & 0x10) != 0 && d.GetPixel() != nullptr && s.GetPixel() != nullptr;
  for (int32_t y = 0; y < piece.GetHeight(); ++y) {
    uint8_t* da = d.GetAlpha() + static_cast<size_t>(y) * dl.OffsetAlphaRowBytes;
    const uint8_t* sa = s.GetAlpha() + static_cast<size_t>(y) * sl.OffsetAlphaRowBytes;
    uint8_t* dg = gray ? d.GetPixel() + static_cast<size_t>(y) * dl.OffsetImageRowBytes : nullptr;
    const uint8_t* sg = gray ? s.GetPixel() + static_cast<size_t>(y) * sl.OffsetImageRowBytes : nullptr;
    for (int32_t x = 0; x < piece.GetWidth(); ++x) {
      const uint64_t sv = LoadSample(sa + static_cast<size_t>(x) * sl.OffsetAlphaPixelBytes, n);
      if (sv == 0) continue;
      uint8_t* alpha = da + static_cast<size_t>(x) * dl.OffsetAlphaPixelBytes;
      const uint64_t dv = LoadSample(alpha, n);
      const uint64_t nv = dv + (top - dv) * sv / top;
      if (gray) {
        uint8_t* g = dg + static_cast<size_t>(x) * dl.OffsetImagePixelBytes;
        const uint64_t sgv = LoadSample(sg + static_cast<size_t>(x) * sl.OffsetImagePixelBytes, n);
        const uint64_t mixed = ((nv - sv) * LoadSample(g, n) + sv * sgv) / nv;
        StoreSample(g, static_cast<uint32_t>(mixed), n);
      }
      StoreSample(alpha, static_cast<uint32_t>(nv), n);
    }
  }
}

}  // namespace

int32_t BlendRGBOffscreen(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                          QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode, int32_t opacity,
                          int32_t flag, int32_t useColor, const QVRGBColor& color, int32_t useSecondColor,
                          const QVRGBColor& secondColor) {
  if (destination == nullptr || destination->GetPixelFormat() != QVVOffscreen::kFourChannel) return 0;
  const SCopyArea area{dx, dy, width, height, sx, sy};
  const int32_t offsetX = dx - sx;
  return ForEachSourcePiece(destination, 1, area, source, false,
                            [&](QVVOffscreenAccessor& d, QVVOffscreenAccessor& s, const SRect& piece) {
                              QVBlockRender render;
                              render.SetUp(*destination, *source, opacity, mode, flag);
                              render.SetSource(s);
                              render.SetDestination(d);
                              render.width = piece.GetWidth();
                              render.height = piece.GetHeight();
                              // The vector paths take groups of 8 pixels on both sides.
                              render.aligned = ((offsetX | piece.left | piece.right) & 7) == 0 ? 1 : 0;
                              if (useColor != 0) render.SetMainColor(color);
                              if (useSecondColor != 0) render.SetSubColor(secondColor);
                              render.Render();
                            });
}

int32_t BlendRGBOffscreenPlain(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                               int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                               int32_t opacity, int32_t flag) {
  return BlendRGBOffscreen(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag, 0,
                           QVRGBColor(), 0, QVRGBColor());
}

int32_t BlendRGBOffscreenWithColor(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                                   int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                                   int32_t opacity, int32_t flag, const QVRGBColor& color) {
  return BlendRGBOffscreen(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag, 1, color,
                           0, QVRGBColor());
}

int32_t BlendRGBWithTwoColors(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                              int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                              int32_t opacity, int32_t flag, const QVRGBColor& color,
                              const QVRGBColor& secondColor) {
  return BlendRGBOffscreen(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag, 1, color,
                           1, secondColor);
}

int32_t BlendGrayOffscreen(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                           QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode, int32_t opacity,
                           int32_t flag, int32_t useGray, const QVChannel& gray) {
  if (destination == nullptr) return 0;
  const int32_t code = destination->GetPixelFormat();
  if (code != QVVOffscreen::kSingleChannel && code != QVVOffscreen::kGrayAlpha) return 0;
  const SCopyArea area{dx, dy, width, height, sx, sy};
  return ForEachSourcePiece(destination, 1, area, source, false,
                            [&](QVVOffscreenAccessor& d, QVVOffscreenAccessor& s, const SRect& piece) {
                              QVCompositeGray composite;
                              composite.Setup(*destination, *source, opacity, mode, flag);
                              composite.SetDestination(d);
                              composite.SetSource(s);
                              composite.SetSize(piece.GetWidth(), piece.GetHeight());
                              if (useGray != 0) composite.SetColor(gray);
                              composite.Compose();
                            });
}

int32_t BlendOffscreen(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                       QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode, int32_t opacity,
                       int32_t flag) {
  if (destination == nullptr) return 0;
  if (destination->GetPixelFormat() == QVVOffscreen::kFourChannel) {
    return BlendRGBOffscreenPlain(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag);
  }
  return BlendGrayOffscreen(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag, 0,
                            QVChannel());
}

int32_t BlendOffscreenWithColor(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                                int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy, int32_t mode,
                                int32_t opacity, int32_t flag, const QVRGBColor& color) {
  if (destination == nullptr) return 0;
  if (destination->GetPixelFormat() == QVVOffscreen::kFourChannel) {
    return BlendRGBOffscreenWithColor(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag,
                                      color);
  }
  const double l = ComputeLuminance(color.GetRed(), color.GetGreen(), color.GetBlue(), 0xFFFFFFFFu);
  const QVChannel gray = QVChannel::FromRaw(static_cast<uint32_t>(l * 4294967295.0 + 0.50000001));
  return BlendGrayOffscreen(destination, dx, dy, width, height, source, sx, sy, mode, opacity, flag, 1, gray);
}

int32_t ComposeOffscreenOver(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width, int32_t height,
                             QVVOffscreen* source, int32_t sx, int32_t sy) {
  if (destination == nullptr || source == nullptr) return 0;
  if (destination->GetPixelFormat() == QVVOffscreen::kFourChannel) {
    return BlendRGBOffscreenPlain(destination, dx, dy, width, height, source, sx, sy,
                                  static_cast<int32_t>(EBlendMode::Normal), 256, 0);
  }
  if (destination->GetPixelFormat() != source->GetPixelFormat() || !EqualWidths(destination, source))
    return 0;
  return ForEachSourcePiece(destination, 1, SCopyArea{dx, dy, width, height, sx, sy}, source, false,
                            [](QVVOffscreenAccessor& d, QVVOffscreenAccessor& s, const SRect& piece) {
                              ComposeOverPiece(d, s, piece);
                            });
}

int32_t EraseOffscreenByAlpha(QVVOffscreen* destination, int32_t dx, int32_t dy, int32_t width,
                              int32_t height, QVVOffscreen* source, int32_t sx, int32_t sy) {
  // Reading both planes at one width would run past the narrower image's samples.
  if (!EqualWidths(destination, source)) return 0;
  const int32_t n = source->GetChannelBytes();
  const uint64_t top = SampleMaximum(n);
  return ForEachSourcePiece(destination, 1, SCopyArea{dx, dy, width, height, sx, sy}, source, true,
                            [&](QVVOffscreenAccessor& d, QVVOffscreenAccessor& s, const SRect& piece) {
                              ForEachAlphaPair(d, s, piece, [&](uint8_t* da, const uint8_t* sa) {
                                const uint64_t sv = LoadSample(sa, n);
                                if (sv == 0) return;
                                const uint64_t lowered = sv == top ? 0 : (top - sv) * LoadSample(da, n) / top;
                                StoreSample(da, static_cast<uint32_t>(lowered), n);
                              });
                            });
}

int32_t OffscreensOverlap(QVVOffscreen* first, int32_t dx, int32_t dy, int32_t width, int32_t height,
                          QVVOffscreen* second, int32_t sx, int32_t sy) {
  if (!EqualWidths(first, second)) return 0;
  const int32_t n = second->GetChannelBytes();
  bool found = false;
  ForEachSourcePiece(first, 0, SCopyArea{dx, dy, width, height, sx, sy}, second, false,
                     [&](QVVOffscreenAccessor& d, QVVOffscreenAccessor& s, const SRect& piece) {
                       if (found) return;
                       ForEachAlphaPair(d, s, piece, [&](uint8_t* da, const uint8_t* sa) {
                         if (LoadSample(sa, n) != 0 && LoadSample(da, n) != 0) found = true;
                       });
                     });
  return found ? 1 : 0;
}

int32_t MultiplyAlphaByMask(QVVOffscreen* destination, QVVOffscreen* mask, int32_t x, int32_t y) {
  if (!EqualWidths(destination, mask) || destination->IsBitPacked() || mask->IsBitPacked()) return 0;
  QVVOffscreenAccessor writer(destination);
  QVVOffscreenAccessor reader(mask);
  // Registered before anything changes, so a refusal leaves the image as it was.
  if (writer.BeginAll(1) != 1 || reader.BeginAll(0) != 1) return 0;
  const SRect bounds = destination->GetBounds();
  const auto cut = [](int64_t v, int32_t hi) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, hi)); };
  const SRect placed{cut(x, bounds.right), cut(y, bounds.bottom),
                     cut(int64_t{x} + mask->GetWidth(), bounds.right),
                     cut(int64_t{y} + mask->GetHeight(), bounds.bottom)};
  if (placed.IsEmpty()) {
    ClearOffscreenRect(*destination, bounds);
  } else {
    for (const SRect& outside : SubtractRect(placed, bounds)) ClearOffscreenRect(*destination, outside);
  }
  const int32_t n = mask->GetChannelBytes();
  const uint64_t top = SampleMaximum(n);
  SCopyArea area{x, y, static_cast<int32_t>(mask->GetWidth()), static_cast<int32_t>(mask->GetHeight()), 0, 0};
  if (!area.Clip(*destination, *mask)) return 1;
  const bool transparentFill = destination->GetFillAlpha() == 0;
  area.ForEachPiece(*destination, *mask, [&](const SRect& piece) {
    const int32_t tx = piece.left + area.OffsetX();
    const int32_t ty = piece.top + area.OffsetY();
    if (transparentFill && !destination->HasBlockMemoryAt(tx, ty)) return;
    if (writer.MoveTo(tx, ty) == 0) return;
    if (reader.MoveTo(piece.left, piece.top) == 0) {
      // The mask reads as transparent here: nothing of the destination stays.
      const SBlockLayout& l = writer.GetLayout();
      for (int32_t row = 0; row < piece.GetHeight(); ++row) {
        std::fill_n(writer.GetAlpha() + static_cast<size_t>(row) * l.OffsetAlphaRowBytes,
                    static_cast<size_t>(piece.GetWidth()) * l.OffsetAlphaPixelBytes, uint8_t{0});
      }
      return;
    }
    ForEachAlphaPair(writer, reader, piece, [&](uint8_t* da, const uint8_t* ma) {
      const uint64_t m = LoadSample(ma, n);
      if (m == top) return;
      StoreSample(da, m == 0 ? 0 : static_cast<uint32_t>(LoadSample(da, n) * m / top), n);
    });
  });
  return 1;
}

}  // namespace Quivane
