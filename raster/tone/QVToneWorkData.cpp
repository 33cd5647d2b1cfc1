#include "raster/tone/QVToneWorkData.h"

#include <algorithm>
#include <cmath>

#include "raster/tone/QVTone.h"
#include "raster/tone/ToneDotCoverage.h"
#include "raster/tone/ToneDotRanks.h"
#include "raster/tone/ToneMath.h"
#include "raster/tone/ToneTableData.h"

namespace Quivane {

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

// Order in which the cells of an s x s supercell take their share of the finer levels.
const std::vector<int32_t>& SupercellOrder(int32_t s) {
  static const std::array<std::vector<int32_t>, 6> orders = {
      std::vector<int32_t>{},
      std::vector<int32_t>{1},
      std::vector<int32_t>{1, 3, 4, 2},
      std::vector<int32_t>{1, 9, 3, 6, 5, 7, 4, 8, 2},
      std::vector<int32_t>{1, 9, 3, 11, 13, 5, 15, 7, 4, 12, 2, 10, 16, 8, 14, 6},
      std::vector<int32_t>{1,  9,  18, 3,  11, 13, 5,  22, 15, 7,  19, 23, 17,
                           25, 21, 4,  12, 24, 2,  10, 16, 8,  20, 14, 6}};
  return orders.at(s);
}

int32_t SupercellFor(double cell) {
  if (cell > 20.0) return 1;
  if (cell > 6.0) return 2;
  if (cell > 5.0) return 3;
  if (cell > 2.0) return 4;
  return 5;
}

// The curve of a gradation tone: byte 0 of the pattern block is the point count, followed
// by (x, y) byte pairs. A block without a usable curve gives the straight ramp from full ink
// to none.
std::vector<SCurvePoint> GradationPoints(const QVTone& tone) {
  const int32_t count = tone.patternBlock[0];
  if (count < 2 || count > 32) return {{0, 0}, {255, 255}};
  std::vector<SCurvePoint> points;
  for (int32_t i = 0; i < count; ++i)
    points.push_back({tone.patternBlock[1 + 2 * i], tone.patternBlock[2 + 2 * i]});
  return points;
}

double MirroredSquare(int32_t level, double scale) {
  const int32_t i = level < 2048 ? level : 4095 - level;
  const double radius = scale * i / 2048.0;
  return radius * radius;
}

}  // namespace

void QVToneWorkData::Init() {
  rebuildMark = 1;
  cellSize = 0.0;
  density = 0;
  angle = 0;
  rotationSine = rotationCosine = cellSine = cellCosine = 0.0;
  q = r = walkQ = walkR = 0;
  kind = 0;
  shape = 0;
  supersample = 0;
  supercell = 1;
  gradationLength = 0;
  gradationExact = 0.0;
  gradationRepeat = 1;
  cell = QVToneCell{};
  drawParameter.Reset();
}

void QVToneWorkData::Dispose() {
  gradationCurve = {};
  tileMask = {};
  rightIndex = {};
  downIndex = {};
  inkMask = {};
  rankTile = {};
  radiusTable = {};
  cellCoordinates = {};
  offsetCellCoordinates = {};
  noiseTable = {};
  Init();
}

bool QVToneWorkData::IsSameDrawParam(const SToneDrawParameter& parameter) const {
  return drawParameter.edgeMode == parameter.edgeMode && drawParameter.scalePercent == parameter.scalePercent;
}

bool QVToneWorkData::Setup(const QVTone& tone, const SToneDrawParameter& parameter) {
  if (rebuildMark == 0) return true;
  ++m_buildCount;
  drawParameter = parameter;
  kind = 1;
  shape = tone.screeningType;
  supersample = 0;
  supercell = 1;

  density = tone.density;
  if (tone.applyOpacity == 1) {
    const int64_t product = int64_t{tone.opacity} * tone.density;
    density = product > 25855 ? 100 : product < 0 ? 0 : static_cast<int32_t>(product / 256);
  }
  const double zoom = parameter.scalePercent;
  cellSize = ToneCellSize(tone.lineFrequency, tone.scaleWithView == 1 ? zoom : 100.0, tone.resolution);

  if (tone.sourceKind == 2) {
    const int32_t length = ToneGradationLength(tone.patternValueA, zoom, tone.resolution, gradationExact);
    const int32_t repeatMode = tone.patternFlagA;
    gradationCurve = BuildGradationCurve(GradationPoints(tone), repeatMode, length, gradationExact);
    if (gradationCurve.empty()) return false;
    gradationLength = static_cast<int32_t>(gradationCurve.size());
    if (repeatMode == 2) gradationExact *= 2.0;
    gradationRepeat = repeatMode == 3 ? 0 : 1;
  }

  angle = tone.absoluteAngle != 0 ? tone.angle : tone.angle + tone.rotation;
  rotationSine = std::sin(tone.rotation * kDegreesToRadians);
  rotationCosine = std::cos(tone.rotation * kDegreesToRadians);

  if (shape == 7) {
    SetCell(cellSize, false);
    if (!BuildNoiseTable()) return false;
  }
  ChooseKind(tone);
  return true;
}

void QVToneWorkData::SetCell(double size, bool snapped) {
  const SToneCellGeometry geometry = ComputeToneCell(size, angle, snapped);
  cellSize = geometry.cell;
  cellSine = geometry.sine;
  cellCosine = geometry.cosine;
  q = geometry.q;
  r = geometry.r;
}

void QVToneWorkData::ChooseKind(const QVTone& tone) {
  const bool bilevel = drawParameter.edgeMode == 2;
  const bool flat = tone.sourceKind == 1;
  const int32_t output = tone.mode;
  if (shape == 7) {
    kind = output == 2 && !bilevel ? 7 : 6;
    const double fineness =
        tone.resolution / 600.0 * drawParameter.scalePercent / 100.0 * tone.noiseSize / 100.0;
    if ((output == 1 || output == 2) && !bilevel && fineness < 0.5) kind = 7;
    return;
  }
  auto snap = [this](double size) { SetCell(size, true); };
  snap(cellSize);
  if (output == 1 && bilevel) {
    if (flat || cellSize <= 20.0) {
      kind = flat ? 2 : 4;
      if (cellSize <= 3.0) snap(3.0);
    } else {
      kind = 5;
    }
  } else if (output == 1) {
    if (flat) {
      kind = cellSize <= 1.5 ? 1 : 3;
    } else {
      kind = cellSize > 20.0 ? 5 : cellSize <= 3.0 ? 1 : 4;
    }
  } else if (output == 2 && bilevel) {
    angle = 45;
    shape = 1;
    snap(4.0);
    kind = flat ? 2 : 4;
  } else {
    kind = 1;
  }
  if (kind == 4) supercell = SupercellFor(cellSize);
}

bool QVToneWorkData::BuildNoiseTable() {
  if (!TryAssign(noiseTable, size_t{65536}, uint8_t{0})) return false;
  for (int32_t j = 0; j < 256; ++j) {
    const int32_t a = (128 - j) + RoundHalfAway((128 - j) / 128.0);
    const int32_t offset = a + RoundHalfAway(a / 128.0);
    for (int32_t k = 0; k < 256; ++k)
      noiseTable[j * 256 + k] = static_cast<uint8_t>(std::clamp(k + offset, 0, 255));
  }
  return true;
}

bool QVToneWorkData::BuildWalkTables(int32_t tileQ, int32_t tileR) {
  walkQ = tileQ;
  walkR = tileR;
  return BuildToneTile(tileQ, tileR, cell, tileMask) &&
         BuildTileRightIndex(tileQ, tileR, cell, tileMask, rightIndex) &&
         BuildTileDownIndex(tileQ, tileR, cell, tileMask, downIndex);
}

bool QVToneWorkData::FillInkMask(const std::vector<uint8_t>& mask, const QVToneCell& tile, double size,
                                 std::vector<uint8_t>& out) const {
  const double d = density / 100.0;
  switch (shape) {
    case 2:
      return BuildDotSquare(d, size, mask, out, tile);
    case 3:
      return BuildDotDiamond(d, size, mask, out, tile);
    case 4:
      return BuildDotLine(d, size, mask, out, tile, angle);
    case 5:
      if (!BuildDotSquare(1.0 - d, size, mask, out, tile)) return false;
      InvertBytes(out.data(), static_cast<int32_t>(out.size()));
      return true;
    case 6:
      return BuildDotEllipse(d, size, mask, out, tile, cellSine, cellCosine);
    default:
      if (shape >= 8 && shape <= 24)
        return BuildDotProfile(GetDotProfile(shape - 7), d, size, out, tile, angle);
      return BuildDotRound(d, size, mask, out, tile);
  }
}

bool QVToneWorkData::BuildHalftoneTile() {
  const int32_t factor = supersample != 0 ? 4 : 1;
  QVToneCell fineCell;
  std::vector<uint8_t> fineMask;
  std::vector<uint8_t> fineInk;
  if (!BuildToneTile(q * factor, r * factor, fineCell, fineMask) || !BuildWalkTables(q, r) ||
      !FillInkMask(fineMask, fineCell, cellSize * factor, fineInk))
    return false;
  if (factor == 1) {
    inkMask = std::move(fineInk);
    return true;
  }
  const int32_t n = cell.side;
  const int32_t fineSide = fineCell.side;
  if (fineSide != 4 * n || !TryAssign(inkMask, static_cast<size_t>(n) * n, uint8_t{0})) return false;
  for (int32_t y = 0; y < n; ++y) {
    for (int32_t x = 0; x < n; ++x) {
      int32_t sum = 0;
      int32_t count = 0;
      for (int32_t j = 0; j < 4; ++j) {
        for (int32_t i = 0; i < 4; ++i) {
          const size_t fine = static_cast<size_t>(4 * y + j) * fineSide + (4 * x + i);
          if (fineMask[fine] == kTileOutside) continue;
          sum += fineInk[fine];
          ++count;
        }
      }
      inkMask[static_cast<size_t>(y) * n + x] = static_cast<uint8_t>(count == 0 ? 0 : sum / count);
    }
  }
  return true;
}

bool QVToneWorkData::FillRanks(const std::vector<uint8_t>& mask, const QVToneCell& tile,
                               std::vector<int32_t>& ranks) const {
  std::vector<int32_t> counts;
  if (!TryAssign(counts, size_t{4097}, 0)) return false;
  const int32_t inside = CountInsidePixels(mask.data(), static_cast<int32_t>(mask.size()));
  for (int32_t i = 0; i <= 4096; ++i) counts[i] = RoundHalfAway(i / 4096.0 * inside);
  switch (shape) {
    case 2:
      return RankDotSquare(mask, ranks, tile, counts);
    case 3:
      return RankDotDiamond(mask, ranks, tile, counts);
    case 4:
      return RankDotLine(mask, ranks, tile, counts, angle);
    case 5:
      if (!RankDotSquare(mask, ranks, tile, counts)) return false;
      ComplementLevels(ranks.data(), static_cast<int32_t>(ranks.size()));
      return true;
    case 6:
      return RankDotEllipse(mask, ranks, tile, counts, cellSine, cellCosine);
    default:
      if (shape >= 8 && shape <= 24)
        return RankDotProfile(GetDotProfile(shape - 7), mask, ranks, tile, counts);
      return RankDotRound(mask, ranks, tile, counts);
  }
}

bool QVToneWorkData::BuildRankTile() {
  QVToneCell baseCell;
  std::vector<uint8_t> baseMask;
  std::vector<int32_t> baseRanks;
  if (!BuildToneTile(q, r, baseCell, baseMask) || !FillRanks(baseMask, baseCell, baseRanks)) return false;
  const int32_t s = supercell;
  if (!BuildWalkTables(s * q, s * r)) return false;
  if (s == 1) {
    rankTile = std::move(baseRanks);
  } else {
    if (!TryAssign(rankTile, tileMask.size(), kRankNever)) return false;
    const int32_t inside = CountInsidePixels(baseMask.data(), baseCell.length);
    const int32_t n = baseCell.side;
    const int32_t bigSide = cell.side;
    const std::vector<int32_t>& order = SupercellOrder(s);
    for (int32_t j = 0; j < s; ++j) {
      for (int32_t k = 0; k < s; ++k) {
        const int32_t add = RoundHalfAway((order[j * s + k] - 1) * 4096.0 / inside / (s * s));
        const int32_t shiftX = s * r - r + k * q - j * r;
        const int32_t shiftY = k * r + j * q;
        for (int32_t y = 0; y < n; ++y) {
          for (int32_t x = 0; x < n; ++x) {
            const size_t from = static_cast<size_t>(y) * n + x;
            const int32_t bx = x + shiftX;
            const int32_t by = y + shiftY;
            if (baseMask[from] == kTileOutside || bx < 0 || by < 0 || bx >= bigSide || by >= bigSide)
              continue;
            rankTile[static_cast<size_t>(by) * bigSide + bx] = baseRanks[from] + add;
          }
        }
      }
    }
  }
  for (int32_t& rank : rankTile) rank = std::clamp(rank, 0, 4096);
  return true;
}

bool QVToneWorkData::BuildDotRadiusTable() {
  if (!BuildWalkTables(q, r) || !TryAssign(radiusTable, size_t{4097}, 0.0)) return false;
  const double c = cellSize;
  for (int32_t i = 0; i <= 4096; ++i) {
    double value = 0.0;
    if (shape == 1 || shape < 1 || shape > 24) {
      if (i < 2048) value = std::pow(kRoundDotRadii[i] * c / 2, 2);
      if (i >= 2048 && i <= 4095) value = std::pow(kRoundDotRadii[4095 - i] * c / 2, 2);
    } else if (shape == 2) {
      value = std::sqrt(i / 4096.0) * c / 2;
    } else if (shape == 3) {
      value = i / 4096.0 * c;
    } else if (shape == 4) {
      value = i / 4096.0 * c / 2;
    } else if (shape == 5) {
      value = std::sqrt((4096 - i) / 4096.0) * c / 2;
    } else if (shape == 6) {
      value = (i < 2048 ? i : 4096 - i) / 4096.0 * 0.75 * c * c / 3.141592653589793;
    } else if (shape >= 8) {
      const bool wide = shape == 9 || shape == 14 || shape == 17 || shape == 21;
      value = MirroredSquare(std::min(i, 4095), c * (wide ? 0.65 : 0.6));
    }
    radiusTable[i] = value;
  }
  const int32_t n = cell.side;
  if (!TryAssign(cellCoordinates, tileMask.size(), std::array<double, 2>{}) ||
      !TryAssign(offsetCellCoordinates, tileMask.size(), std::array<double, 2>{}))
    return false;
  const double h = n / 2.0;
  for (int32_t i = 0; i < n; ++i) {
    for (int32_t k = 0; k < n; ++k) {
      const size_t index = static_cast<size_t>(i) * n + k;
      auto rotate = [this](double di, double dk) {
        return std::array<double, 2>{di * cellSine + dk * cellCosine, di * cellCosine - dk * cellSine};
      };
      cellCoordinates[index] = rotate(i - h, k - h);
      offsetCellCoordinates[index] = rotate(i - h - 0.1, k - h - 0.1);
    }
  }
  return true;
}

}  // namespace Quivane
