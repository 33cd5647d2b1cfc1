#include "raster/SMeshCellRange.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

SPointD Reflect(const SPointD& edge, const SPointD& inner) {
  return SPointD{2 * edge.x - inner.x, 2 * edge.y - inner.y};
}

void Weights(double f, double w[3]) {
  w[0] = f * f / 2 - f + 0.5;
  w[1] = f - f * f + 0.5;
  w[2] = f * f / 2;
}

// A quadrilateral's horizontal extent at height y, from its edges top, right, bottom, left.
bool SpanAt(const SPointD corners[4], double y, double& start, double& end) {
  static constexpr int kEdges[4][2] = {{0, 1}, {1, 3}, {2, 3}, {0, 2}};
  int found = 0;
  for (const auto& edge : kEdges) {
    const SPointD& p = corners[edge[0]];
    const SPointD& q = corners[edge[1]];
    if (!(std::floor(std::min(p.y, q.y) + 0.5) <= y && y < std::floor(std::max(p.y, q.y) + 0.5))) continue;
    double low = 0.0;
    double high = 0.0;
    if (std::fabs(p.y - q.y) < 0.00001) {
      low = std::min(p.x, q.x);
      high = std::max(p.x, q.x);
    } else {
      const SPointD& far = std::fabs(y - p.y) > std::fabs(y - q.y) ? p : q;
      low = high = far.x + (y - far.y) * (p.x - q.x) / (p.y - q.y);
    }
    if (found == 0) {
      start = low;
      end = high;
    } else {
      start = std::min(start, low);
      end = std::max(end, high);
      return true;
    }
    ++found;
  }
  return found != 0;
}

// One source pixel's samples: value samples (as many as the kind resamples) and alpha.
struct SSourceSamples {
  uint32_t values[4] = {0, 0, 0, 0};
  uint32_t alpha = 0;
};

uint32_t LoadSample(const uint8_t* at, int32_t bytes) {
  if (bytes == 2) {
    uint16_t value = 0;
    std::memcpy(&value, at, 2);
    return value;
  }
  return *at;
}

void StoreSample(uint8_t* at, int32_t bytes, uint32_t value) {
  if (bytes == 2) {
    const auto narrow = static_cast<uint16_t>(value);
    std::memcpy(at, &narrow, 2);
    return;
  }
  *at = static_cast<uint8_t>(value);
}

int32_t ValueSamples(int32_t kind) { return kind == 0 || kind == 1 ? 1 : kind; }

// Source pixels through the planes of the block last reached, so that the accessor moves
// only when a pixel lies in another block.
class SourceBlocks {
 public:
  explicit SourceBlocks(QVVOffscreenAccessor& source)
      : m_source(source),
        m_layout(source.GetLayout()),
        m_width(static_cast<int32_t>(source.GetOffscreen()->GetWidth())),
        m_height(static_cast<int32_t>(source.GetOffscreen()->GetHeight())) {}

  // False for a pixel to skip: unreachable, or transparent in an image with colour.
  bool Read(int32_t x, int32_t y, const SMeshSampling& s, SSourceSamples& out) {
    const SRect& reach = m_source.GetReach();
    if (x < reach.left || x >= reach.right || y < reach.top || y >= reach.bottom) return false;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return false;
    const int32_t column = x / m_layout.HorizontalBlockWide;
    const int32_t row = y / m_layout.VerticalBlockWide;
    if (column != m_column || row != m_row) Enter(x, y, column, row);
    if (!m_present) return false;
    const int32_t lx = x - column * m_layout.HorizontalBlockWide;
    const int32_t ly = y - row * m_layout.VerticalBlockWide;
    const uint8_t* alpha =
        m_alpha != nullptr ? m_alpha + ly * m_layout.OffsetAlphaRowBytes + lx * m_layout.OffsetAlphaPixelBytes
                           : nullptr;
    if (s.kind == 0) {
      out.values[0] = alpha != nullptr ? LoadSample(alpha, s.sampleBytes) : s.defaultValue;
      return true;
    }
    out.alpha = alpha != nullptr ? LoadSample(alpha, s.sampleBytes) : 0;
    if (out.alpha == 0) return false;
    const uint8_t* color =
        m_color != nullptr ? m_color + ly * m_layout.OffsetImageRowBytes + lx * m_layout.OffsetImagePixelBytes
                           : nullptr;
    const int32_t count = ValueSamples(s.kind);
    for (int32_t k = 0; k < count; ++k) {
      out.values[k] = color != nullptr ? LoadSample(color + k * s.sampleBytes, s.sampleBytes)
                                       : (s.kind == 1 ? s.defaultValue : 0);
    }
    return true;
  }

 private:
  // Reaches the block through the pixel and keeps the addresses of the block's first pixel.
  void Enter(int32_t x, int32_t y, int32_t column, int32_t row) {
    m_column = column;
    m_row = row;
    m_present = m_source.MoveTo(x, y) != 0;
    if (!m_present) return;
    const int32_t lx = x - column * m_layout.HorizontalBlockWide;
    const int32_t ly = y - row * m_layout.VerticalBlockWide;
    const uint8_t* alpha = m_source.GetAlpha();
    const uint8_t* color = m_source.GetPixel();
    m_alpha = alpha != nullptr
                  ? alpha - ly * m_layout.OffsetAlphaRowBytes - lx * m_layout.OffsetAlphaPixelBytes
                  : nullptr;
    m_color = color != nullptr
                  ? color - ly * m_layout.OffsetImageRowBytes - lx * m_layout.OffsetImagePixelBytes
                  : nullptr;
  }

  QVVOffscreenAccessor& m_source;
  const SBlockLayout& m_layout;
  int32_t m_width;
  int32_t m_height;
  int32_t m_column = -1;
  int32_t m_row = -1;
  bool m_present = false;
  const uint8_t* m_alpha = nullptr;
  const uint8_t* m_color = nullptr;
};

void AddTo(SMeshAccumulators& sums, int32_t x, int32_t y, const SSourceSamples& samples, uint32_t n) {
  const size_t at = sums.At(x, y);
  for (int32_t k = 0; k < sums.samples; ++k)
    sums.values[at * sums.samples + k] += static_cast<int64_t>(samples.values[k]) * n;
  sums.alphas[at] += static_cast<int64_t>(samples.alpha) * n;
  sums.counts[at] += n;
}

void ScanQuad(const SPointD corners[4], const SMeshSampling& s, const SRect& rows,
              const SSourceSamples& samples, SMeshAccumulators& sums) {
  const SRect& part = sums.part;
  if (!s.supersample) {
    for (int32_t y = rows.top; y < rows.bottom; ++y) {
      double start = 0.0;
      double end = 0.0;
      if (!SpanAt(corners, y + 0.5, start, end)) continue;
      const auto from = std::max(static_cast<int32_t>(std::floor(start + 0.5)), part.left);
      const auto to = std::min(static_cast<int32_t>(std::floor(end + 0.5)), part.right);
      for (int32_t x = from; x < to; ++x) AddTo(sums, x, y, samples, 1);
    }
    return;
  }
  SPointD scaled[4];
  for (int i = 0; i < 4; ++i) scaled[i] = SPointD{corners[i].x * 8, corners[i].y * 8};
  for (int32_t y = rows.top; y < rows.bottom; ++y) {
    for (int32_t sub = 8 * y; sub < 8 * y + 8; ++sub) {
      double start = 0.0;
      double end = 0.0;
      if (!SpanAt(scaled, sub + 0.5, start, end)) continue;
      const auto from = std::max(static_cast<int64_t>(std::floor(start + 0.5)), int64_t{8} * part.left);
      const auto to = std::min(static_cast<int64_t>(std::floor(end + 0.5)), int64_t{8} * part.right);
      for (int64_t column = from; column < to;) {
        const int64_t pixel = column >> 3;
        const int64_t next = std::min(to, (pixel + 1) * 8);
        AddTo(sums, static_cast<int32_t>(pixel), y, samples, static_cast<uint32_t>(next - column));
        column = next;
      }
    }
  }
}

}  // namespace

int32_t BuildExtendedControlGrid(int32_t a, int32_t b, const std::vector<SPointD>& points,
                                 std::vector<SPointD>& extended) {
  if (a < 2 || b < 2 || points.size() != static_cast<size_t>(a) * b) return 0;
  const int32_t w = a + 2;
  extended.assign(static_cast<size_t>(w) * (b + 2), SPointD{});
  const auto p = [&](int32_t r, int32_t c) { return points[static_cast<size_t>(r) * a + c]; };
  const auto e = [&](int32_t r, int32_t c) -> SPointD& { return extended[static_cast<size_t>(r) * w + c]; };
  for (int32_t r = 0; r < b; ++r)
    for (int32_t c = 0; c < a; ++c) e(r + 1, c + 1) = p(r, c);
  for (int32_t c = 0; c < a; ++c) {
    e(0, c + 1) = Reflect(p(0, c), p(1, c));
    e(b + 1, c + 1) = Reflect(p(b - 1, c), p(b - 2, c));
  }
  for (int32_t r = 0; r < b; ++r) {
    e(r + 1, 0) = Reflect(p(r, 0), p(r, 1));
    e(r + 1, a + 1) = Reflect(p(r, a - 1), p(r, a - 2));
  }
  e(0, 0) = Reflect(p(0, 0), p(1, 1));
  e(0, a + 1) = Reflect(p(0, a - 1), p(1, a - 2));
  e(b + 1, 0) = Reflect(p(b - 1, 0), p(b - 2, 1));
  e(b + 1, a + 1) = Reflect(p(b - 1, a - 1), p(b - 2, a - 2));
  return 1;
}

SPointD EvaluateMeshPoint(double u, double v, int32_t width, const std::vector<SPointD>& extended) {
  const auto height = static_cast<int32_t>(extended.size() / static_cast<size_t>(width));
  // The 3 x 3 neighbourhood stays inside the grid; beyond the mesh the border cells'
  // polynomials continue.
  const auto cell = [](double t, int32_t cells) {
    const double shifted = t + 0.5;
    if (!(shifted >= 0)) return 0;  // NaN too
    return std::min(static_cast<int32_t>(shifted), cells - 3);
  };
  const int32_t iu = cell(u, width);
  const int32_t iv = cell(v, height);
  double wu[3];
  double wv[3];
  Weights(u + 0.5 - iu, wu);
  Weights(v + 0.5 - iv, wv);
  SPointD result{0.0, 0.0};
  for (int32_t r = 0; r < 3; ++r) {
    for (int32_t c = 0; c < 3; ++c) {
      const SPointD& e = extended[static_cast<size_t>(iv + r) * width + iu + c];
      result.x += wv[r] * wu[c] * e.x;
      result.y += wv[r] * wu[c] * e.y;
    }
  }
  return result;
}

void SMeshAccumulators::Reset(const SRect& area, int32_t valueSamples) {
  part = area;
  samples = valueSamples;
  const size_t pixels = static_cast<size_t>(area.GetWidth()) * area.GetHeight();
  values.assign(pixels * valueSamples, 0);
  alphas.assign(pixels, 0);
  counts.assign(pixels, 0);
}

void SMeshCellRange::SetLattice(int32_t columnFrom, int32_t columnTo, int32_t rowFrom, int32_t rowTo) {
  firstColumn = firstColumn2 = columnFrom;
  lastColumn = lastColumn2 = columnTo;
  firstRow = firstRow2 = rowFrom;
  lastRow = lastRow2 = rowTo;
}

void SMeshCellRange::EvaluateRow(double su, int32_t width, const std::vector<SPointD>& extended, double v,
                                 std::vector<SPointD>& row) const {
  for (int32_t j = firstColumn; j <= lastColumn; ++j)
    row[static_cast<size_t>(j - firstColumn)] = EvaluateMeshPoint(j * su, v, width, extended);
}

void SMeshCellRange::ComputeBounds(double su, double sv, int32_t width,
                                   const std::vector<SPointD>& extended) {
  double left = 0, top = 0, right = 0, bottom = 0;
  for (int32_t i = firstRow; i <= lastRow; ++i) {
    for (int32_t j = firstColumn; j <= lastColumn; ++j) {
      const SPointD p = EvaluateMeshPoint(j * su, i * sv, width, extended);
      const bool first = i == firstRow && j == firstColumn;
      left = first ? p.x : std::min(left, p.x);
      top = first ? p.y : std::min(top, p.y);
      right = first ? p.x : std::max(right, p.x);
      bottom = first ? p.y : std::max(bottom, p.y);
    }
  }
  bounds = SRect{static_cast<int32_t>(std::floor(left)), static_cast<int32_t>(std::floor(top)),
                 static_cast<int32_t>(std::ceil(right)), static_cast<int32_t>(std::ceil(bottom))};
}

void SMeshCellRange::Accumulate(const SMeshSampling& s, QVVOffscreenAccessor& source, const SRect& limit,
                                std::vector<SPointD>& rowA, std::vector<SPointD>& rowB,
                                SMeshAccumulators& sums) const {
  if (lastColumn < firstColumn || lastRow < firstRow) return;
  const auto points = static_cast<size_t>(lastColumn - firstColumn + 1);
  rowA.resize(points);
  rowB.resize(points);
  SRect allowed = sums.part;
  if (allowed.Intersect(limit) == 0) return;
  SourceBlocks blocks(source);
  EvaluateRow(s.su, s.width, *s.extended, firstRow * s.sv, rowA);
  for (int32_t i = 0; i < lastRow - firstRow; ++i) {
    EvaluateRow(s.su, s.width, *s.extended, (firstRow + i + 1) * s.sv, rowB);
    for (int32_t j = 0; j < lastColumn - firstColumn; ++j) {
      const SPointD corners[4] = {rowA[j], rowA[j + 1], rowB[j], rowB[j + 1]};
      double low = corners[0].y;
      double high = corners[0].y;
      double leftmost = corners[0].x;
      double rightmost = corners[0].x;
      for (const SPointD& p : corners) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        leftmost = std::min(leftmost, p.x);
        rightmost = std::max(rightmost, p.x);
      }
      const SRect rows{allowed.left, std::max(static_cast<int32_t>(std::floor(low)), allowed.top),
                       allowed.right, std::min(static_cast<int32_t>(std::ceil(high)), allowed.bottom)};
      // A quadrilateral wholly beside the part adds nothing there; its source is not read.
      if (rows.top >= rows.bottom || rightmost + 1 < sums.part.left || leftmost - 1 > sums.part.right)
        continue;
      SSourceSamples samples;
      const auto x = static_cast<int32_t>(s.x0) + firstColumn + j;
      const auto y = static_cast<int32_t>(s.y0) + firstRow + i;
      if (!blocks.Read(x, y, s, samples)) continue;
      ScanQuad(corners, s, rows, samples, sums);
    }
    std::swap(rowA, rowB);
  }
}

void ResolveMeshAccumulators(const SMeshAccumulators& sums, const SRect& limit,
                             QVVOffscreenAccessor& destination, int32_t kind, int32_t sampleBytes,
                             bool supersample) {
  const uint32_t max = sampleBytes == 2 ? 65535 : 255;
  const int32_t colors = kind == 0 ? 0 : ValueSamples(kind);
  SRect area = sums.part;
  if (area.Intersect(limit) == 0) return;
  // The part lies in one block: one move, then the planes' steps.
  if (destination.MoveTo(area.left, area.top) == 0 || destination.GetAlpha() == nullptr) return;
  const SBlockLayout& l = destination.GetLayout();
  uint8_t* const alphaOrigin = destination.GetAlpha();
  uint8_t* const colorOrigin = destination.GetPixel();
  for (int32_t y = area.top; y < area.bottom; ++y) {
    for (int32_t x = area.left; x < area.right; ++x) {
      const size_t at = sums.At(x, y);
      const uint32_t n = sums.counts[at];
      if (n == 0) continue;
      const int32_t dx = x - area.left;
      const int32_t dy = y - area.top;
      uint8_t* alpha = alphaOrigin + dy * l.OffsetAlphaRowBytes + dx * l.OffsetAlphaPixelBytes;
      if (kind == 0) {
        const int64_t value = sums.values[at];
        int64_t sample = value / n;
        if (supersample && n <= 64) {
          const int64_t current = LoadSample(alpha, sampleBytes);
          sample = std::min<int64_t>((value + (64 - n) * current) / 64, max);
        }
        StoreSample(alpha, sampleBytes, static_cast<uint32_t>(sample));
        continue;
      }
      const int64_t alphaSum = sums.alphas[at];
      if ((supersample && alphaSum == 0) || colorOrigin == nullptr) continue;
      uint8_t* color = colorOrigin + dy * l.OffsetImageRowBytes + dx * l.OffsetImagePixelBytes;
      // Without warping most pixels receive one source pixel: no division then.
      for (int32_t k = 0; k < colors; ++k) {
        const int64_t value = sums.values[at * colors + k];
        StoreSample(color + k * sampleBytes, sampleBytes, static_cast<uint32_t>(n == 1 ? value : value / n));
      }
      StoreSample(alpha, sampleBytes,
                  static_cast<uint32_t>(std::min<int64_t>(supersample ? alphaSum / 64 : alphaSum, max)));
    }
  }
}

}  // namespace Quivane
