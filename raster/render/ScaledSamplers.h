#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

// The checker behind transparent pixels and the colour outside the image: three colours of
// four bytes (blue, green, red, 0) and the cell shift (cells of 2^shift pixels).
struct SCheckerBackground {
  uint8_t first[4] = {255, 255, 255, 0};
  uint8_t second[4] = {204, 204, 204, 0};
  uint8_t outside[4] = {200, 200, 200, 0};
  int32_t cellShift = 4;
};

// What the samplers know of the source image.
struct SSourceExtent {
  int32_t width = 0;
  int32_t height = 0;
  int32_t blocksAcross = 0;
  int32_t blocksDown = 0;
  int32_t clamp = 0;
};

// The square of source space one destination pixel covers, in 1/256 source pixel.
struct SFootprint {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// One source pixel as a sampler sees it. `stored` is false for a pixel of a block without
// storage, which counts as transparent; `color` then holds what an exact copy writes, and
// `keepColor` says an exact copy leaves the destination colour instead.
struct SSourcePixel {
  uint8_t color[4] = {0, 0, 0, 0};
  uint8_t alpha = 0;
  bool keepColor = false;
};

// Source pixels straight from the planes of one block.
struct SBlockReader {
  const uint8_t* color;
  const uint8_t* alpha;

  SSourcePixel Read(int32_t column, int32_t row) const {
    const size_t index = static_cast<size_t>((row & 255) * 256 + (column & 255));
    SSourcePixel pixel;
    std::memcpy(pixel.color, color + index * 4, 4);
    pixel.alpha = alpha[index];
    return pixel;
  }
};

// Source pixels through the source accessor, moving it to a pixel's block when needed; a
// block without storage reads as transparent with the destination colour kept.
struct SAccessorReader {
  QVVOffscreenAccessor& source;
  const SSourceExtent& extent;

  SSourcePixel Read(int32_t column, int32_t row) const {
    SSourcePixel pixel;
    pixel.keepColor = true;
    ReadInto(column, row, pixel);
    return pixel;
  }

  // Fills the pixel from its block when that block has storage.
  void ReadInto(int32_t column, int32_t row, SSourcePixel& pixel) const {
    const int32_t block = (row >> 8) * extent.blocksAcross + (column >> 8);
    if (block != source.GetCurrentBlockIndex()) source.MoveTo(column & ~255, row & ~255);
    const uint8_t* alpha = source.GetAlpha();
    if (alpha == nullptr || source.GetCurrentBlockIndex() != block) return;
    const SSourcePixel stored = SBlockReader{source.GetPixel(), alpha}.Read(column, row);
    pixel = stored;
  }
};

// Source pixels near the image border: clamped into the image with the clamp flag; outside
// it the preset (the outside colour, opaque, or transparent black without one); inside, a
// block without storage gives the preset colour with alpha 0.
struct SEdgeReader {
  QVVOffscreenAccessor& source;
  const SSourceExtent& extent;
  const uint8_t* outside;
  // Nearest sampling leaves the destination colour for a pixel without storage.
  bool keepMissingColor = false;

  SSourcePixel Read(int32_t column, int32_t row) const {
    SSourcePixel pixel;
    if (outside != nullptr) {
      std::memcpy(pixel.color, outside, 4);
      pixel.alpha = 255;
    }
    if (extent.clamp != 0) {
      column = column < 0 ? 0 : (column > extent.width - 1 ? extent.width - 1 : column);
      row = row < 0 ? 0 : (row > extent.height - 1 ? extent.height - 1 : row);
    }
    if (column < 0 || column >= extent.width || row < 0 || row >= extent.height) return pixel;
    pixel.alpha = 0;
    pixel.keepColor = keepMissingColor;
    SAccessorReader{source, extent}.ReadInto(column, row, pixel);
    return pixel;
  }
};

// Where a destination pixel goes: its colour (4 bytes) and alpha addresses.
struct SDestination {
  uint8_t* color;
  uint8_t* alpha;
};

inline void CopyPixel(const SDestination& out, const SSourcePixel& pixel) {
  if (!pixel.keepColor) std::memcpy(out.color, pixel.color, 4);
  *out.alpha = pixel.alpha;
}

// The 2 x 2 neighbourhood from (i, j) and its integer weights, or an exact copy.
struct SNeighbourhood {
  SSourcePixel pixels[4];
  uint32_t weights[4] = {0, 0, 0, 0};
  bool exact = false;
};

template <typename Reader>
SNeighbourhood GatherNeighbourhood(const Reader& reader, int32_t i, int32_t j, bool exact,
                                   const uint32_t weights[4]) {
  SNeighbourhood n;
  n.pixels[0] = reader.Read(i, j);
  n.exact = exact;
  if (exact) return n;
  n.pixels[1] = reader.Read(i + 1, j);
  n.pixels[2] = reader.Read(i, j + 1);
  n.pixels[3] = reader.Read(i + 1, j + 1);
  for (int k = 0; k < 4; ++k) n.weights[k] = weights[k];
  return n;
}

// The bilinear neighbourhood of a footprint: its top-left point weighs the four pixels
// around it.
template <typename Reader>
SNeighbourhood BilinearNeighbourhood(const Reader& reader, const SFootprint& f) {
  const uint32_t fx = static_cast<uint32_t>(f.left & 255);
  const uint32_t fy = static_cast<uint32_t>(f.top & 255);
  const uint32_t weights[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
  return GatherNeighbourhood(reader, f.left >> 8, f.top >> 8, fx == 0 && fy == 0, weights);
}

// The enlargement neighbourhood: each of the at most 2 x 2 pixels weighs by the part of the
// footprint it covers.
template <typename Reader>
SNeighbourhood AreaEnlargeNeighbourhood(const Reader& reader, const SFootprint& f, int32_t c) {
  const int32_t i = f.left >> 8;
  const int32_t j = f.top >> 8;
  const auto ox0 = static_cast<uint32_t>(std::min(f.left + c, (i + 1) * 256) - f.left);
  const auto oy0 = static_cast<uint32_t>(std::min(f.top + c, (j + 1) * 256) - f.top);
  const uint32_t ox1 = static_cast<uint32_t>(c) - ox0;
  const uint32_t oy1 = static_cast<uint32_t>(c) - oy0;
  const uint32_t weights[4] = {ox0 * oy0, ox1 * oy0, ox0 * oy1, ox1 * oy1};
  return GatherNeighbourhood(reader, i, j, ox1 == 0 && oy1 == 0, weights);
}

// Alpha divisors of the result rule.
constexpr uint64_t kBilinearArea = 65536;

// The alpha-weighted mean of the neighbourhood into the destination; the colour stays
// when every weight is 0. `area` is the sum of the weights at full coverage.
inline void ResolveNeighbourhood(const SDestination& out, const SNeighbourhood& n, uint64_t area) {
  if (n.exact) {
    CopyPixel(out, n.pixels[0]);
    return;
  }
  uint32_t weightSum = 0;
  uint32_t sums[3] = {0, 0, 0};
  // Transparent neighbours weigh 0; adding them costs less than branching on them.
  for (int k = 0; k < 4; ++k) {
    const uint32_t w = n.weights[k] * n.pixels[k].alpha;
    weightSum += w;
    for (int m = 0; m < 3; ++m) sums[m] += w * n.pixels[k].color[m];
  }
  if (weightSum == 0) {
    *out.alpha = 0;
    return;
  }
  // One reciprocal for the three quotients: its estimate is off by at most one, which a
  // multiplication corrects, so the result is the exact integer quotient.
  const double inverse = 1.0 / weightSum;
  for (int m = 0; m < 3; ++m) {
    const uint64_t numerator = static_cast<uint64_t>(sums[m]) * 256;
    auto quotient = static_cast<uint64_t>(static_cast<double>(numerator) * inverse);
    if (quotient * weightSum > numerator) {
      --quotient;
    } else if ((quotient + 1) * weightSum <= numerator) {
      ++quotient;
    }
    assert(quotient == numerator / weightSum);
    out.color[m] = static_cast<uint8_t>((quotient + 128) >> 8);
  }
  const uint64_t alpha = area == kBilinearArea ? ((weightSum >> 8) + 128) >> 8
                                               : ((static_cast<uint64_t>(weightSum) * 256) / area + 128) >> 8;
  *out.alpha = static_cast<uint8_t>(alpha);
}

// Area averaging for reduction: every pixel the footprint touches counts by its covered
// area, in 64-bit sums.
template <typename Reader>
void SampleAreaReduce(const SDestination& out, const Reader& reader, const SFootprint& f, int32_t c) {
  struct SSpan {
    int32_t first, last;  // full pixels
    uint32_t headCoverage, tailCoverage;
  };
  const auto span = [](int32_t low, int32_t high) {
    SSpan s{(low + 255) >> 8, (high >> 8) - 1, 0, 0};
    if ((low & 255) != 0) s.headCoverage = static_cast<uint32_t>(((low + 255) & ~255) - low) * 256;
    if ((high & 255) != 0) s.tailCoverage = static_cast<uint32_t>(high & 255) * 256;
    return s;
  };
  const SSpan columns = span(f.left, f.right);
  const SSpan rows = span(f.top, f.bottom);
  uint64_t weightSum = 0;
  uint64_t sums[3] = {0, 0, 0};
  const auto addRow = [&](int32_t row, uint32_t rowCoverage) {
    const auto add = [&](int32_t column, uint32_t columnCoverage) {
      uint64_t weight = 65536;
      if (rowCoverage != 65536 && columnCoverage != 65536) {
        weight = (static_cast<uint64_t>(rowCoverage) * columnCoverage) >> 16;
      } else if (rowCoverage != 65536) {
        weight = rowCoverage;
      } else if (columnCoverage != 65536) {
        weight = columnCoverage;
      }
      const SSourcePixel pixel = reader.Read(column, row);
      if (pixel.alpha == 0) return;
      const uint64_t w = weight * pixel.alpha;
      weightSum += w;
      for (int k = 0; k < 3; ++k) sums[k] += w * pixel.color[k];
    };
    if (columns.headCoverage != 0) add(f.left >> 8, columns.headCoverage);
    for (int32_t column = columns.first; column <= columns.last; ++column) add(column, 65536);
    if (columns.tailCoverage != 0) add(f.right >> 8, columns.tailCoverage);
  };
  if (rows.headCoverage != 0) addRow(f.top >> 8, rows.headCoverage);
  for (int32_t row = rows.first; row <= rows.last; ++row) addRow(row, 65536);
  if (rows.tailCoverage != 0) addRow(f.bottom >> 8, rows.tailCoverage);
  if (weightSum == 0) {
    *out.alpha = 0;
    return;
  }
  for (int k = 0; k < 3; ++k) out.color[k] = static_cast<uint8_t>(((sums[k] * 256) / weightSum + 128) >> 8);
  const uint64_t area = static_cast<uint64_t>(c) * static_cast<uint64_t>(c);
  *out.alpha = static_cast<uint8_t>(((weightSum * 256) / area + 128) >> 8);
}

// Four weighted neighbourhoods resolved with SSE2: pre-scaled weights, exact single
// precision quotients rounded to nearest; a zero weight sum gives colour 0 and alpha 0.
// The colour plane's fourth bytes receive the alphas; one unaligned 16-byte store.
// `divisor` is the weight sum at full coverage divided by 256.
void ResolveNeighbourhoods4Simd(uint8_t* color, uint8_t* alpha, const SNeighbourhood n[4], float divisor);

// The same for four bilinear footprints that lie in one block, read from its planes.
void ResolveBilinear4Simd(uint8_t* color, uint8_t* alpha, const uint8_t* blockColor,
                          const uint8_t* blockAlpha, const SFootprint f[4]);

// Lays a pixel over the checker at render position (x, y); alpha becomes 255.
inline void BlendOverChecker(const SDestination& out, int32_t x, int32_t y,
                             const SCheckerBackground& background) {
  const uint32_t a = *out.alpha;
  if (a == 255) return;
  const uint8_t* k = (((x >> background.cellShift) + (y >> background.cellShift)) & 1) == 0
                         ? background.first
                         : background.second;
  for (int m = 0; m < 3; ++m) {
    out.color[m] = a == 0 ? k[m] : static_cast<uint8_t>((out.color[m] * a + k[m] * (255 - a)) / 255);
  }
  *out.alpha = 255;
}

// BlendOverChecker for four pixels of a row from render position (x, y), with the same
// bytes; the colour plane's fourth bytes stay.
void BlendOverChecker4(uint8_t* color, uint8_t* alpha, int32_t x, int32_t y,
                       const SCheckerBackground& background);

}  // namespace Quivane
