#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Quivane {

// Tile mask labels.
constexpr uint8_t kTileOutside = 255;
constexpr uint8_t kTileInner = 254;
constexpr uint8_t kTileInside = 253;

// The screen cell spanned by (q, r) and (-r, q) inside its axis-aligned tile of side q + r.
// Coordinates are relative to the cell centre.
struct QVToneCell {
  int32_t side = 0;
  int32_t length = 0;
  double originX = 0.0;
  double originY = 0.0;
  std::array<std::array<double, 2>, 4> corners{};
  double slopeN = 0.0;
  double slopeO = 0.0;
  double slopeL = 0.0;
  double slopeM = 0.0;
};

// Labels every tile pixel outside, inside or inner square; false when out of memory.
bool BuildToneTile(int32_t q, int32_t r, QVToneCell& cell, std::vector<uint8_t>& mask);

// The tile index of each pixel's right (or lower) neighbour in the plane tiled by the cell.
bool BuildTileRightIndex(int32_t q, int32_t r, const QVToneCell& cell, const std::vector<uint8_t>& mask,
                         std::vector<int32_t>& table);
bool BuildTileDownIndex(int32_t q, int32_t r, const QVToneCell& cell, const std::vector<uint8_t>& mask,
                        std::vector<int32_t>& table);

// The first lattice translate of (x, y) within two cells that lies in the tile bounds.
bool FindTileNeighbour(int32_t x, int32_t y, int32_t q, int32_t r, int32_t& outX, int32_t& outY);

// The tile index of the pixel at offset (a, b) from the screen origin, or -1 when no inside
// pixel of the tile corresponds to it.
int32_t TileWalkStart(int64_t a, int64_t b, int32_t q, int32_t r, const std::vector<uint8_t>& mask);

}  // namespace Quivane
