#include "raster/tone/ToneMath.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Quivane {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

int32_t ClampIndex(int64_t index, int32_t count) {
  return static_cast<int32_t>(std::clamp<int64_t>(index, 0, count - 1));
}

}  // namespace

int32_t RoundHalfAway(double value) { return static_cast<int32_t>(std::round(value)); }

SToneCellGeometry ComputeToneCell(double cell, int32_t angle, bool snap) {
  int32_t degrees = angle % 90;
  if (degrees < 0) degrees += 90;
  const double theta = degrees * kDegreesToRadians;
  SToneCellGeometry geometry;
  geometry.q = RoundHalfAway(cell * std::cos(theta));
  geometry.r = RoundHalfAway(cell * std::sin(theta));
  if (snap) {
    const double q = geometry.q;
    const double r = geometry.r;
    geometry.cell = std::max(1.0, std::sqrt(q * q + r * r));
    geometry.sine = std::round(r / geometry.cell * 10000.0) / 10000.0;
    geometry.cosine = std::round(q / geometry.cell * 10000.0) / 10000.0;
  } else {
    geometry.cell = cell;
    geometry.sine = std::sin(theta);
    geometry.cosine = std::cos(theta);
  }
  return geometry;
}

double ToneCellSize(double lines, double zoomPercent, double resolution) {
  return zoomPercent / 100.0 * (lines == 0.0 ? 1.0 : resolution / lines);
}

int32_t ToneGradationLength(double lengthCm, double zoomPercent, double resolution, double& exact) {
  const double value = lengthCm / 2.54 * resolution * zoomPercent / 100.0;
  const double rounded = std::round(value);
  // A non-finite or absurd length is no drawable gradation: one pixel.
  if (!(rounded >= 1.0) || rounded > 1.0e8) {
    exact = rounded >= 1.0 && std::isfinite(value) ? value : 1.0;
    return 1;
  }
  exact = value;
  return static_cast<int32_t>(rounded);
}

double InterpolateLinear(double x, double x0, double y0, double x1, double y1) {
  if (x1 == x0) return y0;
  return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

int32_t CountInsidePixels(const uint8_t* mask, int32_t length) {
  return static_cast<int32_t>(std::count_if(mask, mask + length, [](uint8_t v) { return v != 255; }));
}

void FillIdentityTable(uint8_t* table) {
  for (int32_t i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
}

void InvertBytes(uint8_t* bytes, int32_t length) {
  for (int32_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(255 - bytes[i]);
}

void ComplementLevels(int32_t* levels, int32_t length) {
  for (int32_t i = 0; i < length; ++i) levels[i] = 4096 - levels[i];
}

int32_t LookupLevelLinear(double index, int32_t count, double period, const int32_t* table, bool repeat) {
  assert(count > 0);
  if (!std::isfinite(index)) return table[0];
  if (!repeat) return table[ClampIndex(static_cast<int64_t>(index), count)];
  auto wrapped = static_cast<int64_t>(std::fmod(index, period));
  if (wrapped < 0) wrapped += count;
  return table[ClampIndex(wrapped, count)];
}

int32_t LookupLevelRadial(double dx, double dy, int32_t count, double period, const int32_t* table,
                          double aspect, bool repeat) {
  assert(count > 0);
  const double distance = std::sqrt(dx * dx * aspect + dy * dy);
  if (!std::isfinite(distance)) return table[0];
  auto d = static_cast<int64_t>(distance);
  if (repeat) {
    d = static_cast<int64_t>(std::fmod(static_cast<double>(d), period));
  } else if (d < 1) {
    return table[0];
  }
  return table[ClampIndex(d, count)];
}

}  // namespace Quivane
