#include "raster/tone/ToneGradationCurve.h"

#include <algorithm>
#include <cmath>

#include "raster/tone/ToneMath.h"

namespace Quivane {

namespace {

struct SSample {
  double x;
  double y;
};

// Writes the straight piece from a to b at every multiple of step from the smaller x.
void WritePiece(const SSample& a, const SSample& b, double x0, double step, int32_t* levels, int32_t n) {
  const double low = std::min(a.x, b.x);
  const double high = std::max(a.x, b.x);
  for (int64_t m = 0;; ++m) {
    const double x = low + static_cast<double>(m) * step;
    if (x > high) break;
    const double y = InterpolateLinear(x, a.x, a.y, b.x, b.y);
    const double entry = std::floor((x - x0) / step + 0.5);
    if (entry >= 0.0 && entry < n) levels[static_cast<int32_t>(entry)] = static_cast<int32_t>(y);
  }
}

void EvaluateLine(const SCurvePoint* points, int32_t* levels, int32_t n, int32_t span) {
  const SCurvePoint& first = points[0];
  const SCurvePoint& second = points[1];
  const int32_t end = std::min(second.x == span ? span : std::min(span, n), n);
  for (int32_t i = 0; i < end; ++i)
    levels[i] = static_cast<int32_t>(InterpolateLinear(i, first.x, first.y, second.x - 1, second.y));
}

void EvaluateSpline(const SCurvePoint* points, int32_t count, int32_t* levels, int32_t n, int32_t span) {
  const double step = static_cast<double>(span) / n;
  auto point = [&](int32_t k) { return SSample{double(points[k].x), double(points[k].y)}; };
  bool started = false;
  double x0 = 0.0;
  SSample previous{};
  for (int32_t k = 1; k <= count - 2; ++k) {
    SSample a = point(k - 1);
    const SSample b = point(k);
    SSample c = point(k + 1);
    if (k == 1) a = {2 * a.x - b.x, 2 * a.y - b.y};
    if (k == count - 2) c = {2 * c.x - b.x, 2 * c.y - b.y};
    for (int32_t j = 0; j <= 32; ++j) {
      const double w = j / 32.0;
      const double wa = (1 - w) * (1 - w) / 2;
      const double wb = w - w * w + 0.5;
      const double wc = w * w / 2;
      const SSample sample{wa * a.x + wb * b.x + wc * c.x, wa * a.y + wb * b.y + wc * c.y};
      if (!started) {
        started = true;
        x0 = sample.x;
      } else {
        WritePiece(previous, sample, x0, step, levels, n);
      }
      previous = sample;
    }
  }
}

}  // namespace

int32_t EvaluateGradationCurve(const SCurvePoint* points, int32_t count, int32_t* levels, int32_t n) {
  if (count < 2 || count > 32) return 0;
  const int32_t span = std::abs(points[count - 1].x - points[0].x);
  if (span == 0 || n <= 0) return 1;
  if (count == 2) {
    EvaluateLine(points, levels, n, span);
  } else {
    EvaluateSpline(points, count, levels, n, span);
  }
  return 1;
}

std::vector<int32_t> BuildGradationCurve(const std::vector<SCurvePoint>& points, int32_t repeatMode,
                                         int32_t length, double exact) {
  std::vector<int32_t> curve;
  const bool mirrored = repeatMode == 2;
  if (!TryAssign(curve, static_cast<size_t>(length) * (mirrored ? 2 : 1), 0)) return curve;
  std::vector<SCurvePoint> scaled;
  scaled.reserve(points.size());
  for (const SCurvePoint& p : points)
    scaled.push_back({RoundHalfAway(p.x * exact / 255.0), RoundHalfAway(4096.0 - p.y * 16.062745098039215)});
  EvaluateGradationCurve(scaled.data(), static_cast<int32_t>(scaled.size()), curve.data(), length);
  if (mirrored) {
    for (int32_t m = 0; m < length; ++m) {
      const int32_t from = length - 2 - m;
      curve[length + m] = curve[from < 0 ? 0 : from];
    }
  }
  for (int32_t& level : curve) level = std::clamp(level, 0, 4096);
  return curve;
}

}  // namespace Quivane
