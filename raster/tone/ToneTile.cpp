#include "raster/tone/ToneTile.h"

#include <algorithm>
#include <cmath>

#include "raster/tone/ToneMath.h"

namespace Quivane {

namespace {

using SPoint = std::array<double, 2>;

bool InBand(double x, double y, const SPoint& low, const SPoint& high, double n, double o) {
  return y >= (x - low[0]) * n + low[1] && y < (x - high[0]) * n + high[1] &&
         y >= (x - low[0]) * o + low[1] && y < (x - high[0]) * o + high[1];
}

int64_t FloorDivide(int64_t a, int64_t b) {
  const int64_t quotient = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? quotient - 1 : quotient;
}

struct STileGeometry {
  int32_t q;
  int32_t r;
  int32_t n;
  const std::vector<uint8_t>& mask;

  bool InBounds(int64_t x, int64_t y) const { return x >= 0 && y >= 0 && x < n && y < n; }
  bool Inside(int64_t x, int64_t y) const { return InBounds(x, y) && mask[y * n + x] != kTileOutside; }

  // The four edge translations in their fixed order of trial.
  std::array<std::array<int32_t, 2>, 4> Translations() const {
    return {{{r, -q}, {q, r}, {-r, q}, {-q, -r}}};
  }

  // The first translation that keeps (x, y) in the tile bounds.
  bool TranslateInBounds(int32_t& x, int32_t& y) const {
    for (const auto& t : Translations()) {
      if (InBounds(x + t[0], y + t[1])) {
        x += t[0];
        y += t[1];
        return true;
      }
    }
    return false;
  }

  // Moves a point that left the cell back into it: one translation, or a second one when the
  // first lands outside the cell (only when twice is allowed).
  bool Fold(int32_t& x, int32_t& y, bool twice) const {
    if (Inside(x, y)) return true;
    for (const auto& t : Translations())
      if (Inside(x + t[0], y + t[1])) {
        x += t[0];
        y += t[1];
        return true;
      }
    if (!twice) return false;
    for (const auto& t : Translations())
      for (const auto& u : Translations())
        if (Inside(x + t[0] + u[0], y + t[1] + u[1])) {
          x += t[0] + u[0];
          y += t[1] + u[1];
          return true;
        }
    return false;
  }
};

bool BuildIndex(int32_t q, int32_t r, const QVToneCell& cell, const std::vector<uint8_t>& mask,
                std::vector<int32_t>& table, bool down) {
  const int32_t n = cell.side;
  if (q + r != n || n <= 0 || mask.size() != static_cast<size_t>(n) * n) return false;
  if (!TryAssign(table, mask.size(), 0)) return false;
  const STileGeometry tile{q, r, n, mask};
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      int32_t px = x;
      int32_t py = y;
      if (!tile.Inside(px, py) && !tile.TranslateInBounds(px, py)) return false;
      int32_t nx = down ? px : px + 1;
      int32_t ny = down ? py + 1 : py;
      if (!tile.Fold(nx, ny, down)) return false;
      table[static_cast<size_t>(y) * n + x] = ny * n + nx;
    }
  }
  return true;
}

}  // namespace

bool BuildToneTile(int32_t q, int32_t r, QVToneCell& cell, std::vector<uint8_t>& mask) {
  const double dq = q;
  const double dr = r;
  const double hx = (dq - dr) / 2;
  const double hy = (dq + dr) / 2;
  const std::array<SPoint, 4> c = {{{-hx, -hy}, {dq - hx, dr - hy}, {hx, hy}, {-dr - hx, dq - hy}}};
  double minX = c[0][0], maxX = c[0][0], minY = c[0][1], maxY = c[0][1];
  for (const SPoint& p : c) {
    minX = std::min(minX, p[0]);
    maxX = std::max(maxX, p[0]);
    minY = std::min(minY, p[1]);
    maxY = std::max(maxY, p[1]);
  }
  std::array<SPoint, 4> mid;
  for (int32_t i = 0; i < 4; ++i)
    mid[i] = {(c[i][0] + c[(i + 1) % 4][0]) / 2, (c[i][1] + c[(i + 1) % 4][1]) / 2};
  SPoint bottom = mid[0];
  SPoint top = mid[0];
  for (const SPoint& m : mid) {
    if (m[1] < bottom[1] || (m[1] == bottom[1] && m[0] < bottom[0])) bottom = m;
    if (m[1] > top[1] || (m[1] == top[1] && m[0] > top[0])) top = m;
  }
  double slopeL = mid[1][0] == mid[0][0] ? 0.0 : (mid[1][1] - mid[0][1]) / (mid[1][0] - mid[0][0]);
  double slopeM = slopeL == 0.0 ? 0.0 : -1.0 / slopeL;
  if (slopeL < 0.0) std::swap(slopeL, slopeM);

  const int32_t n = RoundHalfAway(maxX - minX);
  const int32_t rows = RoundHalfAway(maxY - minY);
  if (n <= 0 || rows <= 0 || !TryAssign(mask, static_cast<size_t>(n) * rows, uint8_t{0})) return false;
  const double slopeN = q == 0 || r == 0 ? 0.0 : dr / dq;
  const double slopeO = q == 0 || r == 0 ? 0.0 : -dq / dr;
  for (int32_t k = 0; k < rows; ++k) {
    for (int32_t l = 0; l < n; ++l) {
      const double x = l + minX;
      const double y = k + minY;
      uint8_t label = kTileOutside;
      if (InBand(x, y, c[0], c[2], slopeN, slopeO)) {
        label = kTileInside;
        const bool inner = slopeM == 0.0 ? bottom[1] <= y && y < top[1] && bottom[0] <= x && x < top[0]
                                         : InBand(x, y, bottom, top, slopeL, slopeM);
        if (inner) label = kTileInner;
      }
      mask[static_cast<size_t>(k) * n + l] = label;
    }
  }
  cell.side = n;
  cell.length = n * n;
  cell.originX = minX;
  cell.originY = minY;
  cell.corners = c;
  cell.slopeN = slopeN;
  cell.slopeO = slopeO;
  cell.slopeL = slopeL;
  cell.slopeM = slopeM;
  return true;
}

bool BuildTileRightIndex(int32_t q, int32_t r, const QVToneCell& cell, const std::vector<uint8_t>& mask,
                         std::vector<int32_t>& table) {
  return BuildIndex(q, r, cell, mask, table, false);
}

bool BuildTileDownIndex(int32_t q, int32_t r, const QVToneCell& cell, const std::vector<uint8_t>& mask,
                        std::vector<int32_t>& table) {
  return BuildIndex(q, r, cell, mask, table, true);
}

bool FindTileNeighbour(int32_t x, int32_t y, int32_t q, int32_t r, int32_t& outX, int32_t& outY) {
  const int32_t n = q + r;
  for (int32_t i = -2; i <= 2; ++i) {
    for (int32_t j = -2; j <= 2; ++j) {
      if (i == 0 && j == 0) continue;
      const int32_t px = x - j * q - i * r;
      const int32_t py = y - j * r + i * q;
      if (px >= 0 && px < n && py >= 0 && py < n) {
        outX = px;
        outY = py;
        return true;
      }
    }
  }
  return false;
}

int32_t TileWalkStart(int64_t a, int64_t b, int32_t q, int32_t r, const std::vector<uint8_t>& mask) {
  const int64_t n = q + r;
  const int64_t norm = int64_t{q} * q + int64_t{r} * r;
  if (n <= 0 || norm == 0 || mask.size() != static_cast<size_t>(n * n)) return -1;
  const int64_t f = FloorDivide(a * q + b * r, norm);
  const int64_t g = FloorDivide(b * q - a * r, norm);
  int64_t y = b - (q * g + r * f);
  int64_t x = a + r * (g + 1) - q * f;
  auto inside = [&](int64_t px, int64_t py) {
    return px >= 0 && py >= 0 && px < n && py < n && mask[py * n + px] != kTileOutside;
  };
  if (inside(x, y)) return static_cast<int32_t>(x + n * y);
  // The floor division leaves the point within a cell of the tile; the lattice translates
  // within two cells hold its inside equivalent.
  for (int64_t i = -2; i <= 2; ++i) {
    for (int64_t j = -2; j <= 2; ++j) {
      const int64_t px = x - j * q - i * r;
      const int64_t py = y - j * r + i * q;
      if (inside(px, py)) return static_cast<int32_t>(px + n * py);
    }
  }
  return -1;
}

}  // namespace Quivane
