#include "raster/tone/ToneDotCoverage.h"

#include <cmath>
#include <functional>

#include "raster/tone/ToneMath.h"

namespace Quivane {

namespace {

using InkTest = std::function<bool(double x, double y, double s)>;

struct SSearch {
  double start;
  int32_t maxPasses;
  // Line screens stop at the fourth stalled pass instead of finishing in scan order.
  bool stallStop;
};

// One pass: inks the inside pixels that pass the test, at most limit of them.
int32_t InkPass(const std::vector<uint8_t>& mask, std::vector<uint8_t>& out, const QVToneCell& cell,
                const InkTest& test, double s, int64_t limit) {
  std::fill(out.begin(), out.end(), uint8_t{255});
  int32_t count = 0;
  const int32_t n = cell.side;
  for (int32_t row = 0; row < n; ++row) {
    for (int32_t column = 0; column < n; ++column) {
      const size_t index = static_cast<size_t>(row) * n + column;
      if (mask[index] == kTileOutside || count >= limit) continue;
      if (test(column + cell.originX - 0.1, row + cell.originY - 0.1, s)) {
        out[index] = 0;
        ++count;
      }
    }
  }
  return count;
}

bool SearchCoverage(double density, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                    const QVToneCell& cell, const InkTest& test, const SSearch& search) {
  if (mask.size() != static_cast<size_t>(cell.length) || !TryAssign(out, mask.size(), uint8_t{255}))
    return false;
  const int32_t target = RoundHalfAway(CountInsidePixels(mask.data(), cell.length) * density);
  double s = search.start;
  double t = s / 2;
  int32_t previous = -1;
  int32_t stalls = 0;
  for (int32_t pass = 0; pass < search.maxPasses; ++pass) {
    const int32_t count = InkPass(mask, out, cell, test, s, INT64_MAX);
    if (count == target) break;
    if (count == previous && count > target) {
      if (!search.stallStop) {
        InkPass(mask, out, cell, test, s, target);
        break;
      }
      if (++stalls == 4) break;
    }
    previous = count;
    s += count < target ? t : -t;
    t /= 2;
  }
  return true;
}

// |y - slope x| < s sqrt(slope^2 + 1), the vertical band |x| < s standing for a zero slope of
// the cross direction.
bool InBand(double x, double y, double slope, double s, bool verticalWhenZero) {
  if (slope == 0.0 && verticalWhenZero) return std::abs(x) < s;
  return std::abs(y - slope * x) < s * std::sqrt(slope * slope + 1);
}

}  // namespace

bool LineBandUsesFirstEdge(int32_t angle) { return angle % 180 < 90; }

bool BuildDotRound(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                   const QVToneCell& cell) {
  const InkTest test = [](double x, double y, double s) { return x * x + y * y < s * s; };
  return SearchCoverage(density, mask, out, cell, test, {size, 20, false});
}

bool BuildDotSquare(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                    const QVToneCell& cell) {
  const double n = cell.slopeN;
  const double o = cell.slopeO;
  const InkTest test = [n, o](double x, double y, double s) {
    return InBand(x, y, n, s, false) && InBand(x, y, o, s, true);
  };
  return SearchCoverage(density, mask, out, cell, test, {size / 2, 20, false});
}

bool BuildDotDiamond(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                     const QVToneCell& cell) {
  const double l = cell.slopeL;
  const double m = cell.slopeM;
  const InkTest test = [l, m](double x, double y, double s) {
    return InBand(x, y, l, s, false) && InBand(x, y, m, s, true);
  };
  return SearchCoverage(density, mask, out, cell, test, {size, 20, false});
}

bool BuildDotLine(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                  const QVToneCell& cell, int32_t angle) {
  const bool first = LineBandUsesFirstEdge(angle);
  const double slope = first ? cell.slopeN : cell.slopeO;
  const InkTest test = [slope, first](double x, double y, double s) {
    return InBand(x, y, slope, s, !first);
  };
  return SearchCoverage(density, mask, out, cell, test, {size / 2, 21, true});
}

bool BuildDotEllipse(double density, double size, const std::vector<uint8_t>& mask, std::vector<uint8_t>& out,
                     const QVToneCell& cell, double sine, double cosine) {
  const InkTest test = [sine, cosine](double x, double y, double s) {
    const double t = y * cosine - x * sine;
    const double u = (y * sine + x * cosine) * 0.75;
    return t * t + u * u < s * s;
  };
  return SearchCoverage(density, mask, out, cell, test, {size, 20, false});
}

bool BuildDotProfile(const SDotProfile& profile, double density, double size, std::vector<uint8_t>& out,
                     const QVToneCell& cell, int32_t toneAngle) {
  if (profile.factors == nullptr || !TryAssign(out, static_cast<size_t>(cell.length), uint8_t{255}))
    return false;
  const int32_t n = cell.side;
  const auto target = static_cast<int64_t>(static_cast<double>(cell.length) * density);
  const double a = toneAngle * 0.017453292519943295;
  const double ca = std::cos(a) * size;
  const double sa = std::sin(a) * size;
  const double diagonalC = std::cos(a + 0.7853981633974483) * size * 1.41421356;
  const double diagonalS = std::sin(a + 0.7853981633974483) * size * 1.41421356;
  const std::array<std::array<double, 2>, 8> neighbours = {{{ca, sa},
                                                            {-sa, ca},
                                                            {-ca, -sa},
                                                            {sa, -ca},
                                                            {diagonalC, diagonalS},
                                                            {-diagonalS, diagonalC},
                                                            {-diagonalC, -diagonalS},
                                                            {diagonalS, -diagonalC}}};
  auto covered = [&](double x, double y, double s) {
    const double rho = std::sqrt(x * x + y * y);
    if (rho > s) return false;
    return rho <= s * LookupDotProfile(profile, profile.startAngle + toneAngle - PolarDegrees(x, y));
  };
  double s = density * size;
  double step = s / 2;
  int64_t previous = -1;
  for (int32_t pass = 0; pass < 20; ++pass) {
    int64_t count = 0;
    for (int32_t row = 0; row < n; ++row) {
      for (int32_t column = 0; column < n; ++column) {
        const double x = column + cell.originX;
        const double y = row + cell.originY;
        const bool ink = covered(x, y, s);
        out[static_cast<size_t>(row) * n + column] = ink ? 0 : 255;
        count += ink ? 1 : 0;
      }
    }
    if (count <= target) {
      for (int32_t row = 0; row < n; ++row) {
        for (int32_t column = 0; column < n; ++column) {
          uint8_t& value = out[static_cast<size_t>(row) * n + column];
          if (value == 0) continue;
          const double x = column + cell.originX;
          const double y = row + cell.originY;
          for (const auto& centre : neighbours) {
            if (covered(x - centre[0], y - centre[1], s)) {
              value = 0;
              ++count;
              break;
            }
          }
        }
      }
    }
    if (count == target || (count == previous && count > target)) break;
    previous = count;
    s += count < target ? step : -step;
    step /= 2;
  }
  return true;
}

}  // namespace Quivane
