#include "raster/OffscreenDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/PixelRounding.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/SCopyArea.h"

namespace Quivane {
namespace {

bool Contains(const SRect& rect, int64_t x, int64_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

uint32_t AtWidth(const QVChannel& channel, int32_t channelBytes) {
  if (channelBytes == 1) return channel.Get8();
  if (channelBytes == 2) return channel.Get16();
  return channel.GetRaw();
}

// How one pixel of a shape is written: the colour (colour images), the opacity as the
// alpha value (every other format) or an alpha of 0.
class PixelPen {
 public:
  PixelPen(const QVVOffscreen& image, const QVRGBColor& color, const QVChannel* opacity)
      : m_kind(image.GetPixelFormat() == QVVOffscreen::kFourChannel ? Kind::kColor : Kind::kAlpha),
        m_color(color),
        m_opacity(opacity) {}
  static PixelPen Eraser(const QVVOffscreen& image) {
    PixelPen pen(image, QVRGBColor(), nullptr);
    pen.m_kind = Kind::kErase;
    return pen;
  }

  // The same pen at another opacity (null: full).
  PixelPen At(const QVChannel* opacity) const {
    PixelPen pen = *this;
    pen.m_opacity = opacity;
    return pen;
  }

  void Put(QVVOffscreenAccessor& accessor, int32_t x, int32_t y) const {
    if (accessor.MoveTo(x, y) == 0) return;
    switch (m_kind) {
      case Kind::kErase:
        accessor.SetAlpha(0);
        break;
      case Kind::kAlpha:
        accessor.SetAlpha(m_opacity != nullptr
                              ? AtWidth(*m_opacity, accessor.GetChannelBytes())
                              : AtWidth(QVChannel::FromRaw(0xFFFFFFFFu), accessor.GetChannelBytes()));
        break;
      case Kind::kColor:
        if (m_opacity != nullptr) {
          accessor.BlendRGBColor(m_color, *m_opacity);
        } else {
          accessor.SetColor(m_color);
        }
        break;
    }
  }

  // Pixels first..last of row y, both included.
  void PutSpan(QVVOffscreenAccessor& accessor, int64_t y, int64_t first, int64_t last) const {
    for (int64_t x = first; x <= last; ++x) Put(accessor, static_cast<int32_t>(x), static_cast<int32_t>(y));
  }

 private:
  enum class Kind { kColor, kAlpha, kErase };

  Kind m_kind;
  QVRGBColor m_color;
  const QVChannel* m_opacity;
};

void LineWith(QVVOffscreenAccessor& accessor, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
              const PixelPen& pen, const SRect& clip) {
  const int64_t dx = int64_t{x1} - x0;
  const int64_t dy = int64_t{y1} - y0;
  const int64_t stepX = dx < 0 ? -1 : 1;
  const int64_t stepY = dy < 0 ? -1 : 1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const int64_t a = std::max(std::llabs(dx), std::llabs(dy));
  const int64_t b = std::min(std::llabs(dx), std::llabs(dy));
  int64_t error = 2 * b - a;
  int64_t x = x0;
  int64_t y = y0;
  for (int64_t i = 0; i <= a; ++i) {
    if (Contains(clip, x, y)) pen.Put(accessor, static_cast<int32_t>(x), static_cast<int32_t>(y));
    if (error >= 0) {
      (xMajor ? y : x) += xMajor ? stepY : stepX;
      error -= 2 * a;
    }
    (xMajor ? x : y) += xMajor ? stepX : stepY;
    error += 2 * b;
  }
}

// Truncation toward zero, as the integer conversion of the drawing arithmetic.
int64_t Truncate(double value) { return static_cast<int64_t>(value); }

// The 8-bit opacity scaled by a coverage, rounded as the feathering expects.
QVChannel ScaledOpacity(uint8_t opacity8, double coverage) {
  return QVChannel::From8(static_cast<uint8_t>(Truncate(opacity8 * coverage + 0.50000001)));
}

// The disc's one pixel when it is no wider than a pixel.
void DrawDot(QVVOffscreenAccessor& accessor, double cx, double cy, double diameter, const PixelPen& pen,
             uint8_t opacity8) {
  const auto toPixel = [](double c) { return c < 0 ? Truncate(c - 0.99999999) : Truncate(c + 1e-8); };
  const QVChannel scaled = ScaledOpacity(opacity8, diameter);
  // A write at opacity 0 would erase the pixel of an alpha image instead of leaving it.
  if (scaled.Get8() == 0) return;
  pen.At(&scaled).Put(accessor, static_cast<int32_t>(toPixel(cx)), static_cast<int32_t>(toPixel(cy)));
}

struct SDisc {
  double cx = 0;
  double cy = 0;
  double radius = 0;
  double feather = 0;
  double inner = 0;
};

void DrawDiscRow(QVVOffscreenAccessor& accessor, const SDisc& disc, const SRect& part, int32_t y,
                 const PixelPen& pen, const QVChannel* opacity, uint8_t opacity8) {
  const double ly = (y - disc.cy) * (y - disc.cy);
  if (disc.radius * disc.radius - ly <= 0) return;
  const double m = std::sqrt(disc.radius * disc.radius - ly);
  const int64_t spanLeft = std::max<int64_t>(Truncate(disc.cx - m) - 1, part.left);
  const int64_t spanRight = std::min<int64_t>(Truncate(disc.cx + m) + 1, part.right);
  int64_t innerLeft = spanRight;
  int64_t innerRight = spanRight;
  if (disc.inner * disc.inner - ly > 0) {
    const double n = std::sqrt(disc.inner * disc.inner - ly);
    innerLeft = std::max<int64_t>(Truncate(disc.cx - n) + 1, part.left);
    innerRight = std::min<int64_t>(Truncate(disc.cx + n), part.right);
    if (innerLeft < innerRight) pen.At(opacity).PutSpan(accessor, y, innerLeft, innerRight - 1);
  }
  for (int64_t x = spanLeft; x < spanRight; ++x) {
    if (x >= innerLeft && x < innerRight) continue;
    const double ex = x - disc.cx + 0.5;
    const double squared = ex * ex + ly;
    const double coverage =
        squared == 0 ? 1.0 : std::min((disc.radius - std::sqrt(squared)) / disc.feather, 1.0);
    if (coverage <= 0) continue;
    const QVChannel scaled = ScaledOpacity(opacity8, coverage);
    if (scaled.Get8() == 0) continue;
    pen.At(&scaled).Put(accessor, static_cast<int32_t>(x), y);
  }
}

struct SEdge {
  int64_t top = 0;
  int64_t bottom = 0;
  double x = 0;
  double slope = 0;
};

struct SFlatEdge {
  int64_t y = 0;
  int64_t left = 0;
  int64_t right = 0;
};

void ScanPolygon(QVVOffscreenAccessor& accessor, std::vector<SEdge> edges, const SRect& clip,
                 int32_t excludeRight, const PixelPen& pen) {
  std::stable_sort(edges.begin(), edges.end(), [](const SEdge& a, const SEdge& b) { return a.top < b.top; });
  std::vector<double> crossings;
  for (int64_t y = edges.empty() ? 0 : edges.front().top; !edges.empty(); ++y) {
    crossings.clear();
    for (SEdge& edge : edges) {
      if (edge.top > y || y >= edge.bottom) continue;
      crossings.insert(std::upper_bound(crossings.begin(), crossings.end(), edge.x), edge.x);
      edge.x += edge.slope;
    }
    if (crossings.empty() || y >= clip.bottom) return;
    if (y < clip.top) continue;
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      const int64_t right =
          std::min<int64_t>(RoundHalfAway(crossings[i + 1]), int64_t{clip.right} - 1) - excludeRight;
      const int64_t left = std::max<int64_t>(RoundHalfAway(crossings[i]), clip.left);
      if (right >= left) pen.PutSpan(accessor, y, left, right);
    }
  }
}

void DrawFlatEdges(QVVOffscreenAccessor& accessor, const std::vector<SFlatEdge>& flats, const SRect& clip,
                   int32_t excludeRight, const PixelPen& pen) {
  const QVVOffscreen& image = *accessor.GetOffscreen();
  for (const SFlatEdge& flat : flats) {
    if (flat.y < 0 || flat.y >= image.GetHeight() || flat.y < clip.top || flat.y >= clip.bottom) continue;
    const int64_t right =
        std::min({flat.right, int64_t{image.GetWidth()} - 1, int64_t{clip.right} - 1}) - excludeRight;
    const int64_t left = std::max({flat.left, int64_t{0}, int64_t{clip.left}});
    if (right >= left) pen.PutSpan(accessor, flat.y, left, right);
  }
}

int32_t PolygonWith(QVVOffscreen& image, const std::vector<SPoint>& points, const SRect* clip,
                    int32_t excludeRight, const PixelPen& pen) {
  const SRect limit = clip != nullptr ? *clip : image.GetBounds();
  SRect area = SRect::GetPointsBounds(points.data(), static_cast<int>(points.size()));
  if (area.Intersect(limit) == 0 || area.Intersect(image.GetBounds()) == 0) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  std::vector<SEdge> edges;
  std::vector<SFlatEdge> flats;
  for (size_t i = 0; i < points.size(); ++i) {
    const SPoint a = points[i];
    const SPoint b = points[(i + 1) % points.size()];
    if (a.y == b.y) {
      flats.push_back(SFlatEdge{a.y, std::min(a.x, b.x), std::max(a.x, b.x)});
      continue;
    }
    const SPoint& top = a.y < b.y ? a : b;
    const SPoint& bottom = a.y < b.y ? b : a;
    edges.push_back(SEdge{
        top.y, bottom.y, static_cast<double>(top.x),
        static_cast<double>(int64_t{bottom.x} - top.x) / static_cast<double>(int64_t{bottom.y} - top.y)});
  }
  ScanPolygon(accessor, std::move(edges), limit, excludeRight, pen);
  DrawFlatEdges(accessor, flats, limit, excludeRight, pen);
  return 1;
}

// Calls `apply(pixel, maskValue, x, y, sourceColour)` for every destination pixel of the
// clipped area whose mask value is not 0, one piece lying in one block of each image at a
// time. `sourceColour` addresses the mask pixel's colour bytes when the mask is a colour
// image, else it is null.
template <typename Apply>
int32_t ThroughMask(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                    QVVOffscreen& mask, int32_t maskX, int32_t maskY, Apply apply) {
  if (mask.GetChannelBytes() != 1 || mask.IsBitPacked()) return 0;
  // The pixels are written as four bytes each: any other layout would be written past.
  if (destination.GetPixelFormat() != QVVOffscreen::kFourChannel || destination.GetChannelBytes() != 1)
    return 0;
  SCopyArea area{x, y, width, height, maskX, maskY};
  if (!area.Clip(destination, mask)) return 1;
  QVVOffscreenAccessor out(&destination);
  QVVOffscreenAccessor in(&mask);
  if (out.BeginRect(1, area.Destination()) == 0 || in.BeginRect(0, area.Source()) == 0) return 0;
  const bool maskHasColour = mask.GetPixelFormat() == QVVOffscreen::kFourChannel;
  area.ForEachPiece(destination, mask, [&](const SRect& piece) {
    if (!mask.HasBlockMemoryAt(piece.left, piece.top)) return;
    const int32_t left = piece.left + area.OffsetX();
    const int32_t top = piece.top + area.OffsetY();
    if (in.MoveTo(piece.left, piece.top) == 0 || out.MoveTo(left, top) == 0) return;
    for (int32_t row = 0; row < piece.GetHeight(); ++row) {
      const uint8_t* values = in.GetAlpha() + static_cast<ptrdiff_t>(row) * in.GetAlphaRowBytes();
      const uint8_t* colours =
          maskHasColour ? in.GetPixel() + static_cast<ptrdiff_t>(row) * in.GetPixelRowBytes() : nullptr;
      uint8_t* pixel = out.GetPixel() + static_cast<ptrdiff_t>(row) * out.GetPixelRowBytes();
      for (int32_t column = 0; column < piece.GetWidth(); ++column, pixel += out.GetPixelStep()) {
        const uint8_t m = values[static_cast<ptrdiff_t>(column) * in.GetAlphaStep()];
        const uint8_t* colour =
            colours != nullptr ? colours + static_cast<ptrdiff_t>(column) * in.GetPixelStep() : nullptr;
        if (m != 0) apply(pixel, m, left + column, top + row, colour);
      }
    }
  });
  return 1;
}

// Blue, green and red each become e = (NOT q) XOR p weighted by m, q the colour's byte.
void InvertPixel(uint8_t* pixel, uint8_t m, const uint8_t* colour) {
  for (int32_t k = 0; k < 3; ++k) {
    const uint32_t p = pixel[k];
    const uint32_t e = (~uint32_t{colour[k]} ^ p) & 0xFF;
    pixel[k] = static_cast<uint8_t>(m == 255 ? e : (m * e + p * (255 - m)) / 255);
  }
}

}  // namespace

int32_t DrawPatternThroughMask(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                               QVVOffscreen& mask, int32_t maskX, int32_t maskY, QVVOffscreen& pattern) {
  const uint32_t side = pattern.GetWidth();
  const bool square = side != 0 && side == pattern.GetHeight() && (side & (side - 1)) == 0 && side <= 256;
  // Pattern pixels are read as four bytes each from its first block.
  if (!square || pattern.GetPixelFormat() != QVVOffscreen::kFourChannel || pattern.GetChannelBytes() != 1)
    return 0;
  QVVOffscreenAccessor source(&pattern);
  if (source.BeginAll(0) == 0 || !pattern.HasBlockMemory(0) || source.MoveTo(0, 0) == 0) return 0;
  const uint8_t* first = source.GetPixel();
  const int32_t step = source.GetPixelStep();
  const int32_t rowBytes = source.GetPixelRowBytes();
  const uint32_t wrap = side - 1;
  return ThroughMask(destination, x, y, width, height, mask, maskX, maskY,
                     [&](uint8_t* pixel, uint8_t, int32_t px, int32_t py, const uint8_t*) {
                       const uint8_t* from =
                           first + static_cast<ptrdiff_t>(static_cast<uint32_t>(py) & wrap) * rowBytes +
                           static_cast<ptrdiff_t>(static_cast<uint32_t>(px) & wrap) * step;
                       pixel[0] = from[0];
                       pixel[1] = from[1];
                       pixel[2] = from[2];
                     });
}

int32_t InvertColorThroughMask(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                               QVVOffscreen& mask, int32_t maskX, int32_t maskY, const QVRGBColor& color) {
  const uint8_t colorBytes[3] = {color.GetBlue8(), color.GetGreen8(), color.GetRed8()};
  return ThroughMask(destination, x, y, width, height, mask, maskX, maskY,
                     [&](uint8_t* pixel, uint8_t m, int32_t, int32_t, const uint8_t*) {
                       InvertPixel(pixel, m, colorBytes);
                     });
}

int32_t InvertThroughImage(QVVOffscreen& destination, int32_t x, int32_t y, int32_t width, int32_t height,
                           QVVOffscreen& source, int32_t sourceX, int32_t sourceY) {
  if (source.GetPixelFormat() != QVVOffscreen::kFourChannel) return 0;
  return ThroughMask(destination, x, y, width, height, source, sourceX, sourceY,
                     [&](uint8_t* pixel, uint8_t m, int32_t, int32_t, const uint8_t* colour) {
                       InvertPixel(pixel, m, colour);
                     });
}

void QVVOffscreenAccessor::DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const QVRGBColor& color,
                                    const QVChannel* opacity, const SRect& clip) {
  if (m_offscreen == nullptr) return;
  LineWith(*this, x0, y0, x1, y1, PixelPen(*m_offscreen, color, opacity), clip);
}

void QVVOffscreenAccessor::EraseLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, const SRect& clip) {
  if (m_offscreen == nullptr) return;
  LineWith(*this, x0, y0, x1, y1, PixelPen::Eraser(*m_offscreen), clip);
}

int32_t DrawOffscreenLine(QVVOffscreen& image, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                          const QVRGBColor& color, const QVChannel* opacity) {
  const SRect span = SRect::FromPoints(SPoint{x0, y0}, SPoint{x1, y1});
  SRect area = span;
  if (area.Intersect(image.GetBounds()) == 0) return 1;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  accessor.DrawLine(x0, y0, x1, y1, color, opacity, span);
  return 1;
}

int32_t QVVOffscreen::DrawRectFrame(const SRect& rect, const QVRGBColor& color, const QVChannel* opacity) {
  const int32_t l = rect.left;
  const int32_t t = rect.top;
  const int32_t r = rect.right - 1;
  const int32_t b = rect.bottom - 1;
  return DrawOffscreenLine(*this, l, t, r, t, color, opacity) != 0 &&
                 DrawOffscreenLine(*this, l, b, r, b, color, opacity) != 0 &&
                 DrawOffscreenLine(*this, l, t, l, b, color, opacity) != 0 &&
                 DrawOffscreenLine(*this, r, t, r, b, color, opacity) != 0
             ? 1
             : 0;
}

int32_t DrawAntialiasedDisc(QVVOffscreen& image, const SRect& rect, double diameter, const QVRGBColor& color,
                            const QVChannel* opacity) {
  SRect area = rect;
  if (area.Intersect(image.GetBounds()) == 0) return 0;
  QVVOffscreenAccessor accessor(&image);
  if (accessor.BeginRect(1, area) == 0) return 0;
  // The centre comes from the whole rectangle, so a disc reaching past the image edge
  // keeps its place and shape.
  SDisc disc;
  disc.cx = rect.left + rect.GetWidth() / 2.0;
  disc.cy = rect.top + rect.GetHeight() / 2.0;
  const PixelPen pen(image, color, opacity);
  const uint8_t opacity8 = opacity != nullptr ? opacity->Get8() : 255;
  if (diameter <= 1) {
    DrawDot(accessor, disc.cx, disc.cy, diameter, pen, opacity8);
    return 1;
  }
  disc.radius = diameter / 2;
  disc.feather = std::min(disc.radius, 1.5);
  disc.inner = std::max(disc.radius - disc.feather, 0.0);
  QVVBlockGetter parts(accessor);
  SRect part;
  while (parts.Next(part) != 0) {
    for (int32_t y = part.top; y < part.bottom; ++y)
      DrawDiscRow(accessor, disc, part, y, pen, opacity, opacity8);
  }
  return 1;
}

int32_t FillOffscreenPolygon(QVVOffscreen& image, const std::vector<SPoint>& points, const QVRGBColor& color,
                             const QVChannel* opacity, const SRect* clip, int32_t excludeRight) {
  return PolygonWith(image, points, clip, excludeRight, PixelPen(image, color, opacity));
}

int32_t EraseOffscreenPolygon(QVVOffscreen& image, const std::vector<SPoint>& points, const SRect* clip,
                              int32_t excludeRight) {
  return PolygonWith(image, points, clip, excludeRight, PixelPen::Eraser(image));
}

}  // namespace Quivane
