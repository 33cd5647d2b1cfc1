#include "raster/QVTMSplineInfo.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {
namespace {

int32_t KindOf(int32_t format) {
  switch (format & 0x70) {
    case 0x10:
      return 1;
    case 0x20:
      return 3;
    case 0x40:
      return 4;
    default:
      return 0;
  }
}

// The lattice line where grid line k of `cells` lies on a side of `pixels`.
int32_t LatticeLine(int32_t k, int32_t cells, int32_t pixels) {
  return static_cast<int32_t>(static_cast<int64_t>(k) * pixels / cells);
}

// Control points this close to a whole-pixel shift of the even grid still map every pixel
// edge within far less than the half pixel that the span rounding allows.
constexpr double kShiftTolerance = 1e-6;

// One row run of a shifted copy, `count` pixels. An alpha-only image copies alpha; a colour
// image copies alpha and its first `Samples` colour samples where the source alpha is not
// 0, and leaves the pixel where it is 0. Each pixel's samples go as one word through a
// mask, without branches, so that the loop vectorises.
template <typename T, int32_t Samples, int32_t Channels>
void CopyShiftedRun(const T* sourceAlpha, const uint8_t* sourceColor, T* alpha, uint8_t* color,
                    int32_t count) {
  static_assert(std::endian::native == std::endian::little, "the first samples are the low bytes");
  constexpr size_t kPixelBytes = sizeof(T) * Channels;
  using Word =
      std::conditional_t<kPixelBytes == 8, uint64_t,
                         std::conditional_t<kPixelBytes == 4, uint32_t,
                                            std::conditional_t<kPixelBytes == 2, uint16_t, uint8_t>>>;
  constexpr Word kTaken = Samples == Channels ? static_cast<Word>(~Word{0})
                                              : static_cast<Word>((Word{1} << (8 * sizeof(T) * Samples)) - 1);
  for (int32_t i = 0; i < count; ++i) {
    const T a = sourceAlpha[i];
    if constexpr (Samples == 0) {
      alpha[i] = a;
    } else {
      const auto seen = static_cast<T>(T{0} - static_cast<T>(a != 0));
      alpha[i] = static_cast<T>((a & seen) | (alpha[i] & ~seen));
      Word from;
      Word to;
      std::memcpy(&from, sourceColor + i * kPixelBytes, kPixelBytes);
      std::memcpy(&to, color + i * kPixelBytes, kPixelBytes);
      const auto taken = static_cast<Word>(kTaken & (Word{0} - static_cast<Word>(a != 0)));
      to = static_cast<Word>((from & taken) | (to & ~taken));
      std::memcpy(color + i * kPixelBytes, &to, kPixelBytes);
    }
  }
}

// What a mesh that shifts its rectangle by whole pixels gives on one target block part:
// each source pixel the general mapping would read (inside the mesh rectangle and the read
// access's reach, on a block that can be reached) is copied onto the pixel `shift` away,
// inside the part and the limit. A block without alpha plane reads as the default value
// (alpha-only images) or as transparent; one without colour plane as the default colour.
template <typename T, int32_t Samples, int32_t Channels>
void CopyShiftedPart(const SMeshSampling& s, QVVOffscreenAccessor& reading, QVVOffscreenAccessor& writing,
                     const SRect& part, const SRect& limit, const SRect& meshRect, const SPoint& shift) {
  SRect area = part;
  if (area.Intersect(limit) == 0) return;
  // As the general path: the target part is reached before anything is known to land.
  if (writing.MoveTo(area.left, area.top) == 0 || writing.GetAlpha() == nullptr) return;
  if (Samples > 0 && writing.GetPixel() == nullptr) return;
  SRect from = area;
  from.Offset(-shift.x, -shift.y);
  const QVVOffscreen& image = *reading.GetOffscreen();
  if (from.Intersect(meshRect) == 0 || from.Intersect(reading.GetReach()) == 0 ||
      from.Intersect(image.GetBounds()) == 0)
    return;
  const SBlockLayout& in = reading.GetLayout();
  const SBlockLayout& out = writing.GetLayout();
  const auto rowOf = [](const uint8_t* plane, int32_t rowBytes, int32_t row) {
    return reinterpret_cast<const T*>(plane + static_cast<ptrdiff_t>(row) * rowBytes);
  };
  std::vector<T> standIn;
  QVVBlockGetter blocks(&image, from);
  SRect run;
  while (blocks.Next(run) != 0) {
    if (reading.MoveTo(run.left, run.top) == 0) continue;
    const uint8_t* sourceAlpha = reading.GetAlpha();
    const uint8_t* sourceColor = reading.GetPixel();
    const int32_t width = run.GetWidth();
    int32_t alphaRowBytes = in.OffsetAlphaRowBytes;
    int32_t colorRowBytes = in.OffsetImageRowBytes;
    if (sourceAlpha == nullptr) {
      if (Samples > 0) continue;
      standIn.assign(static_cast<size_t>(width), static_cast<T>(s.defaultValue));
      sourceAlpha = reinterpret_cast<const uint8_t*>(standIn.data());
      alphaRowBytes = 0;
    } else if (Samples > 0 && sourceColor == nullptr) {
      standIn.assign(static_cast<size_t>(width) * Channels,
                     static_cast<T>(Samples == 1 ? s.defaultValue : 0));
      sourceColor = reinterpret_cast<const uint8_t*>(standIn.data());
      colorRowBytes = 0;
    }
    if (writing.MoveTo(run.left + shift.x, run.top + shift.y) == 0) continue;
    uint8_t* alpha = writing.GetAlpha();
    uint8_t* color = writing.GetPixel();
    for (int32_t row = 0; row < run.GetHeight(); ++row) {
      T* alphaRow = reinterpret_cast<T*>(alpha + static_cast<ptrdiff_t>(row) * out.OffsetAlphaRowBytes);
      uint8_t* colorRow =
          Samples > 0 ? color + static_cast<ptrdiff_t>(row) * out.OffsetImageRowBytes : nullptr;
      CopyShiftedRun<T, Samples, Channels>(
          rowOf(sourceAlpha, alphaRowBytes, row),
          Samples > 0 ? sourceColor + static_cast<ptrdiff_t>(row) * colorRowBytes : nullptr, alphaRow,
          colorRow, width);
    }
  }
}

// The shifted copy for the image's kind and sample width; false when the planes are not
// laid out sample by sample (alpha one sample a pixel, colour `Channels` samples), which
// the general mapping then handles.
template <typename T>
bool CopyShifted(const SMeshSampling& s, QVVOffscreenAccessor& reading, QVVOffscreenAccessor& writing,
                 const SRect& part, const SRect& limit, const SRect& meshRect, const SPoint& shift) {
  const int32_t channels = s.kind == 0 ? 0 : (s.kind == 1 ? 1 : 4);
  for (const SBlockLayout* l : {&reading.GetLayout(), &writing.GetLayout()}) {
    if (l->OffsetAlphaPixelBytes != static_cast<int32_t>(sizeof(T))) return false;
    if (channels > 0 && l->OffsetImagePixelBytes != channels * static_cast<int32_t>(sizeof(T))) return false;
  }
  switch (s.kind) {
    case 0:
      CopyShiftedPart<T, 0, 0>(s, reading, writing, part, limit, meshRect, shift);
      break;
    case 1:
      CopyShiftedPart<T, 1, 1>(s, reading, writing, part, limit, meshRect, shift);
      break;
    case 3:
      CopyShiftedPart<T, 3, 4>(s, reading, writing, part, limit, meshRect, shift);
      break;
    default:
      CopyShiftedPart<T, 4, 4>(s, reading, writing, part, limit, meshRect, shift);
      break;
  }
  return true;
}

}  // namespace

bool QVTMSplineInfo::IsWholePixelShift(SPoint& shift) const {
  if (m_points.empty()) return false;
  const double dx = std::round(m_points[0].x - m_rect.left);
  const double dy = std::round(m_points[0].y - m_rect.top);
  if (!(std::fabs(dx) < 1e9 && std::fabs(dy) < 1e9)) return false;
  for (int32_t r = 0; r < m_rows; ++r) {
    for (int32_t c = 0; c < m_columns; ++c) {
      const SPointD& p = m_points[static_cast<size_t>(r) * m_columns + c];
      const double x = m_rect.left + static_cast<double>(m_rect.GetWidth()) * c / (m_columns - 1) + dx;
      const double y = m_rect.top + static_cast<double>(m_rect.GetHeight()) * r / (m_rows - 1) + dy;
      if (!(std::fabs(p.x - x) <= kShiftTolerance && std::fabs(p.y - y) <= kShiftTolerance)) return false;
    }
  }
  shift = SPoint{static_cast<int32_t>(dx), static_cast<int32_t>(dy)};
  return true;
}

int32_t QVTMSplineInfo::IsSameMesh(int32_t columns, int32_t rows, const SRect& rect,
                                   const std::vector<SPointD>& points) const {
  if (columns != m_columns || rows != m_rows || !(rect == m_rect) || points.size() != m_points.size())
    return 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!(points[i].x == m_points[i].x) || !(points[i].y == m_points[i].y)) return 0;
  }
  return 1;
}

int32_t QVTMSplineInfo::SetMesh(int32_t columns, int32_t rows, const SRect& rect,
                                const std::vector<SPointD>& points) {
  if (columns < 2 || rows < 2 || rect.IsEmpty() || points.size() != static_cast<size_t>(columns) * rows)
    return 0;
  if (IsSameMesh(columns, rows, rect, points) != 0) return 1;
  std::vector<SPointD> extended;
  if (BuildExtendedControlGrid(columns, rows, points, extended) == 0) return 0;
  m_columns = columns;
  m_rows = rows;
  m_rect = rect;
  m_points = points;
  m_extended = std::move(extended);
  m_extendedWidth = columns + 2;
  m_su = static_cast<double>(columns - 1) / rect.GetWidth();
  m_sv = static_cast<double>(rows - 1) / rect.GetHeight();
  BuildCellRanges();
  return 1;
}

void QVTMSplineInfo::BuildCellRanges() {
  m_ranges.clear();
  for (int32_t r = 0; r < m_rows - 1; ++r) {
    for (int32_t c = 0; c < m_columns - 1; ++c) {
      SMeshCellRange range;
      range.SetLattice(LatticeLine(c, m_columns - 1, m_rect.GetWidth()),
                       LatticeLine(c + 1, m_columns - 1, m_rect.GetWidth()),
                       LatticeLine(r, m_rows - 1, m_rect.GetHeight()),
                       LatticeLine(r + 1, m_rows - 1, m_rect.GetHeight()));
      range.ComputeBounds(m_su, m_sv, m_extendedWidth, m_extended);
      m_ranges.push_back(range);
    }
  }
}

SPointD QVTMSplineInfo::MapPoint(double x, double y) const {
  return EvaluateMeshPoint((x - m_rect.left) * m_su, (y - m_rect.top) * m_sv, m_extendedWidth, m_extended);
}

int32_t QVTMSplineInfo::Render(QVVOffscreen& target, QVVOffscreen& source, const SRect& sourceRect,
                               const SRect& targetRect, bool supersample) const {
  if (target.GetChannelBytes() != source.GetChannelBytes() ||
      target.GetPixelFormat() != source.GetPixelFormat() || m_extended.empty()) {
    return 0;
  }
  SMeshSampling sampling;
  sampling.x0 = m_rect.left;
  sampling.y0 = m_rect.top;
  sampling.su = m_su;
  sampling.sv = m_sv;
  sampling.width = m_extendedWidth;
  sampling.extended = &m_extended;
  sampling.kind = KindOf(source.GetPixelFormat());
  sampling.sampleBytes = source.GetChannelBytes();
  sampling.defaultValue = source.DoesInitialize() != 0 ? source.GetFillAlpha() : 0;
  sampling.supersample = supersample;
  // Only formats with an alpha plane are mapped; 4-byte samples are not.
  if ((source.GetPixelFormat() & 1) == 0 || sampling.sampleBytes > 2) return 0;
  const int32_t valueSamples = sampling.kind == 0 || sampling.kind == 1 ? 1 : sampling.kind;
  SMeshAccumulators sums;
  std::vector<SPointD> rowA;
  std::vector<SPointD> rowB;
  SPoint shift;
  const bool shifts = IsWholePixelShift(shift);
  QVVBlockGetter parts(&target, targetRect, 1);
  SRect part;
  while (parts.Next(part) != 0) {
    QVVOffscreenAccessor writing(&target);
    QVVOffscreenAccessor reading(&source);
    if (writing.BeginRect(1, part) == 0 || reading.BeginRect(0, sourceRect) == 0) continue;
    // A shift maps each pixel onto one pixel whole, with or without supersampling: the
    // means are the pixels themselves, so a copy gives the same samples.
    if (shifts && (sampling.sampleBytes == 1
                       ? CopyShifted<uint8_t>(sampling, reading, writing, part, targetRect, m_rect, shift)
                       : CopyShifted<uint16_t>(sampling, reading, writing, part, targetRect, m_rect, shift)))
      continue;
    sums.Reset(part, valueSamples);
    for (const SMeshCellRange& range : m_ranges) {
      SRect meets = range.bounds;
      if (meets.Intersect(part) == 0 || meets.Intersect(targetRect) == 0) continue;
      range.Accumulate(sampling, reading, targetRect, rowA, rowB, sums);
    }
    ResolveMeshAccumulators(sums, targetRect, writing, sampling.kind, sampling.sampleBytes, supersample);
  }
  return 1;
}

}  // namespace Quivane
