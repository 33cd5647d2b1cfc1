#include "raster/draw/QVVOffscreenGraphicContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

#include "foundation/PixelRounding.h"
#include "raster/DrawCoverageMask.h"
#include "raster/OffscreenBlend.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenDraw.h"
#include "raster/OffscreenFill.h"
#include "raster/OffscreenLinePlot.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/SCopyArea.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

constexpr int64_t kMin32 = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax32 = std::numeric_limits<int32_t>::max();
// Sub-pixel ends closer than this are one point.
constexpr double kSamePoint = 1e-8;
constexpr int32_t kEllipseChords = 64;
constexpr int32_t kFullOpacity = 256;

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp(value, kMin32, kMax32)); }

// Rounded half away from zero and held in the 32-bit range; NaN gives 0.
int32_t Round32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(
      RoundHalfAway(std::clamp(value, static_cast<double>(kMin32), static_cast<double>(kMax32))));
}

// The pixels a line of the width may touch: its end points' span widened on every side.
struct SLineBounds {
  int64_t left;
  int64_t top;
  int64_t right;
  int64_t bottom;

  SLineBounds(const SPoint& from, const SPoint& to, int32_t width)
      : left(int64_t{std::min(from.x, to.x)} - width),
        top(int64_t{std::min(from.y, to.y)} - width),
        right(int64_t{std::max(from.x, to.x)} + 1 + width),
        bottom(int64_t{std::max(from.y, to.y)} + 1 + width) {}
};

SRect MovedRect(int64_t left, int64_t top, int64_t right, int64_t bottom, const SPoint& by) {
  return {Clamp32(left + by.x), Clamp32(top + by.y), Clamp32(right + by.x), Clamp32(bottom + by.y)};
}

// Strict on every edge: bounds that only touch the clip do not overlap it.
bool Overlaps(int64_t left, int64_t top, int64_t right, int64_t bottom, const SRect& clip) {
  return left < clip.right && right > clip.left && top < clip.bottom && bottom > clip.top;
}

// The part of the bounds inside the clip, for an access; the bounds must overlap it.
SRect AccessArea(int64_t left, int64_t top, int64_t right, int64_t bottom, const SRect& clip) {
  return {static_cast<int32_t>(std::max<int64_t>(left, clip.left)),
          static_cast<int32_t>(std::max<int64_t>(top, clip.top)),
          static_cast<int32_t>(std::min<int64_t>(right, clip.right)),
          static_cast<int32_t>(std::min<int64_t>(bottom, clip.bottom))};
}

// A segment with sub-pixel ends: in every column it crosses (rows, for a steep segment)
// the pixel under the middle of its part there, as a point `width` pixels wide across it.
void PlotSubpixelLine(QVVOffscreenAccessor& accessor, const SPointD& from, const SPointD& to,
                      const SRect& clip, int32_t width, const QVRGBColor& colour, uint8_t alpha8) {
  width = std::min(width, 5);
  const QVChannel weight = QVChannel::From8(alpha8);
  const bool blend = alpha8 != 255;
  if (std::fabs(from.x - to.x) <= kSamePoint && std::fabs(from.y - to.y) <= kSamePoint) {
    PlotWidePoint(accessor, FloorWithTolerance(from.x), FloorWithTolerance(from.y), width, {0, 1}, colour,
                  weight, clip, blend);
    return;
  }
  SPointD p;
  SPointD q;
  if (!ClipLineToRect(from, to, clip, width, p, q)) return;
  // u runs along the major axis, v across it.
  const bool xMajor = std::fabs(q.x - p.x) >= std::fabs(q.y - p.y);
  double startU = xMajor ? p.x : p.y;
  double startV = xMajor ? p.y : p.x;
  double endU = xMajor ? q.x : q.y;
  double endV = xMajor ? q.y : q.x;
  if (endU < startU) {
    std::swap(startU, endU);
    std::swap(startV, endV);
  }
  const SPoint step = xMajor ? SPoint{0, 1} : SPoint{1, 0};
  const auto put = [&](int64_t u, int64_t v) {
    PlotWidePoint(accessor, xMajor ? u : v, xMajor ? v : u, width, step, colour, weight, clip, blend);
  };
  const int64_t first = FloorWithTolerance(startU);
  const int64_t last = FloorWithTolerance(endU);
  if (first == last) {
    put(first, FloorWithTolerance((startV + endV) / 2));
    return;
  }
  const double slope = (endV - startV) / (endU - startU);
  // v where the segment enters and leaves the current column.
  double enter = startV;
  double leave = startV + slope * (static_cast<double>(first) + 1 - startU);
  for (int64_t column = first; column < last; ++column) {
    put(column, FloorWithTolerance((enter + leave) / 2));
    enter = leave;
    leave += slope;
  }
  if (endU > static_cast<double>(last)) {
    put(last, FloorWithTolerance((slope * (endU - static_cast<double>(last)) + 2 * enter) / 2));
  }
}

// The per-pixel rule of toned images on 1-byte colour pixels (blue, green, red, fourth).
struct SToneRule {
  const uint8_t* table;
  bool gray;
  uint32_t amount;
  uint32_t tint[3];
  uint32_t alpha;

  void Apply(uint32_t sourceAlpha, const uint8_t* from, uint8_t* to, uint8_t* toAlpha) const {
    const uint32_t w = sourceAlpha * alpha / 255;
    if (w == 0) return;
    uint32_t v[3] = {from[0], from[1], from[2]};
    if (gray) {
      const uint32_t g = (19595 * v[2] + 38467 * v[1] + 7471 * v[0]) >> 16;
      v[0] = v[1] = v[2] = g;
    }
    for (int32_t k = 0; k < 3; ++k) {
      v[k] = table[v[k]];
      if (amount != 0) v[k] = (v[k] * (255 - amount) + amount * tint[k]) / 255;
    }
    if (w == 255) {
      to[0] = static_cast<uint8_t>(v[0]);
      to[1] = static_cast<uint8_t>(v[1]);
      to[2] = static_cast<uint8_t>(v[2]);
      to[3] = 255;
    } else {
      for (int32_t k = 0; k < 3; ++k) to[k] = static_cast<uint8_t>((w * v[k] + (255 - w) * to[k]) / 255);
    }
    *toAlpha = 255;
  }
};

bool IsByteColourImage(const QVVOffscreen& image) {
  return image.GetPixelFormat() == QVVOffscreen::kFourChannel && image.GetChannelBytes() == 1 &&
         !image.IsBitPacked();
}

SSize SizeOf(const QVVOffscreen& image) {
  return {static_cast<int32_t>(std::min<uint32_t>(image.GetWidth(), kMax32)),
          static_cast<int32_t>(std::min<uint32_t>(image.GetHeight(), kMax32))};
}

}  // namespace

QVVOffscreenGraphicContext::QVVOffscreenGraphicContext() = default;

QVVOffscreenGraphicContext::~QVVOffscreenGraphicContext() = default;

void QVVOffscreenGraphicContext::SetTarget(QVVOffscreen::Pointer target) {
  // Taken by value: finishing releases the attached target, which may be the one given.
  if (m_target) FinishTarget();
  m_target = std::move(target);
}

void* QVVOffscreenGraphicContext::PrepareTarget() {
  if (!m_surface && m_target) m_surface = QVNativeSurface::Create(m_target);
  return m_surface.get();
}

void QVVOffscreenGraphicContext::FinishTarget() {
  m_surface.reset();
  m_target.reset();
}

SRect QVVOffscreenGraphicContext::TargetClip() const {
  const SRect clip = GetClipRect();
  return MovedRect(clip.left, clip.top, clip.right, clip.bottom, GetOrigin());
}

bool QVVOffscreenGraphicContext::ToTarget(int64_t x, int64_t y, SPoint& out) const {
  x += GetOrigin().x;
  y += GetOrigin().y;
  if (x < kMin32 || x > kMax32 || y < kMin32 || y > kMax32) return false;
  out = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

void QVVOffscreenGraphicContext::PlotLine(QVVOffscreenAccessor& accessor, const SPoint& from,
                                          const SPoint& to, const SRect& clip, int32_t width,
                                          const QVRGBColor& colour, const QVChannel& alpha) {
  const SLineBounds bounds(from, to, width);
  if (!Overlaps(bounds.left, bounds.top, bounds.right, bounds.bottom, clip)) return;
  DrawOffscreenThickLine(accessor, from, to, clip, colour, alpha, width);
}

void QVVOffscreenGraphicContext::DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width,
                                          const QVRGBColor& colour, const QVChannel& alpha) {
  SPoint from;
  SPoint to;
  if (!m_target || alpha.Get8() == 0 || width <= 0 || !ToTarget(x1, y1, from) || !ToTarget(x2, y2, to))
    return;
  const SRect clip = TargetClip();
  const SLineBounds bounds(from, to, width);
  if (!Overlaps(bounds.left, bounds.top, bounds.right, bounds.bottom, clip)) return;
  QVVOffscreenAccessor accessor(m_target.get());
  if (accessor.BeginRect(1, AccessArea(bounds.left, bounds.top, bounds.right, bounds.bottom, clip)) == 0)
    return;
  DrawOffscreenThickLine(accessor, from, to, clip, colour, alpha, width);
}

void QVVOffscreenGraphicContext::DrawSegments(const std::vector<SLineSegment>& segments, const SRect& bounds,
                                              int32_t width, const QVRGBColor& colour,
                                              const QVChannel& alpha) {
  if (!m_target || alpha.Get8() == 0 || width <= 0) return;
  const SRect clip = TargetClip();
  const SRect area = MovedRect(bounds.left, bounds.top, bounds.right, bounds.bottom, GetOrigin());
  if (!Overlaps(area.left, area.top, area.right, area.bottom, clip)) return;
  QVVOffscreenAccessor accessor(m_target.get());
  if (accessor.BeginRect(1, AccessArea(area.left, area.top, area.right, area.bottom, clip)) == 0) return;
  for (const SLineSegment& segment : segments) {
    SPoint from;
    SPoint to;
    if (!ToTarget(segment.x1, segment.y1, from) || !ToTarget(segment.x2, segment.y2, to)) continue;
    PlotLine(accessor, from, to, clip, width, colour, alpha);
  }
}

void QVVOffscreenGraphicContext::DrawLinesD(const std::vector<SLineSegmentD>& segments, const SRect& bounds,
                                            int32_t width, const QVRGBColor& colour, const QVChannel& alpha) {
  const uint8_t alpha8 = alpha.Get8();
  if (!m_target || alpha8 == 0 || width <= 0) return;
  const SRect clip = TargetClip();
  const SRect area = MovedRect(bounds.left, bounds.top, bounds.right, bounds.bottom, GetOrigin());
  if (!Overlaps(area.left, area.top, area.right, area.bottom, clip)) return;
  QVVOffscreenAccessor accessor(m_target.get());
  if (accessor.BeginRect(1, AccessArea(area.left, area.top, area.right, area.bottom, clip)) == 0) return;
  const double ox = GetOrigin().x;
  const double oy = GetOrigin().y;
  for (const SLineSegmentD& segment : segments) {
    const SPointD from{segment.x1 + ox, segment.y1 + oy};
    const SPointD to{segment.x2 + ox, segment.y2 + oy};
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) || !std::isfinite(to.y))
      continue;
    // The enclosing pixels: a maximum on an integer still reaches into the next pixel.
    const double left = std::floor(std::min(from.x, to.x)) - width;
    const double top = std::floor(std::min(from.y, to.y)) - width;
    const double right = std::ceil(std::max(from.x, to.x) + 1e-8) + width;
    const double bottom = std::ceil(std::max(from.y, to.y) + 1e-8) + width;
    // Compared as doubles, so that ends far outside cannot wrap into the clip.
    if (!(left < clip.right && right > clip.left && top < clip.bottom && bottom > clip.top)) continue;
    PlotSubpixelLine(accessor, from, to, clip, width, colour, alpha8);
  }
}

void QVVOffscreenGraphicContext::FillRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                          const QVRGBColor& colour, const QVChannel& alpha) {
  const uint8_t alpha8 = alpha.Get8();
  if (!m_target || alpha8 == 0) return;
  SRect rect = MovedRect(left, top, right, bottom, GetOrigin());
  if (rect.Intersect(TargetClip()) == 0) return;
  const QVChannel weight = QVChannel::From8(alpha8);
  FillOffscreenRect(*m_target, rect, colour, alpha8 == 255 ? nullptr : &weight);
}

void QVVOffscreenGraphicContext::DrawCircle(int32_t centreX, int32_t centreY, int32_t radius,
                                            const QVRGBColor& colour, const QVChannel& alpha) {
  const uint8_t alpha8 = alpha.Get8();
  if (!m_target || alpha8 == 0) return;
  const int64_t cx = int64_t{centreX} + GetOrigin().x;
  const int64_t cy = int64_t{centreY} + GetOrigin().y;
  const SRect clip = TargetClip();
  const int64_t r = radius;
  if (!Overlaps(cx - r, cy - r, cx + r + 1, cy + r + 1, clip)) return;
  QVVOffscreenAccessor accessor(m_target.get());
  if (accessor.BeginRect(1, AccessArea(cx - r, cy - r, cx + r + 1, cy + r + 1, clip)) == 0) return;
  const QVChannel weight = QVChannel::From8(alpha8);
  const auto put = [&](int64_t x, int64_t y) {
    if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) return;
    if (accessor.MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y)) != 0)
      accessor.BlendRGBColor(colour, weight);
  };
  // The four sign combinations of (a, b) around the centre, in the fixed order.
  const auto putFour = [&](int64_t a, int64_t b) {
    put(cx + a, cy + b);
    put(cx - a, cy + b);
    put(cx + a, cy - b);
    put(cx - a, cy - b);
  };
  int64_t x = 0;
  int64_t y = r;
  int64_t d = 3 - 2 * r;
  while (x < y) {
    putFour(x, y);
    putFour(y, x);
    if (d < 0) {
      d += 4 * x + 6;
    } else {
      d += 4 * (x - y) + 10;
      y -= 1;
    }
    x += 1;
  }
  if (x == y) putFour(x, y);
}

void QVVOffscreenGraphicContext::DrawEllipse(int32_t centreX, int32_t centreY, int32_t radius, double aspect,
                                             double rotation, const QVRGBColor& colour,
                                             const QVChannel& alpha) {
  if (!m_target) return;
  const double turn = rotation * std::numbers::pi / 180.0;
  const double cosR = std::cos(turn);
  const double sinR = std::sin(turn);
  const double r = radius;
  std::vector<SPoint> points;
  points.reserve(kEllipseChords + 1);
  for (int32_t i = 0; i < kEllipseChords; ++i) {
    const double theta = (i * 360.0 / kEllipseChords) * std::numbers::pi / 180.0;
    const double c = std::cos(theta);
    const double s = std::sin(theta);
    const double x = centreX + r * c * cosR + r * aspect * s * sinR;
    const double y = centreY + r * c * sinR - r * aspect * s * cosR;
    points.push_back({Round32(x), Round32(y)});
  }
  points.push_back(points.front());
  // Through the slot, so that the origin and any override apply to every chord.
  for (int32_t i = 0; i < kEllipseChords; ++i) {
    DrawLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, 1, colour, alpha);
  }
}

void QVVOffscreenGraphicContext::FillPolygon(const std::vector<SPoint>& points, const QVRGBColor& colour,
                                             const QVChannel& alpha, const SRect* clip, int32_t fillMode) {
  if (!m_target || points.empty()) return;
  std::vector<SPoint> moved(points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    if (!ToTarget(points[i].x, points[i].y, moved[i])) return;
  }
  SRect limit = TargetClip();
  if (clip != nullptr &&
      limit.Intersect(MovedRect(clip->left, clip->top, clip->right, clip->bottom, GetOrigin())) == 0)
    return;
  if (limit.IsEmpty()) return;
  const QVChannel weight = QVChannel::From8(alpha.Get8());
  // The filler takes its mode as the number of pixels left off each span's end; only
  // 0 and 1 keep the spans inside the clip.
  FillOffscreenPolygon(*m_target, moved, colour, &weight, &limit, fillMode != 0 ? 1 : 0);
}

void QVVOffscreenGraphicContext::DrawText(int32_t x, int32_t y, const QVString& text, const QVFont& font,
                                          const QVRGBColor& colour, const QVChannel& alpha) {
  SPoint at;
  if (!m_target || !ToTarget(x, y, at)) return;
  font.DrawString(m_target, static_cast<float>(at.x), static_cast<float>(at.y), text, 0, 0, colour, alpha,
                  TargetClip());
}

void QVVOffscreenGraphicContext::DrawTextInRect(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                                const QVString& text, const QVFont& font, int32_t alignment,
                                                int32_t textFlags, const QVRGBColor& colour,
                                                const QVChannel& alpha) {
  if (!m_target) return;
  const SPoint origin = GetOrigin();
  font.DrawStringInRect(
      m_target, static_cast<float>(int64_t{left} + origin.x), static_cast<float>(int64_t{top} + origin.y),
      static_cast<float>(int64_t{right} + origin.x), static_cast<float>(int64_t{bottom} + origin.y), text,
      alignment, textFlags, colour, alpha, TargetClip());
}

void QVVOffscreenGraphicContext::DrawTextInRectFitted(int32_t left, int32_t top, int32_t right,
                                                      int32_t bottom, const QVString& text,
                                                      const QVFont& font, int32_t alignment,
                                                      int32_t textFlags, const QVRGBColor& colour,
                                                      const QVChannel& alpha) {
  if (!m_target) return;
  const SSize extent = font.GetStringExtent(text, textFlags);
  const int64_t room = int64_t{right} - left;
  if (extent.width <= room) {
    DrawTextInRect(left, top, right, bottom, text, font, alignment, textFlags, colour, alpha);
    return;
  }
  auto image = QVVOffscreen::CreateShared();
  font.RenderText(image, text, extent, textFlags);
  SRect inked;
  if (image->GetContentBounds(inked, nullptr) != 0 && inked.GetWidth() > room) {
    DrawImageAligned(left, top, right, bottom, image, alignment, true, colour, alpha);
    return;
  }
  // Only blank margins stick out: the ink fits, so the text is drawn whole.
  DrawTextInRect(left, top, Clamp32(left + int64_t{extent.width}), bottom, text, font, alignment, textFlags,
                 colour, alpha);
}

bool QVVOffscreenGraphicContext::CutImageRegion(int32_t& x, int32_t& y, const QVVOffscreen& image,
                                                int32_t& sourceX, int32_t& sourceY, int32_t& width,
                                                int32_t& height) const {
  const SRect clip = GetClipRect();
  const SSize size = SizeOf(image);
  int64_t dx = x;
  int64_t dy = y;
  int64_t sx = sourceX;
  int64_t sy = sourceY;
  int64_t w = std::min({int64_t{width}, clip.right - dx, size.width - sx});
  int64_t h = std::min({int64_t{height}, clip.bottom - dy, size.height - sy});
  if (dx < clip.left) {
    sx += clip.left - dx;
    w -= clip.left - dx;
    dx = clip.left;
  }
  if (dy < clip.top) {
    sy += clip.top - dy;
    h -= clip.top - dy;
    dy = clip.top;
  }
  if (sx < 0) {
    dx -= sx;
    w += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    h += sy;
    sy = 0;
  }
  if (w <= 0 || h <= 0) return false;
  // What is left lies within the clip and the image, so it fits 32 bits.
  x = static_cast<int32_t>(dx);
  y = static_cast<int32_t>(dy);
  sourceX = static_cast<int32_t>(sx);
  sourceY = static_cast<int32_t>(sy);
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

void QVVOffscreenGraphicContext::DrawImageToned(int32_t x, int32_t y, const QVVOffscreen::Pointer& image,
                                                int32_t sourceX, int32_t sourceY, int32_t width,
                                                int32_t height, int32_t mode, const QVRGBColor& tint,
                                                const QVChannel& tintAmount, const QVChannel& alpha) {
  if (!m_target || !image || alpha.Get8() == 0) return;
  if (!IsByteColourImage(*m_target) || !IsByteColourImage(*image)) return;
  SPoint at;
  if (!CutImageRegion(x, y, *image, sourceX, sourceY, width, height) || !ToTarget(x, y, at)) return;
  SCopyArea area{at.x, at.y, width, height, sourceX, sourceY};
  if (!area.Clip(*m_target, *image)) return;
  QVVOffscreenAccessor in(image.get());
  QVVOffscreenAccessor out(m_target.get());
  if (in.BeginRect(0, area.Source()) == 0 || out.BeginRect(1, area.Destination()) == 0) return;
  const SToneRule rule{GetToneTable().data(),
                       mode == 2,
                       tintAmount.Get8(),
                       {tint.GetBlue8(), tint.GetGreen8(), tint.GetRed8()},
                       alpha.Get8()};
  area.ForEachPiece(*m_target, *image, [&](const SRect& piece) {
    // A source block never written and without a fill holds nothing to draw.
    if (in.MoveTo(piece.left, piece.top) == 0) return;
    if (out.MoveTo(piece.left + area.OffsetX(), piece.top + area.OffsetY()) == 0) return;
    for (int32_t row = 0; row < piece.GetHeight(); ++row) {
      const uint8_t* fromAlpha = in.GetAlpha() + static_cast<ptrdiff_t>(row) * in.GetAlphaRowBytes();
      const uint8_t* from = in.GetPixel() + static_cast<ptrdiff_t>(row) * in.GetPixelRowBytes();
      uint8_t* toAlpha = out.GetAlpha() + static_cast<ptrdiff_t>(row) * out.GetAlphaRowBytes();
      uint8_t* to = out.GetPixel() + static_cast<ptrdiff_t>(row) * out.GetPixelRowBytes();
      for (int32_t column = 0; column < piece.GetWidth(); ++column) {
        rule.Apply(fromAlpha[column], from + 4 * column, to + 4 * column, toAlpha + column);
      }
    }
  });
}

void QVVOffscreenGraphicContext::DrawOffscreen(int32_t x, int32_t y, const QVVOffscreen::Pointer& source,
                                               int32_t sourceX, int32_t sourceY, int32_t width,
                                               int32_t height, const QVChannel& opacity, int32_t kind) {
  SPoint at;
  if (!m_target || !source || !CutImageRegion(x, y, *source, sourceX, sourceY, width, height) ||
      !ToTarget(x, y, at)) {
    return;
  }
  switch (kind) {
    case 1:
      CopyOffscreenRect(m_target.get(), at.x, at.y, width, height, source.get(), sourceX, sourceY, 0);
      break;
    case 3:
      InvertThroughImage(*m_target, at.x, at.y, width, height, *source, sourceX, sourceY);
      break;
    default: {
      const uint8_t alpha8 = opacity.Get8();
      const auto scaled = alpha8 == 255
                              ? kFullOpacity
                              : static_cast<int32_t>(RoundHalfAway(alpha8 * double{kFullOpacity} / 255.0));
      BlendOffscreen(m_target.get(), at.x, at.y, width, height, source.get(), sourceX, sourceY, 0, scaled, 0);
      break;
    }
  }
}

void QVVOffscreenGraphicContext::DrawPattern(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask,
                                             int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                             const QVVOffscreen::Pointer& pattern) {
  if (!m_target || !mask || !pattern) return;
  SRect destination;
  SPoint from;
  if (!ClipTransfer(x, y, sourceX, sourceY, width, height, SizeOf(*m_target), SizeOf(*mask), destination,
                    from))
    return;
  DrawPatternThroughMask(*m_target, destination.left, destination.top, destination.GetWidth(),
                         destination.GetHeight(), *mask, from.x, from.y, *pattern);
}

void QVVOffscreenGraphicContext::DrawMaskColour(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask,
                                                int32_t sourceX, int32_t sourceY, int32_t width,
                                                int32_t height, const QVRGBColor& colour, int32_t kind) {
  if (!m_target || !mask || kind != 3) return;
  SRect destination;
  SPoint from;
  if (!ClipTransfer(x, y, sourceX, sourceY, width, height, SizeOf(*m_target), SizeOf(*mask), destination,
                    from))
    return;
  InvertColorThroughMask(*m_target, destination.left, destination.top, destination.GetWidth(),
                         destination.GetHeight(), *mask, from.x, from.y, colour);
}

void QVVOffscreenGraphicContext::DrawMask(int32_t x, int32_t y, const QVVOffscreen::Pointer& mask,
                                          int32_t sourceX, int32_t sourceY, int32_t width, int32_t height,
                                          bool fade, const QVRGBColor& colour, const QVChannel& alpha) {
  SPoint at;
  if (!m_target || !mask || alpha.Get8() == 0 || !ToTarget(x, y, at)) return;
  DrawCoverageMask(*m_target, at.x, at.y, *mask, sourceX, sourceY, width, height, fade ? 1 : 0, colour, alpha,
                   TargetClip());
}

}  // namespace Quivane
