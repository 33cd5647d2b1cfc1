#include "raster/OffscreenLinePlot.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "foundation/PixelRounding.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

// One side of the parametric clip: keeps the range of t in [t0, t1] where p t <= q.
bool ClipSide(double p, double q, double& t0, double& t1) {
  if (p == 0) return q >= 0;
  const double t = q / p;
  if (p < 0) {
    if (t > t1) return false;
    t0 = std::max(t0, t);
  } else {
    if (t < t0) return false;
    t1 = std::min(t1, t);
  }
  return true;
}

int64_t Sign(int64_t value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

}  // namespace

bool ClipLineToRect(const SPointD& from, const SPointD& to, const SRect& rect, double margin,
                    SPointD& outFrom, SPointD& outTo) {
  const double left = rect.left - margin;
  const double top = rect.top - margin;
  const double right = rect.right + margin;
  const double bottom = rect.bottom + margin;
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  double t0 = 0.0;
  double t1 = 1.0;
  if (!ClipSide(-dx, from.x - left, t0, t1) || !ClipSide(dx, right - from.x, t0, t1) ||
      !ClipSide(-dy, from.y - top, t0, t1) || !ClipSide(dy, bottom - from.y, t0, t1)) {
    return false;
  }
  // Ends inside keep their exact values rather than going through the parameter; a
  // crossing is held on the border, which rounding of far-away ends could miss.
  const auto crossing = [&](double t) {
    return SPointD{std::clamp(from.x + t * dx, left, right), std::clamp(from.y + t * dy, top, bottom)};
  };
  outFrom = t0 > 0.0 ? crossing(t0) : from;
  outTo = t1 < 1.0 ? crossing(t1) : to;
  return true;
}

bool ClipLineToRectInt(const SPoint& from, const SPoint& to, const SRect& rect, int32_t margin,
                       SPoint& outFrom, SPoint& outTo) {
  SPointD a;
  SPointD b;
  if (!ClipLineToRect({static_cast<double>(from.x), static_cast<double>(from.y)},
                      {static_cast<double>(to.x), static_cast<double>(to.y)}, rect, margin, a, b)) {
    return false;
  }
  // The crossings lie within the grown rectangle, so they fit 32 bits.
  outFrom = {static_cast<int32_t>(RoundHalfAway(a.x)), static_cast<int32_t>(RoundHalfAway(a.y))};
  outTo = {static_cast<int32_t>(RoundHalfAway(b.x)), static_cast<int32_t>(RoundHalfAway(b.y))};
  return true;
}

void PlotWidePoint(QVVOffscreenAccessor& accessor, int64_t x, int64_t y, int32_t width, const SPoint& step,
                   const QVRGBColor& colour, const QVChannel& opacity, const SRect& clip, bool blend) {
  static constexpr std::array<int64_t, 5> kOffsets = {0, 1, -1, 2, -2};
  const int32_t count = std::min(width, 5);
  for (int32_t i = 0; i < count; ++i) {
    const int64_t px = x + kOffsets[i] * step.x;
    const int64_t py = y + kOffsets[i] * step.y;
    // The clip test comes first: it also keeps the position within 32 bits.
    if (px < clip.left || px >= clip.right || py < clip.top || py >= clip.bottom) continue;
    if (accessor.MoveTo(static_cast<int32_t>(px), static_cast<int32_t>(py)) == 0) continue;
    if (blend) {
      accessor.BlendRGBColor(colour, opacity);
    } else {
      accessor.SetColor(colour);
    }
  }
}

void DrawOffscreenThickLine(QVVOffscreenAccessor& accessor, const SPoint& from, const SPoint& to,
                            const SRect& clip, const QVRGBColor& colour, const QVChannel& opacity,
                            int32_t width) {
  const uint8_t opacity8 = opacity.Get8();
  if (accessor.GetOffscreen() == nullptr || opacity8 == 0 || width <= 0) return;
  width = std::min(width, 5);
  SPoint a;
  SPoint b;
  if (!ClipLineToRectInt(from, to, clip, width, a, b)) return;
  const int64_t dx = int64_t{b.x} - a.x;
  const int64_t dy = int64_t{b.y} - a.y;
  const bool steep = std::llabs(dy) > std::llabs(dx);
  const int64_t major = steep ? std::llabs(dy) : std::llabs(dx);
  const int64_t minor = steep ? std::llabs(dx) : std::llabs(dy);
  const int64_t majorStep = Sign(steep ? dy : dx);
  const int64_t minorStep = Sign(steep ? dx : dy);
  // The width lies across the major axis.
  const SPoint across = steep ? SPoint{1, 0} : SPoint{0, 1};
  const QVChannel weight = QVChannel::From8(opacity8);
  const bool blend = opacity8 != 255;
  int64_t along = steep ? a.y : a.x;
  int64_t side = steep ? a.x : a.y;
  int64_t decision = 2 * minor - major;
  const int64_t steps = std::max<int64_t>(major, 1) + 1;
  for (int64_t i = 0; i < steps; ++i) {
    PlotWidePoint(accessor, steep ? side : along, steep ? along : side, width, across, colour, weight, clip,
                  blend);
    if (decision < 0) {
      decision += 2 * minor;
    } else {
      decision += 2 * (minor - major);
      side += minorStep;
    }
    along += majorStep;
  }
}

}  // namespace Quivane
