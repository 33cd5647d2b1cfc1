#include "raster/tone/QVToneDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numeric>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tone/QVTone.h"
#include "raster/tone/QVToneWorkData.h"
#include "raster/tone/SToneDrawParameter.h"
#include "raster/tone/ToneDotProfile.h"
#include "raster/tone/ToneMath.h"
#include "raster/tone/ToneNoise.h"
#include "raster/tone/TonePixelWriter.h"

namespace Quivane {

namespace {

// The 16 x 16 ordered-dither matrix: M(2n) puts 4M(n), 4M(n) + 2 over 4M(n) + 3, 4M(n) + 1.
const std::array<std::array<uint8_t, 16>, 16>& DitherMatrix() {
  static const auto matrix = [] {
    std::array<std::array<int32_t, 16>, 16> m{};
    for (int32_t size = 1; size < 16; size *= 2) {
      for (int32_t y = 0; y < size; ++y) {
        for (int32_t x = 0; x < size; ++x) {
          const int32_t v = 4 * m[y][x];
          m[y][x] = v;
          m[y][x + size] = v + 2;
          m[y + size][x] = v + 3;
          m[y + size][x + size] = v + 1;
        }
      }
    }
    std::array<std::array<uint8_t, 16>, 16> bytes{};
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) bytes[y][x] = static_cast<uint8_t>(m[y][x]);
    return bytes;
  }();
  return matrix;
}

int32_t Modulo16(int64_t value) { return static_cast<int32_t>(((value % 16) + 16) % 16); }

// Steps through the tile tables: right within a row, down from the row's first pixel.
struct TileWalker {
  const std::vector<int32_t>* right;
  const std::vector<int32_t>* down;
  int32_t rowStart;
  int32_t index;

  void NextPixel() { index = (*right)[index]; }
  void NextRow() {
    rowStart = (*down)[rowStart];
    index = rowStart;
  }
};

}  // namespace

int32_t QVToneDraw::Draw(QVVOffscreenAccessor& source, QVVOffscreenAccessor& destination,
                         const SToneDrawParameter& parameter, const QVTone& tone, QVToneWorkData* workData,
                         int32_t* lattice) {
  if (workData == nullptr) return 0;
  TonePixelWriter writer(destination);
  m_source = &source;
  m_writer = &writer;
  m_parameter = &parameter;
  m_tone = &tone;
  m_work = workData;
  m_rect = parameter.blockRect;
  m_opaque = parameter.outputMode == 1;
  m_bilevel = parameter.edgeMode == 2;
  bool drawn = false;
  try {
    if (workData->rebuildMark != 0 || !workData->IsSameDrawParam(parameter)) workData->Dispose();
    drawn = workData->Setup(tone, parameter);
    if (drawn) {
      PrepareColumnLevels();
      drawn = DrawKind(lattice);
    }
  } catch (const std::bad_alloc&) {
    drawn = false;
  }
  m_writer = nullptr;
  m_columnLevels.clear();
  if (!drawn) return 0;
  workData->rebuildMark = 0;
  return 1;
}

bool QVToneDraw::DrawKind(int32_t* lattice) {
  QVToneWorkData& work = *m_work;
  if (m_parameter->edgeMode == 1) FillToneRect();
  if (work.kind == 3 || work.kind == 7) work.supersample = 1;
  const bool layered = m_parameter->hasExtraList == 1;
  switch (work.kind) {
    case 1:
      DrawFlat();
      return true;
    case 2:
    case 3:
      if (work.inkMask.empty() && !work.BuildHalftoneTile()) return false;
      if (lattice != nullptr) {
        lattice[0] = work.q;
        lattice[1] = work.r;
      }
      DrawHalftone();
      return true;
    case 4:
      if (work.rankTile.empty() && !work.BuildRankTile()) return false;
      if (lattice != nullptr) {
        lattice[0] = work.walkQ;
        lattice[1] = work.walkR;
      }
      layered ? DrawRankedLayered() : DrawRanked();
      return true;
    case 5:
      if (work.radiusTable.empty() && !work.BuildDotRadiusTable()) return false;
      layered ? DrawAnalyticDotsLayered() : DrawAnalyticDots();
      return true;
    case 6:
    case 7:
      DrawNoise();
      return true;
    default:
      return true;
  }
}

void QVToneDraw::FillToneRect() {
  const SToneColor& color = m_tone->color;
  const bool blackPaper = color.red8 == 255 && color.green8 == 255 && color.blue8 == 255;
  for (int32_t y = m_rect.top; y < m_rect.bottom; ++y) {
    m_writer->Seek(m_rect.left, y);
    for (int32_t x = m_rect.left; x < m_rect.right; ++x, m_writer->Next()) m_writer->WriteOpaque(blackPaper);
  }
}

int64_t QVToneDraw::ZoomedFloor(double value) const {
  const double zoomed = std::floor(value * m_parameter->scalePercent / 100.0);
  return std::isfinite(zoomed) ? static_cast<int64_t>(std::clamp(zoomed, -1.0e15, 1.0e15)) : 0;
}

int32_t QVToneDraw::WalkStart(int32_t shiftX, int32_t shiftY) const {
  const QVToneWorkData& work = *m_work;
  return TileWalkStart(m_rect.left - (ZoomedFloor(m_parameter->originX) + shiftX),
                       m_rect.top - (ZoomedFloor(m_parameter->originY) + shiftY), work.walkQ, work.walkR,
                       work.tileMask);
}

QVToneDraw::SLevel QVToneDraw::SampleToneImage(int64_t x, int64_t y) const {
  QVVOffscreenAccessor& source = *m_source;
  if (source.GetOffscreen() == nullptr || x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX ||
      source.MoveTo(static_cast<int32_t>(x), static_cast<int32_t>(y)) == 0 || source.GetAlpha() == nullptr)
    return {0, 0};
  const int32_t type = source.GetOffscreen()->GetPixelFormat() & 0xF0;
  const uint8_t* alpha = source.GetAlpha();
  const uint8_t* pixel = source.GetPixel();
  if (source.GetChannelBytes() == 2) {
    auto read16 = [](const uint8_t* at) { return static_cast<int32_t>(at[0] | (at[1] << 8)); };
    const int32_t a = read16(alpha);
    if (type == 0) return {a * 4096 / 65535, 65535};
    if (pixel == nullptr) return {0, 0};
    return {(65535 - read16(pixel)) * 4096 / 65535, static_cast<uint32_t>(a)};
  }
  const std::array<uint8_t, 256>& table = m_tone->densityCurve;
  const int32_t selection = m_tone->furtherValues[0];
  if (type == 0) return {*alpha * 4096 / 255, 65535};
  if (pixel == nullptr) return {0, 0};
  const uint32_t a = *alpha * 257u;
  if (type == 0x10) return {*alpha == 0 ? 0 : (255 - pixel[0]) * 4096 / 255, a};
  auto pick = [&](int32_t value, int32_t first, int32_t second) {
    return selection == first || selection == second ? table[value] : value;
  };
  if (type == 0x20) {
    const int32_t b2 = pick(pixel[2], 1, 2);
    const int32_t b1 = pick(pixel[1], 1, 3);
    const int32_t b0 = pick(pixel[0], 1, 4);
    return {4096 - (2416 * b0 + 1232 * b1 + 448 * b2) / 255, a};
  }
  const int32_t i0 = pick(255 - pixel[0], 1, 2);
  const int32_t i1 = pick(255 - pixel[1], 1, 3);
  const int32_t i2 = pick(255 - pixel[2], 1, 4);
  return {4096 - (448 * i0 + 1232 * i1 + 2416 * i2) / 255, a};
}

QVToneDraw::SLevel QVToneDraw::LevelAt(int32_t x, int32_t y, bool rounded) const {
  const QVToneWorkData& work = *m_work;
  const QVTone& tone = *m_tone;
  const int64_t gx = m_gradationOrigin[0];
  const int64_t gy = m_gradationOrigin[1];
  int64_t u = x - gx;
  int64_t v = y - gy;
  if (tone.rotation != 0) {
    const int64_t cx = m_rotationCentre[0];
    const int64_t cy = m_rotationCentre[1];
    const int64_t dx = x - cx;
    const int64_t dy = y - cy;
    if (rounded) {
      u = std::llround(dx * work.rotationCosine + dy * work.rotationSine) + cx - gx;
      v = std::llround(dy * work.rotationCosine - dx * work.rotationSine) + cy - gy;
    } else {
      const int64_t s = RoundHalfAway(work.rotationSine * 1000.0);
      const int64_t c = RoundHalfAway(work.rotationCosine * 1000.0);
      u = (dx * c + dy * s) / 1000 + cx - gx;
      v = (dy * c - dx * s) / 1000 + cy - gy;
    }
  }
  if (m_parameter->coordinateMap != nullptr) {
    double toneX = 0.0;
    double toneY = 0.0;
    m_parameter->coordinateMap(x, y, toneX, toneY, m_parameter->coordinateUserData);
    const auto whole = [](double value) {
      return std::isfinite(value) ? static_cast<int64_t>(std::clamp(value, -1.0e15, 1.0e15)) : int64_t{0};
    };
    u = whole(toneX);
    v = whole(toneY);
  }
  SLevel result{0, 65535};
  if (tone.sourceKind == 2 && !work.gradationCurve.empty()) {
    const bool repeat = work.gradationRepeat != 0;
    if (tone.patternKind == 2) {
      const double aspect = tone.patternValueB / 100.0;
      result.level =
          LookupLevelRadial(static_cast<double>(u), static_cast<double>(v), work.gradationLength,
                            work.gradationExact, work.gradationCurve.data(), aspect * aspect, repeat);
    } else {
      result.level = LookupLevelLinear(static_cast<double>(u), work.gradationLength, work.gradationExact,
                                       work.gradationCurve.data(), repeat);
    }
  } else if (tone.sourceKind == 3) {
    result = SampleToneImage(u, v);
  } else {
    result.level = work.density * 4096 / 100;
  }
  if (tone.applyOpacity == 1)
    result.alpha = result.alpha * static_cast<uint32_t>(std::clamp(tone.opacity, 0, 256)) / 256;
  return result;
}

void QVToneDraw::PrepareColumnLevels() {
  m_gradationOrigin = {ZoomedFloor(m_parameter->referencePoints[0]),
                       ZoomedFloor(m_parameter->referencePoints[1])};
  m_rotationCentre = {ZoomedFloor(m_parameter->referencePoints[2]),
                      ZoomedFloor(m_parameter->referencePoints[3])};
  m_columnLevels.clear();
  const QVTone& tone = *m_tone;
  // Unrotated flat and linear tones change only along x: one level per column serves every row.
  const bool byColumn = tone.rotation == 0 && m_parameter->coordinateMap == nullptr &&
                        (tone.sourceKind == 1 || (tone.sourceKind == 2 && tone.patternKind != 2));
  if (!byColumn || m_rect.right <= m_rect.left || m_rect.bottom - m_rect.top < 2) return;
  m_columnLevels.reserve(static_cast<size_t>(m_rect.right - m_rect.left));
  for (int32_t x = m_rect.left; x < m_rect.right; ++x)
    m_columnLevels.push_back(LevelAt(x, m_rect.top, false));
}

QVToneDraw::SLevel QVToneDraw::LevelFor(int32_t x, int32_t y, bool rounded) const {
  return m_columnLevels.empty() ? LevelAt(x, y, rounded)
                                : m_columnLevels[static_cast<size_t>(x - m_rect.left)];
}

void QVToneDraw::DrawFlat() {
  const auto& matrix = DitherMatrix();
  const int64_t ox = ZoomedFloor(m_parameter->originX);
  const int64_t oy = ZoomedFloor(m_parameter->originY);
  const bool dither = m_parameter->dither == 1;
  const bool flat = m_tone->sourceKind == 1;
  const int32_t target = static_cast<int32_t>(m_work->density / 100.0 * 255.0);
  const auto flatAlpha = static_cast<uint32_t>(m_work->density / 100.0 * 65535.0);
  for (int32_t y = m_rect.top; y < m_rect.bottom; ++y) {
    m_writer->Seek(m_rect.left, y);
    const auto& row = matrix[Modulo16(y - oy)];
    for (int32_t x = m_rect.left; x < m_rect.right; ++x, m_writer->Next()) {
      const int32_t entry = row[Modulo16(x - ox)];
      if (flat) {
        if (!dither) {
          if (flatAlpha > 0) m_writer->Write(0, flatAlpha);
        } else if (entry < target) {
          m_writer->WriteInk();
        }
        continue;
      }
      const SLevel at = LevelFor(x, y, false);
      const int32_t alphaByte = static_cast<int32_t>(at.alpha / 256);
      const int32_t k = at.level * alphaByte / 4096;
      if (!m_opaque && !dither) {
        const uint32_t alpha = static_cast<uint32_t>(at.level) * at.alpha / 4096;
        if (alpha > 0) m_writer->Write(0, alpha);
      } else if (!m_opaque) {
        if (at.alpha > 255 && (entry < k || k == 255)) m_writer->WriteInk();
      } else if (dither) {
        if (entry < alphaByte || alphaByte == 255) m_writer->WriteOpaque(entry < k || k == 255);
      } else {
        m_writer->Write(65535 - static_cast<uint32_t>(at.level) * 65535 / 4096, at.alpha);
      }
    }
  }
}

template <typename Paint>
void QVToneDraw::WalkScreen(Paint paint) {
  QVToneWorkData& work = *m_work;
  const int32_t start = WalkStart(0, 0);
  if (start < 0) return;
  TileWalker walk{&work.rightIndex, &work.downIndex, start, start};
  for (int32_t y = m_rect.top; y < m_rect.bottom; ++y, walk.NextRow()) {
    m_writer->Seek(m_rect.left, y);
    for (int32_t x = m_rect.left; x < m_rect.right; ++x, m_writer->Next(), walk.NextPixel())
      paint(x, y, walk.index);
  }
}

void QVToneDraw::DrawHalftone() {
  const QVToneWorkData& work = *m_work;
  WalkScreen([&](int32_t, int32_t, int32_t index) {
    const int32_t c = work.inkMask[index];
    const int32_t d = m_bilevel ? (c >= 128 ? 0 : 255) : 255 - c;
    if (d > 0) m_writer->Write(0, static_cast<uint32_t>(d) * 65535 / 255);
  });
}

void QVToneDraw::DrawRanked() {
  QVToneWorkData& work = *m_work;
  const int32_t start = WalkStart(0, 0);
  if (start < 0) return;
  const int32_t* ranks = work.rankTile.data();
  const int32_t* right = work.rightIndex.data();
  TileWalker walk{&work.rightIndex, &work.downIndex, start, start};
  if (!m_opaque && m_writer->IsByteInk() && !m_columnLevels.empty()) {
    DrawRankedInkBytes(start);
    return;
  }
  // Thresholds of the last level seen: neighbouring pixels mostly share their level.
  SLevel last{-1, 0};
  int32_t k = 0;
  int32_t a = 0;
  for (int32_t y = m_rect.top; y < m_rect.bottom; ++y, walk.NextRow()) {
    m_writer->Seek(m_rect.left, y);
    int32_t index = walk.index;
    for (int32_t x = m_rect.left; x < m_rect.right; ++x, m_writer->Next(), index = right[index]) {
      const SLevel at = LevelFor(x, y, true);
      if (at.level != last.level || at.alpha != last.alpha) {
        last = at;
        const int32_t alphaByte = static_cast<int32_t>(at.alpha / 256);
        k = at.level * alphaByte / 255;
        a = alphaByte * 4096 / 255;
      }
      const int32_t rank = ranks[index];
      const bool inked = rank < k || k == 4096;
      if (!m_opaque) {
        if (inked) m_writer->WriteInk();
      } else if (rank < a || a == 4096) {
        m_writer->WriteOpaque(inked);
      }
    }
  }
}

void QVToneDraw::DrawRankedInkBytes(int32_t start) {
  QVToneWorkData& work = *m_work;
  TileWalker walk{&work.rightIndex, &work.downIndex, start, start};
  std::vector<int32_t> thresholds;
  thresholds.reserve(m_columnLevels.size());
  for (const SLevel& at : m_columnLevels) {
    const int32_t k = at.level * static_cast<int32_t>(at.alpha / 256) / 255;
    thresholds.push_back(k == 4096 ? 4097 : k);  // at 4096 every rank inks
  }
  // A row repeats after the shortest horizontal lattice vector: one period of its ranks is
  // walked and extended by a block's width, so every block's run of ranks is contiguous and no
  // pixel waits on another's index look-up.
  const int64_t q = work.walkQ;
  const int64_t r = work.walkR;
  const auto width = static_cast<size_t>(m_rect.right - m_rect.left);
  const auto period = static_cast<size_t>(std::min<int64_t>((q * q + r * r) / std::gcd(q, r), width));
  const size_t span = std::min(width, period + static_cast<size_t>(m_writer->BlockEnd(0)));
  // One level across the rectangle (a flat tone) turns a row's period straight into ink bytes.
  const bool uniform = std::all_of(thresholds.begin(), thresholds.end(),
                                   [&](int32_t threshold) { return threshold == thresholds.front(); });
  // The rectangle is written band by band of block rows, each block opened once: the ranks of
  // every row of the band are read first.
  const int32_t bandHeight = m_writer->BlockBottom(0);
  std::vector<int32_t> bandRanks(span * static_cast<size_t>(bandHeight));
  std::vector<uint8_t> bandInk(uniform ? bandRanks.size() : 0);
  for (int32_t top = m_rect.top; top < m_rect.bottom;) {
    const int32_t bottom = std::min(m_rect.bottom, m_writer->BlockBottom(top));
    for (int32_t y = top; y < bottom; ++y, walk.NextRow()) {
      int32_t* rowRanks = bandRanks.data() + static_cast<size_t>(y - top) * span;
      int32_t index = walk.index;
      for (size_t i = 0; i < period; ++i, index = work.rightIndex[index]) rowRanks[i] = work.rankTile[index];
      for (size_t i = period; i < span; ++i) rowRanks[i] = rowRanks[i - period];
      if (!uniform) continue;
      uint8_t* rowInk = bandInk.data() + static_cast<size_t>(y - top) * span;
      for (size_t i = 0; i < span; ++i) rowInk[i] = rowRanks[i] < thresholds.front() ? 255 : 0;
    }
    for (int32_t x = m_rect.left; x < m_rect.right;) {
      const int32_t end = std::min(m_rect.right, m_writer->BlockEnd(x));
      const size_t offset = static_cast<size_t>(x - m_rect.left);
      const auto count = static_cast<size_t>(end - x);
      const int32_t left = x;
      x = end;
      if (!m_writer->Seek(left, top)) continue;
      const auto step = static_cast<size_t>(m_writer->GetAlphaStep());
      const int32_t* threshold = thresholds.data() + offset;
      for (int32_t y = top; y < bottom; ++y) {
        uint8_t* pixel =
            m_writer->GetAlpha() + static_cast<ptrdiff_t>(y - top) * m_writer->GetAlphaRowBytes();
        const size_t phase = static_cast<size_t>(y - top) * span + offset % period;
        const int32_t* ranks = bandRanks.data() + phase;
        // Only inked pixels change: full ink or'ed in, the others kept. Packed bytes get loops
        // of their own that the compiler can widen.
        if (step == 1 && uniform) {
          const uint8_t* ink = bandInk.data() + phase;
          for (size_t i = 0; i < count; ++i) pixel[i] |= ink[i];
        } else if (step == 1) {
          for (size_t i = 0; i < count; ++i)
            pixel[i] |= static_cast<uint8_t>(ranks[i] < threshold[i] ? 255 : 0);
        } else {
          for (size_t i = 0; i < count; ++i)
            pixel[i * step] |= static_cast<uint8_t>(ranks[i] < threshold[i] ? 255 : 0);
        }
      }
    }
    top = bottom;
  }
}

std::vector<QVToneDraw::SLayer> QVToneDraw::Layers() const {
  std::vector<SLayer> layers;
  if (!m_parameter->extraEntries.empty()) {
    for (const auto& entry : m_parameter->extraEntries) layers.push_back({entry[0], entry[1], entry[3]});
    return layers;
  }
  const int32_t count = std::clamp(m_parameter->extraHeader[0], 1, 4096);
  for (int32_t i = 0; i < count; ++i)
    layers.push_back({i * m_parameter->extraHeader[1], i * m_parameter->extraHeader[2], 0});
  return layers;
}

int32_t QVToneDraw::LayersInUse(const std::vector<SLayer>& layers, int32_t level) const {
  const auto count = static_cast<int32_t>(layers.size());
  if (!m_parameter->extraEntries.empty()) {
    int32_t used = 0;
    while (used < count && layers[used].threshold <= level) ++used;
    return used;
  }
  return std::min(count, level / (4096 / count));
}

template <typename Paint>
void QVToneDraw::WalkLayers(const std::vector<SLayer>& layers, bool rounded, Paint paint) {
  QVToneWorkData& work = *m_work;
  std::vector<TileWalker> walks;
  for (const SLayer& layer : layers) {
    const int32_t start = WalkStart(layer.dx, layer.dy);
    if (start < 0) return;
    walks.push_back({&work.rightIndex, &work.downIndex, start, start});
  }
  for (int32_t y = m_rect.top; y < m_rect.bottom; ++y) {
    m_writer->Seek(m_rect.left, y);
    for (int32_t x = m_rect.left; x < m_rect.right; ++x, m_writer->Next()) {
      const SLevel at = LevelFor(x, y, rounded);
      const int32_t alphaByte = static_cast<int32_t>(at.alpha / 256);
      paint(alphaByte, at.level * alphaByte / 255, walks);
      for (TileWalker& walk : walks) walk.NextPixel();
    }
    for (TileWalker& walk : walks) walk.NextRow();
  }
}

void QVToneDraw::DrawRankedLayered() {
  const QVToneWorkData& work = *m_work;
  const std::vector<SLayer> layers = Layers();
  const int32_t step = 4096 / static_cast<int32_t>(layers.size());
  WalkLayers(layers, true, [&](int32_t alphaByte, int32_t k, const std::vector<TileWalker>& walks) {
    const int32_t a = alphaByte * 4096 / 255;
    auto covers = [&](int32_t used, int32_t level) {
      for (int32_t i = 0; i < used; ++i)
        if (work.rankTile[walks[i].index] <= level) return true;
      return false;
    };
    if (!m_opaque) {
      if (covers(LayersInUse(layers, k), step)) m_writer->WriteInk();
    } else {
      const int32_t useA = LayersInUse(layers, a);
      const int32_t levelY = alphaByte * step / 255;
      if (covers(std::min(useA, LayersInUse(layers, k)), levelY)) {
        m_writer->WriteOpaque(true);
      } else if (useA >= 1 && work.rankTile[walks[0].index] < a) {
        m_writer->WriteOpaque(false);
      }
    }
  });
}

bool QVToneDraw::IsInsideDot(int32_t level, int32_t index) const {
  if (level <= 0) return false;
  if (level >= 4096) return true;
  const QVToneWorkData& work = *m_work;
  const double t = work.radiusTable[level];
  const auto& exact = work.cellCoordinates[index];
  const double x = work.offsetCellCoordinates[index][0];
  const double y = work.offsetCellCoordinates[index][1];
  const double h = work.cellSize / 2.0;
  const int32_t shape = work.shape;
  switch (shape) {
    case 2:
      return std::abs(exact[0]) < t + 1e-7 && std::abs(exact[1]) < t + 1e-7;
    case 3:
      return std::abs(exact[0]) + std::abs(exact[1]) < t + 1e-7;
    case 4:
      return std::abs(work.angle % 180 < 90 ? exact[1] : exact[0]) < t + 1e-7;
    case 5:
      return !(std::abs(exact[0]) < t + 1e-7 && std::abs(exact[1]) < t + 1e-7);
    default:
      break;
  }
  const std::array<std::array<double, 2>, 4> corners = {{{h, h}, {-h, h}, {-h, -h}, {h, -h}}};
  bool disc;
  bool diamond;
  bool cornersClear = true;
  int32_t phase;
  if (shape >= 8 && shape <= 24) {
    const SDotProfile profile = GetDotProfile(shape - 7);
    const double root = std::sqrt(t);
    const double rho = std::sqrt(x * x + y * y);
    disc =
        x * x + y * y < t && rho <= root * LookupDotProfile(profile, profile.startAngle - PolarDegrees(x, y));
    diamond = std::abs(x) + std::abs(y) < h;
    for (const auto& corner : corners) {
      const double u = x - corner[0];
      const double v = y - corner[1];
      const double e = std::sqrt(u * u + v * v);
      if (e <= root && e <= root * LookupDotProfile(profile, profile.startAngle + PolarDegrees(u, v) + 179))
        cornersClear = false;
    }
    const double scaled = 1.1 * level;
    phase = scaled < 1608 ? 1 : scaled < 2048 ? 2 : scaled < 2735.7 ? 3 : 4;
  } else {
    const double sx = shape == 6 ? 0.75 : 1.0;
    disc = (sx * x) * (sx * x) + y * y < t;
    diamond = std::abs(sx * x) + std::abs(y) < h;
    for (const auto& corner : corners) {
      const double u = (x - corner[0]) * sx;
      const double v = y - corner[1];
      if (u * u + v * v < t) cornersClear = false;
    }
    phase = level <= 1607 ? 1 : level < 2048 ? 2 : level < 2487 ? 3 : 4;
  }
  switch (phase) {
    case 1:
      return disc;
    case 2:
      return disc && diamond;
    case 3:
      return diamond || cornersClear;
    default:
      return cornersClear;
  }
}

void QVToneDraw::DrawAnalyticDots() {
  WalkScreen([&](int32_t x, int32_t y, int32_t index) {
    const SLevel at = LevelFor(x, y, false);
    const int32_t alphaByte = static_cast<int32_t>(at.alpha / 256);
    const int32_t k = at.level * alphaByte / 255;
    if (!m_opaque) {
      if (IsInsideDot(k, index)) m_writer->WriteInk();
    } else if (IsInsideDot(alphaByte * 4096 / 255, index)) {
      m_writer->WriteOpaque(IsInsideDot(k, index));
    }
  });
}

void QVToneDraw::DrawAnalyticDotsLayered() {
  const std::vector<SLayer> layers = Layers();
  const int32_t step = 4096 / static_cast<int32_t>(layers.size());
  WalkLayers(layers, false, [&](int32_t alphaByte, int32_t k, const std::vector<TileWalker>& walks) {
    const int32_t a = alphaByte * 4096 / 255;
    auto covers = [&](int32_t used, int32_t level) {
      for (int32_t i = 0; i < used; ++i)
        if (IsInsideDot(level, walks[i].index)) return true;
      return false;
    };
    if (!m_opaque) {
      if (covers(LayersInUse(layers, k), step)) m_writer->WriteInk();
    } else if (covers(LayersInUse(layers, k), alphaByte * step / 255)) {
      m_writer->WriteOpaque(true);
    } else if (IsInsideDot(a, walks[0].index)) {
      m_writer->WriteOpaque(false);
    }
  });
}

void QVToneDraw::DrawNoise() {
  const QVToneWorkData& work = *m_work;
  const QVTone& tone = *m_tone;
  const bool flat = tone.sourceKind == 1;
  const double zoom = m_parameter->scalePercent;
  if (!(zoom > 0.0)) return;
  if (!flat || work.kind == 7) {
    // These forms need colour bytes at the rectangle's first pixel.
    if (!m_writer->Seek(m_rect.left, m_rect.top) || !m_writer->HasColor()) return;
  }
  const SToneNoiseScales scales =
      ComputeToneNoiseScales(tone.noiseSize, tone.noiseDW, zoom, tone.resolution, work.angle);
  const int32_t d = work.density;
  const int32_t noiseRow = 255 - RoundHalfAway(d / 100.0 * 255.0);
  for (int32_t y = m_rect.top; y < m_rect.bottom; ++y) {
    m_writer->Seek(m_rect.left, y);
    for (int32_t x = m_rect.left; x < m_rect.right; ++x, m_writer->Next()) {
      if (flat && d == 0) continue;
      if (flat && d == 100) {
        m_writer->WriteInk();
        continue;
      }
      auto nx = static_cast<float>(x * 100.0 / zoom - m_parameter->originX);
      auto ny = static_cast<float>(y * 100.0 / zoom - m_parameter->originY);
      if (work.angle != 0) {
        const auto s = static_cast<float>(work.cellSine);
        const auto c = static_cast<float>(work.cellCosine);
        const float rx = nx * c + ny * s;
        ny = ny * c - nx * s;
        nx = rx;
      }
      const float n = ToneNoiseValue(nx * scales.x, ny * scales.y, scales.octaveStart);
      if (flat) {
        if (work.kind == 7) {
          const int32_t column = 255 - static_cast<int32_t>(n * 255.0f);
          const int32_t entry = work.noiseTable[noiseRow * 256 + column];
          const uint32_t alpha =
              m_bilevel ? (entry >= 128 ? 65535u : 0u) : static_cast<uint32_t>(entry) * 257;
          if (alpha > 0) m_writer->Write(0, alpha);
        } else if (n < d / 100.0f) {
          m_writer->WriteInk();
        }
        continue;
      }
      const SLevel at = LevelFor(x, y, false);
      const int32_t alphaByte = static_cast<int32_t>(at.alpha / 256);
      const auto t = static_cast<int32_t>(n * 255.0f - 0.5f);
      const bool inked = t < at.level * alphaByte / 4096;
      if (!m_opaque) {
        if (inked) m_writer->WriteInk();
      } else if (t < alphaByte) {
        m_writer->WriteOpaque(inked);
      }
    }
  }
}

}  // namespace Quivane
