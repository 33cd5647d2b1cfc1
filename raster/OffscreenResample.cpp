#include "raster/OffscreenResample.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "appcore/SRectD.h"
#include "foundation/QVException.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenSample.h"
#include "raster/QVSourceRowCache.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"

namespace Quivane {

namespace {

// Signed 32.32 fixed point: the integer part in the high 32 bits.
using Fixed = int64_t;

Fixed ToFixed(double value) { return static_cast<Fixed>(value * 4294967296.0); }
int32_t FixedFloor(Fixed value) { return static_cast<int32_t>(value >> 32); }
// The top 8 bits of the fractional part.
uint32_t FixedFraction8(Fixed value) { return static_cast<uint32_t>((value >> 24) & 0xFF); }
double FixedToDouble(Fixed value) { return static_cast<double>(value) / 4294967296.0; }

// Colour samples each pixel stores, and how many of them carry colour: the fourth
// sample of the four-channel format is not colour and is never averaged.
int32_t StoredColorCount(int32_t format) {
  if (format == QVVOffscreen::kGrayAlpha) return 1;
  if (format == QVVOffscreen::kFourChannel || format == QVVOffscreen::kCMYK) return 4;
  return 0;
}

int32_t AveragedColorCount(int32_t format) {
  return format == QVVOffscreen::kFourChannel ? 3 : StoredColorCount(format);
}

bool SameFormat(const QVVOffscreen& a, const QVVOffscreen& b) {
  return a.GetPixelFormat() == b.GetPixelFormat() && a.GetChannelBytes() == b.GetChannelBytes();
}

bool Contains(const SRect& rect, int32_t x, int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

struct SPixel {
  uint32_t alpha = 0;
  uint32_t color[4] = {0, 0, 0, 0};
  bool allocated = false;
};

// Reads source pixels through one read access; a pixel outside the access or on a
// never-written block reads as the fill alpha with white colour.
struct SSourceReader {
  QVVOffscreenAccessor& access;
  QVVOffscreen& image;
  int32_t bytes;
  int32_t colors;
  int32_t averaged;
  uint32_t fill;

  SSourceReader(QVVOffscreenAccessor& accessor, QVVOffscreen& offscreen)
      : access(accessor),
        image(offscreen),
        bytes(offscreen.GetChannelBytes()),
        colors(StoredColorCount(offscreen.GetPixelFormat())),
        averaged(AveragedColorCount(offscreen.GetPixelFormat())),
        fill(offscreen.GetFillAlpha()) {}

  SPixel Unallocated() const {
    SPixel pixel;
    pixel.alpha = fill;
    for (int32_t k = 0; k < colors; ++k) pixel.color[k] = SampleMaximum(bytes);
    return pixel;
  }

  SPixel Read(int32_t x, int32_t y) {
    if (access.MoveTo(x, y) == 0 || !image.HasBlockMemoryAt(x, y) || access.GetAlpha() == nullptr) {
      return Unallocated();
    }
    SPixel pixel;
    pixel.allocated = true;
    pixel.alpha = LoadSample(access.GetAlpha(), bytes);
    const uint8_t* color = access.GetPixel();
    for (int32_t k = 0; k < colors && color != nullptr; ++k)
      pixel.color[k] = LoadSample(color + k * bytes, bytes);
    return pixel;
  }
};

// The addresses of one destination pixel; `colors` of the stored samples are written.
struct SDestinationPixel {
  uint8_t* alpha;
  uint8_t* color;
  int32_t bytes;
  int32_t storedColors;

  void Store(const SPixel& pixel, int32_t colors) const {
    StoreSample(alpha, pixel.alpha, bytes);
    if (color == nullptr) return;
    if (pixel.alpha == 0) {
      for (int32_t k = 0; k < storedColors; ++k) StoreSample(color + k * bytes, SampleMaximum(bytes), bytes);
      return;
    }
    for (int32_t k = 0; k < colors; ++k) StoreSample(color + k * bytes, pixel.color[k], bytes);
  }
};

// Calls f(x, y, pixel) for every pixel of `area`, block part by block part, with plane
// addresses advanced inside each part.
template <typename F>
void ForEachDestinationPixel(QVVOffscreenAccessor& access, const SRect& area, F&& f) {
  QVVOffscreen& image = *access.GetOffscreen();
  const int32_t bytes = image.GetChannelBytes();
  const int32_t stored = StoredColorCount(image.GetPixelFormat());
  QVVBlockGetter parts(&image, area);
  SRect part;
  while (parts.Next(part) != 0) {
    if (access.MoveTo(part.left, part.top) == 0 || access.GetAlpha() == nullptr) continue;
    uint8_t* alphaRow = access.GetAlpha();
    uint8_t* colorRow = stored > 0 ? access.GetPixel() : nullptr;
    for (int32_t y = part.top; y < part.bottom; ++y) {
      uint8_t* alpha = alphaRow;
      uint8_t* color = colorRow;
      for (int32_t x = part.left; x < part.right; ++x) {
        f(x, y, SDestinationPixel{alpha, color, bytes, stored});
        alpha += access.GetAlphaStep();
        if (color != nullptr) color += access.GetPixelStep();
      }
      alphaRow += access.GetAlphaRowBytes();
      if (colorRow != nullptr) colorRow += access.GetPixelRowBytes();
    }
  }
}

// Wraps p into [lo, hi) as the tiling flags say; a coordinate whose axis does not
// repeat is returned as it is. The repeat is measured from lo, so pixels inside the
// side keep their place.
int32_t WrapCoordinate(int32_t p, int32_t lo, int32_t hi, int32_t tiling, bool horizontal) {
  if ((tiling & (horizontal ? kTileHorizontal : kTileVertical)) == 0) return p;
  const int64_t w = static_cast<int64_t>(hi) - lo;
  if (w <= 0) return p;
  const int64_t r = static_cast<int64_t>(p) - lo;
  const int64_t d = r % w;
  int64_t result = 0;
  if ((tiling & kTileMirror) != 0) {
    const bool odd = (r / w) % 2 != 0;
    if (r > 0) {
      result = odd ? w - d - 1 : d;
    } else if (r < 0) {
      result = odd ? d + w - 1 : -d;
    }
  } else if ((tiling & kTileFlip) != 0 && horizontal) {
    result = d >= 0 ? w - d - 1 : -d - 1;
  } else {
    result = d < 0 ? d + w : d;
    if ((tiling & kTileFlip) != 0 && (tiling & kTileHorizontal) == 0) result = w - result - 1;
  }
  return static_cast<int32_t>(lo + result);
}

// Bilinear with 8-bit weights. Neighbours outside `limit` are skipped without tiling and
// wrapped into it with tiling; inside it they are wrapped too unless the flags are
// exactly the flip flag.
SPixel SampleBilinear(SSourceReader& reader, Fixed fx, Fixed fy, const SRect* limit, int32_t tiling) {
  const int32_t x = FixedFloor(fx);
  const int32_t y = FixedFloor(fy);
  const uint32_t ax = FixedFraction8(fx);
  const uint32_t ay = FixedFraction8(fy);
  const uint32_t weights[4] = {(256 - ax) * (256 - ay), ax * (256 - ay), (256 - ax) * ay, ax * ay};
  const int32_t colors = reader.averaged;
  uint64_t alphaSum = 0;
  uint64_t colorSum[4] = {0, 0, 0, 0};
  uint64_t colorWeight = 0;
  bool anyAllocated = false;
  for (int32_t n = 0; n < 4; ++n) {
    if (weights[n] == 0) continue;
    int32_t px = x + (n & 1);
    int32_t py = y + (n >> 1);
    if (limit != nullptr) {
      const bool inside = Contains(*limit, px, py);
      if (!inside && tiling == 0) continue;
      if (!inside || tiling != kTileFlip) {
        px = WrapCoordinate(px, limit->left, limit->right, tiling, true);
        py = WrapCoordinate(py, limit->top, limit->bottom, tiling, false);
      }
    }
    const SPixel pixel = reader.Read(px, py);
    anyAllocated = anyAllocated || pixel.allocated;
    alphaSum += static_cast<uint64_t>(weights[n]) * pixel.alpha;
    if (pixel.alpha == 0) continue;
    for (int32_t k = 0; k < colors; ++k) colorSum[k] += static_cast<uint64_t>(weights[n]) * pixel.color[k];
    colorWeight += weights[n];
  }
  SPixel result;
  if (colorWeight == 0) {
    result.alpha = anyAllocated ? 0 : reader.fill;
    return result;
  }
  result.alpha = static_cast<uint32_t>(alphaSum >> 16);
  for (int32_t k = 0; k < colors; ++k) result.color[k] = static_cast<uint32_t>(colorSum[k] / colorWeight);
  return result;
}

// A source span [lo, hi) of one destination pixel for area averaging.
void AreaSpan(Fixed current, Fixed next, int32_t edge, bool last, int32_t& lo, int32_t& hi) {
  const int32_t a = FixedFloor(current);
  const int32_t b = FixedFloor(next);
  lo = std::min(a, b);
  hi = std::max(a, b);
  if (lo == hi) hi = lo + 1;
  // Truncated steps may stop the last span one pixel short of the rectangle's far edge.
  if (next > current && last && hi == edge - 1) hi = edge;
}

int32_t ResolveMode(int32_t mode, int32_t tiling, double sx, double sy) {
  if (tiling != 0) return mode == kResampleNearest ? kResampleNearest : kResampleBilinear;
  if (mode != kResampleAutomatic) return mode;
  const double f = (std::fabs(sx) + std::fabs(sy)) / 2.0;
  if (f < 0.5) return kResampleNearest;
  if (f > 2.0) return kResampleAreaAverage;
  return kResampleBilinear;
}

// One axis of a scaled drawing: destination pixel i of the rectangle samples at
// origin + i x step + offset.
struct SScaleAxis {
  Fixed origin;
  Fixed step;
  Fixed offset;
  int32_t destinationStart;
  int32_t destinationEnd;

  Fixed At(int32_t destination) const {
    return origin + static_cast<Fixed>(destination - destinationStart) * step + offset;
  }
};

SScaleAxis MakeAxis(int32_t destinationStart, int32_t destinationEnd, int32_t sourceStart, int32_t sourceEnd,
                    double step, bool flip, int32_t mode) {
  SScaleAxis axis;
  axis.step = ToFixed(step);
  axis.origin = static_cast<Fixed>(flip ? sourceEnd : sourceStart) * (Fixed{1} << 32);
  axis.destinationStart = destinationStart;
  axis.destinationEnd = destinationEnd;
  // Nearest samples pixel centres. Bilinear samples the near corner of each pixel's
  // source span; mirrored, that corner lies one step further, so the mirrored drawing
  // is the exact mirror image of the plain one.
  axis.offset =
      mode == kResampleNearest ? axis.step / 2 : (flip && mode == kResampleBilinear ? axis.step : 0);
  return axis;
}

template <typename T>
constexpr uint32_t kFull = static_cast<T>(~T{0});

template <typename T>
void Save(uint8_t* at, uint32_t value) {
  const auto narrow = static_cast<T>(value);
  std::memcpy(at, &narrow, sizeof(T));
}

// Calls f with a value of the sample type of the channel width.
template <typename F>
void WithSampleType(int32_t bytes, F&& f) {
  if (bytes == 1) {
    f(uint8_t{});
  } else if (bytes == 2) {
    f(uint16_t{});
  } else {
    f(uint32_t{});
  }
}

// Calls f with a value of the sample type and the number of averaged colour samples as a
// constant, so that kernels loop over a known number of colour samples.
template <typename F>
void WithSamples(int32_t bytes, int32_t averaged, F&& f) {
  WithSampleType(bytes, [&](auto sample) {
    if (averaged == 0) {
      f(sample, std::integral_constant<int32_t, 0>{});
    } else if (averaged == 1) {
      f(sample, std::integral_constant<int32_t, 1>{});
    } else if (averaged == 3) {
      f(sample, std::integral_constant<int32_t, 3>{});
    } else {
      f(sample, std::integral_constant<int32_t, 4>{});
    }
  });
}

// The destination addresses of one row of a block part. Every pixel whose alpha ends up 0
// gets white colour; elsewhere the first `written` colour samples are stored.
template <typename T>
struct SRowWriter {
  uint8_t* alpha;
  uint8_t* color;
  int32_t alphaStep;
  int32_t colorStep;
  int32_t stored;
  int32_t written;

  void Set(int32_t i, uint32_t value, const uint32_t (&colors)[4]) const {
    Save<T>(alpha + i * alphaStep, value);
    if (color == nullptr) return;
    uint8_t* at = color + i * colorStep;
    if (value == 0) {
      for (int32_t k = 0; k < stored; ++k) Save<T>(at + k * sizeof(T), kFull<T>);
      return;
    }
    for (int32_t k = 0; k < written; ++k) Save<T>(at + k * sizeof(T), colors[k]);
  }

  // Alpha and every colour sample 0.
  void Clear(int32_t i) const {
    Save<T>(alpha + i * alphaStep, 0);
    for (int32_t k = 0; k < stored && color != nullptr; ++k)
      Save<T>(color + i * colorStep + k * sizeof(T), 0);
  }
};

// Runs a row kernel over every block part of `area`, each cut into pieces at most
// kernel.pieceWidth wide: kernel.BeginPart(piece) once a piece, then kernel.Row(y, piece,
// out) for each of its rows, which writes that row of the piece.
template <typename T, typename Kernel>
void WriteRows(QVVOffscreenAccessor& access, const SRect& area, int32_t written, Kernel& kernel) {
  const int32_t stored = StoredColorCount(access.GetOffscreen()->GetPixelFormat());
  QVVBlockGetter parts(access.GetOffscreen(), area);
  SRect part;
  while (parts.Next(part) != 0) {
    for (int32_t left = part.left; left < part.right;) {
      const SRect piece{left, part.top, left + std::min(kernel.pieceWidth, part.right - left), part.bottom};
      left = piece.right;
      if (access.MoveTo(piece.left, piece.top) == 0 || access.GetAlpha() == nullptr) continue;
      kernel.BeginPart(piece);
      SRowWriter<T> out{access.GetAlpha(),
                        stored > 0 ? access.GetPixel() : nullptr,
                        access.GetAlphaStep(),
                        access.GetPixelStep(),
                        stored,
                        written};
      for (int32_t y = piece.top; y < piece.bottom; ++y) {
        kernel.Row(y, piece, out);
        out.alpha += access.GetAlphaRowBytes();
        if (out.color != nullptr) out.color += access.GetPixelRowBytes();
      }
    }
  }
}

// Points the row cache at the source columns a part needs, from the smallest of `starts`
// to the largest of `ends` (exclusive), and gives the starts and ends as row indices.
template <typename Cache>
void LocalizeColumns(Cache& rows, std::span<const int32_t> starts, std::span<const int32_t> ends,
                     std::vector<int32_t>& localStarts, std::vector<int32_t>& localEnds) {
  const int32_t left = *std::min_element(starts.begin(), starts.end());
  const int32_t right = *std::max_element(ends.begin(), ends.end());
  rows.SetColumns(left, right);
  localStarts.assign(starts.begin(), starts.end());
  localEnds.assign(ends.begin(), ends.end());
  for (int32_t& s : localStarts) s -= left;
  for (int32_t& e : localEnds) e -= left;
}

// What every scaling kernel works from: both axes, the source rectangle, the source's
// bounds, the tiling flags, the columns of the clip and the colour samples averaged.
struct SScaleSetup {
  SScaleAxis x;
  SScaleAxis y;
  SRect sourceRect;
  SRect bounds;
  int32_t tiling;
  int32_t clipLeft;
  int32_t clipRight;
  int32_t stored;
  int32_t averaged;

  // The per-clip-column entries of `table` under the part.
  template <typename V>
  std::span<const V> UnderPart(const std::vector<V>& table, const SRect& part) const {
    return std::span<const V>(table).subspan(static_cast<size_t>(part.left - clipLeft),
                                             static_cast<size_t>(part.GetWidth()));
  }
};

// Kernels hold the source rows under a destination row at once, over the columns of the
// piece of a block part they draw. The pixels held stay near kBandPixels: spans wider than
// that are drawn in narrower pieces, and the rows of taller ones are taken in slices, the
// sums of each pixel carried from slice to slice.
constexpr int64_t kBandPixels = int64_t{1} << 18;

struct SBandShape {
  int32_t pieceWidth;
  int32_t sliceRows;
};

// The shape for spans of at most `spanWidth` x `spanHeight` source pixels.
SBandShape ShapeBand(int64_t spanWidth, int64_t spanHeight) {
  const int64_t piece = std::clamp<int64_t>(kBandPixels / std::max<int64_t>(spanWidth * spanHeight, 1), 1,
                                            std::numeric_limits<int32_t>::max());
  const int64_t slice = std::clamp<int64_t>(kBandPixels / std::max<int64_t>(piece * spanWidth, 1), 1,
                                            std::max<int64_t>(spanHeight, 1));
  return SBandShape{static_cast<int32_t>(piece), static_cast<int32_t>(slice)};
}

// Pieces for kernels that read one or two columns a pixel: their columns cover the step.
int32_t SamplingPieceWidth(const SScaleAxis& axis) {
  return ShapeBand((std::abs(axis.step) >> 32) + 2, 1).pieceWidth;
}

// Nearest: the pixel under each sample position. With tiling the position is wrapped into
// the source's bounds, and a row that stays outside them is left unwritten.
template <typename T>
struct SNearestRows {
  const SScaleSetup& s;
  QVSourceRowCache<T>& rows;
  std::vector<int32_t> columns;
  std::vector<int32_t> columnEnds;
  std::vector<int32_t> index;
  std::vector<int32_t> indexEnds;
  int32_t pieceWidth;

  SNearestRows(const SScaleSetup& setup, QVSourceRowCache<T>& cache)
      : s(setup), rows(cache), pieceWidth(SamplingPieceWidth(setup.x)) {
    for (int32_t dx = s.clipLeft; dx < s.clipRight; ++dx) {
      int32_t column = FixedFloor(s.x.At(dx));
      if (s.tiling != 0) column = WrapCoordinate(column, s.bounds.left, s.bounds.right, s.tiling, true);
      columns.push_back(column);
      columnEnds.push_back(column + 1);
    }
  }

  void BeginPart(const SRect& part) {
    LocalizeColumns(rows, s.UnderPart(columns, part), s.UnderPart(columnEnds, part), index, indexEnds);
  }

  void Row(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    int32_t sourceY = FixedFloor(s.y.At(y));
    if (s.tiling != 0) {
      sourceY = WrapCoordinate(sourceY, s.bounds.top, s.bounds.bottom, s.tiling, false);
      if (sourceY < s.bounds.top || sourceY >= s.bounds.bottom) return;
    }
    const typename QVSourceRowCache<T>::SRow row = rows.GetRow(sourceY);
    for (int32_t i = 0; i < part.GetWidth(); ++i) {
      const auto at = static_cast<size_t>(index[static_cast<size_t>(i)]);
      uint32_t colors[4] = {0, 0, 0, 0};
      std::copy_n(row.color + at * static_cast<size_t>(s.stored), s.stored, colors);
      out.Set(i, row.alpha[at], colors);
    }
  }
};

// The weighted sums of one bilinear sample.
struct SBilinearSum {
  uint64_t alpha = 0;
  uint64_t color[4] = {0, 0, 0, 0};
  uint64_t colorWeight = 0;
  bool anyAllocated = false;

  // A neighbour of weight 0 is not read; C colour samples are averaged.
  template <int32_t C, typename Row>
  void Add(const Row& row, int32_t at, uint32_t weight, int32_t stored) {
    if (weight == 0) return;
    const auto i = static_cast<size_t>(at);
    anyAllocated = anyAllocated || row.allocated[i] != 0;
    const uint32_t a = row.alpha[i];
    alpha += static_cast<uint64_t>(weight) * a;
    if (a == 0) return;
    const auto* c = row.color + i * static_cast<size_t>(stored);
    for (int32_t k = 0; k < C; ++k) color[k] += static_cast<uint64_t>(weight) * c[k];
    colorWeight += weight;
  }

  // Without a neighbour with alpha the alpha is 0 when any neighbour lies on a written
  // block, else the fill alpha.
  template <int32_t C, typename T>
  void Finish(const SRowWriter<T>& out, int32_t i, uint32_t fill) const {
    uint32_t result[4] = {0, 0, 0, 0};
    if (colorWeight == 0) {
      out.Set(i, anyAllocated ? 0 : fill, result);
      return;
    }
    for (int32_t k = 0; k < C; ++k) result[k] = static_cast<uint32_t>(color[k] / colorWeight);
    out.Set(i, static_cast<uint32_t>(alpha >> 16), result);
  }
};

// Bilinear with 8-bit weights. When the source has no fill and tiling is on, neighbours
// are wrapped into the source's bounds (the flip flag alone wraps nothing); otherwise
// they are read where they fall.
template <typename T, int32_t C>
struct SBilinearRows {
  const SScaleSetup& s;
  QVSourceRowCache<T>& rows;
  bool limited;
  std::vector<int32_t> nearColumns;
  std::vector<int32_t> farColumns;
  std::vector<uint32_t> fractions;
  std::vector<int32_t> nearIndex;
  std::vector<int32_t> farIndex;
  int32_t pieceWidth;

  SBilinearRows(const SScaleSetup& setup, QVSourceRowCache<T>& cache)
      : s(setup),
        rows(cache),
        limited(cache.GetFill() == 0 && setup.tiling != 0),
        pieceWidth(SamplingPieceWidth(setup.x)) {
    for (int32_t dx = s.clipLeft; dx < s.clipRight; ++dx) {
      const Fixed fx = s.x.At(dx);
      nearColumns.push_back(Wrap(FixedFloor(fx), true));
      farColumns.push_back(Wrap(FixedFloor(fx) + 1, true));
      fractions.push_back(FixedFraction8(fx));
    }
  }

  int32_t Wrap(int32_t p, bool horizontal) const {
    if (!limited) return p;
    return horizontal ? WrapCoordinate(p, s.bounds.left, s.bounds.right, s.tiling, true)
                      : WrapCoordinate(p, s.bounds.top, s.bounds.bottom, s.tiling, false);
  }

  void BeginPart(const SRect& part) {
    const std::span<const int32_t> near = s.UnderPart(nearColumns, part);
    const std::span<const int32_t> far = s.UnderPart(farColumns, part);
    // Wrapped, the far neighbour may lie left of the near one: the columns cover both.
    const int32_t left =
        std::min(*std::min_element(near.begin(), near.end()), *std::min_element(far.begin(), far.end()));
    const int32_t right =
        std::max(*std::max_element(near.begin(), near.end()), *std::max_element(far.begin(), far.end())) + 1;
    rows.SetColumns(left, right);
    nearIndex.assign(near.begin(), near.end());
    farIndex.assign(far.begin(), far.end());
    for (int32_t& c : nearIndex) c -= left;
    for (int32_t& c : farIndex) c -= left;
  }

  void Row(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    const Fixed fy = s.y.At(y);
    const uint32_t ay = FixedFraction8(fy);
    const auto top = rows.GetRow(Wrap(FixedFloor(fy), false));
    // With a fraction of 0 the lower row has weight 0 and is never read.
    const auto bottom = ay != 0 ? rows.GetRow(Wrap(FixedFloor(fy) + 1, false)) : top;
    const auto first = static_cast<size_t>(part.left - s.clipLeft);
    const uint32_t fill = rows.GetFill();
    for (int32_t i = 0; i < part.GetWidth(); ++i) {
      const auto at = static_cast<size_t>(i);
      const uint32_t ax = fractions[first + at];
      SBilinearSum sum;
      sum.Add<C>(top, nearIndex[at], (256 - ax) * (256 - ay), s.stored);
      sum.Add<C>(top, farIndex[at], ax * (256 - ay), s.stored);
      sum.Add<C>(bottom, nearIndex[at], (256 - ax) * ay, s.stored);
      sum.Add<C>(bottom, farIndex[at], ax * ay, s.stored);
      sum.Finish<C>(out, i, fill);
    }
  }
};

// Sums of one destination pixel's span, carried from slice to slice.
template <typename V>
struct SSpanSums {
  V alpha = 0;
  V color[4] = {0, 0, 0, 0};
  V weight = 0;  // the pixels with alpha, or the coverage
};

// The rows [top, bottom) of the cache, all held at once.
template <typename T>
void GetBand(QVSourceRowCache<T>& rows, int32_t top, int32_t bottom,
             std::vector<typename QVSourceRowCache<T>::SRow>& band) {
  band.clear();
  for (int32_t y = top; y < bottom; ++y) band.push_back(rows.GetRow(y));
}

// The largest of hi - lo over the spans [lo, hi) of the destination pixels [first, last).
template <typename SpanOf>
int32_t WidestSpan(int32_t first, int32_t last, SpanOf&& spanOf) {
  int32_t widest = 1;
  for (int32_t d = first; d < last; ++d) {
    int32_t lo = 0;
    int32_t hi = 0;
    spanOf(d, lo, hi);
    widest = std::max(widest, hi - lo);
  }
  return widest;
}

// Area average: alpha over the whole span, colour over its pixels with alpha; pixels of
// never-written blocks count as black at the fill alpha.
template <typename T, int32_t C>
struct SAreaRows {
  const SScaleSetup& s;
  QVSourceRowCache<T>& rows;
  std::vector<int32_t> starts;
  std::vector<int32_t> ends;
  std::vector<int32_t> localStarts;
  std::vector<int32_t> localEnds;
  std::vector<typename QVSourceRowCache<T>::SRow> band;
  std::vector<SSpanSums<uint64_t>> sums;
  int32_t pieceWidth;
  int32_t sliceRows;

  SAreaRows(const SScaleSetup& setup, QVSourceRowCache<T>& cache, const SRect& clip) : s(setup), rows(cache) {
    for (int32_t dx = clip.left; dx < clip.right; ++dx) {
      int32_t lo = 0;
      int32_t hi = 0;
      ColumnSpan(dx, lo, hi);
      starts.push_back(lo);
      ends.push_back(hi);
    }
    const SBandShape shape =
        ShapeBand(WidestSpan(clip.left, clip.right,
                             [this](int32_t d, int32_t& lo, int32_t& hi) { ColumnSpan(d, lo, hi); }),
                  WidestSpan(clip.top, clip.bottom,
                             [this](int32_t d, int32_t& lo, int32_t& hi) { RowSpan(d, lo, hi); }));
    pieceWidth = shape.pieceWidth;
    sliceRows = shape.sliceRows;
    rows.SetCapacity(sliceRows);
  }

  void ColumnSpan(int32_t dx, int32_t& lo, int32_t& hi) const {
    AreaSpan(s.x.At(dx), s.x.At(dx + 1), s.sourceRect.right, dx + 1 == s.x.destinationEnd, lo, hi);
  }
  void RowSpan(int32_t dy, int32_t& lo, int32_t& hi) const {
    AreaSpan(s.y.At(dy), s.y.At(dy + 1), s.sourceRect.bottom, dy + 1 == s.y.destinationEnd, lo, hi);
  }

  void BeginPart(const SRect& part) {
    LocalizeColumns(rows, s.UnderPart(starts, part), s.UnderPart(ends, part), localStarts, localEnds);
  }

  void Row(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    int32_t top = 0;
    int32_t bottom = 0;
    RowSpan(y, top, bottom);
    const auto n = static_cast<size_t>(part.GetWidth());
    sums.assign(n, SSpanSums<uint64_t>{});
    for (int32_t slice = top; slice < bottom; slice += sliceRows) {
      GetBand(rows, slice, std::min(bottom, slice + sliceRows), band);
      AddSlice();
    }
    for (size_t i = 0; i < n; ++i) {
      uint32_t result[4] = {0, 0, 0, 0};
      const SSpanSums<uint64_t>& sum = sums[i];
      if (sum.alpha == 0) {
        out.Set(static_cast<int32_t>(i), 0, result);
        continue;
      }
      const uint64_t area =
          static_cast<uint64_t>(localEnds[i] - localStarts[i]) * static_cast<uint64_t>(bottom - top);
      for (int32_t k = 0; k < C; ++k) result[k] = static_cast<uint32_t>(sum.color[k] / sum.weight);
      out.Set(static_cast<int32_t>(i), static_cast<uint32_t>(sum.alpha / area), result);
    }
  }

  void AddSlice() {
    const uint32_t fill = rows.GetFill();
    // Without a fill a never-written pixel reads as alpha 0 and adds nothing either way.
    const bool plain =
        fill == 0 || std::all_of(band.begin(), band.end(), [](const auto& row) { return row.complete; });
    const auto stored = static_cast<size_t>(s.stored);
    for (size_t i = 0; i < sums.size(); ++i) {
      SSpanSums<uint64_t> sum = sums[i];
      for (const auto& row : band) {
        for (auto x = static_cast<size_t>(localStarts[i]); x < static_cast<size_t>(localEnds[i]); ++x) {
          if (!plain && row.allocated[x] == 0) {
            sum.alpha += fill;
            ++sum.weight;
            continue;
          }
          const uint32_t a = row.alpha[x];
          sum.alpha += a;
          if (a == 0) continue;
          for (int32_t k = 0; k < C; ++k) sum.color[k] += row.color[x * stored + k];
          ++sum.weight;
        }
      }
      sums[i] = sum;
    }
  }
};

// Exact box filter over each pixel's span with fractional coverage of its first and last
// columns and rows, colour weighted by alpha.
template <typename T, int32_t C>
struct SBoxRows {
  const SScaleSetup& s;
  QVSourceRowCache<T>& rows;
  std::vector<int32_t> starts;
  std::vector<int32_t> ends;
  // The horizontal coverage of the columns of each span, span after span.
  std::vector<double> coverage;
  std::vector<size_t> coverageStarts;
  std::vector<int32_t> localStarts;
  std::vector<int32_t> localEnds;
  std::vector<typename QVSourceRowCache<T>::SRow> band;
  std::vector<double> rowCoverage;
  std::vector<SSpanSums<double>> sums;
  int32_t pieceWidth;
  int32_t sliceRows;

  SBoxRows(const SScaleSetup& setup, QVSourceRowCache<T>& cache, const SRect& clip) : s(setup), rows(cache) {
    for (int32_t dx = clip.left; dx < clip.right; ++dx) {
      double x0 = 0.0;
      double x1 = 0.0;
      Span(s.x, dx, x0, x1);
      starts.push_back(static_cast<int32_t>(std::floor(x0)));
      ends.push_back(static_cast<int32_t>(std::ceil(x1)));
      coverageStarts.push_back(coverage.size());
      for (int32_t x = starts.back(); x < ends.back(); ++x)
        coverage.push_back(std::min(x + 1.0, x1) - std::max(static_cast<double>(x), x0));
    }
    const auto pixels = [](const SScaleAxis& axis) {
      return [&axis](int32_t d, int32_t& lo, int32_t& hi) {
        double a = 0.0;
        double b = 0.0;
        Span(axis, d, a, b);
        lo = static_cast<int32_t>(std::floor(a));
        hi = static_cast<int32_t>(std::ceil(b));
      };
    };
    const SBandShape shape = ShapeBand(WidestSpan(clip.left, clip.right, pixels(s.x)),
                                       WidestSpan(clip.top, clip.bottom, pixels(s.y)));
    pieceWidth = shape.pieceWidth;
    sliceRows = shape.sliceRows;
    rows.SetCapacity(sliceRows);
  }

  static void Span(const SScaleAxis& axis, int32_t d, double& lo, double& hi) {
    const double a = FixedToDouble(axis.At(d));
    const double b = FixedToDouble(axis.At(d + 1));
    lo = std::min(a, b);
    hi = std::max(a, b);
  }

  void BeginPart(const SRect& part) {
    LocalizeColumns(rows, s.UnderPart(starts, part), s.UnderPart(ends, part), localStarts, localEnds);
  }

  void Row(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    double y0 = 0.0;
    double y1 = 0.0;
    Span(s.y, y, y0, y1);
    const auto top = static_cast<int32_t>(std::floor(y0));
    const auto bottom = static_cast<int32_t>(std::ceil(y1));
    rowCoverage.clear();
    for (int32_t sourceY = top; sourceY < bottom; ++sourceY)
      rowCoverage.push_back(std::min(sourceY + 1.0, y1) - std::max(static_cast<double>(sourceY), y0));
    const auto n = static_cast<size_t>(part.GetWidth());
    sums.assign(n, SSpanSums<double>{});
    for (int32_t slice = top; slice < bottom; slice += sliceRows) {
      GetBand(rows, slice, std::min(bottom, slice + sliceRows), band);
      AddSlice(static_cast<size_t>(part.left - s.clipLeft), &rowCoverage[static_cast<size_t>(slice - top)]);
    }
    for (size_t i = 0; i < n; ++i) {
      uint32_t result[4] = {0, 0, 0, 0};
      const SSpanSums<double>& sum = sums[i];
      if (sum.alpha <= 0.0) {
        out.Set(static_cast<int32_t>(i), 0, result);
        continue;
      }
      for (int32_t k = 0; k < C; ++k) result[k] = static_cast<uint32_t>(sum.color[k] / sum.alpha + 0.5);
      out.Set(static_cast<int32_t>(i), static_cast<uint32_t>(sum.alpha / sum.weight + 0.5), result);
    }
  }

  // Each pixel's sums take the same products in the same order as a loop over its own
  // span, rows outside, so every bit of the results is kept.
  void AddSlice(size_t first, const double* cy) {
    const auto stored = static_cast<size_t>(s.stored);
    for (size_t i = 0; i < sums.size(); ++i) {
      const auto lo = static_cast<size_t>(localStarts[i]);
      const auto hi = static_cast<size_t>(localEnds[i]);
      const double* cx = &coverage[coverageStarts[first + i]];
      SSpanSums<double> sum = sums[i];
      for (size_t r = 0; r < band.size(); ++r) {
        const auto& row = band[r];
        for (size_t x = lo; x < hi; ++x) {
          const double w = cx[x - lo] * cy[r];
          if (w <= 0.0) continue;
          const uint32_t a = row.alpha[x];
          sum.weight += w;
          sum.alpha += w * a;
          for (int32_t k = 0; k < C; ++k) sum.color[k] += w * a * row.color[x * stored + k];
        }
      }
      sums[i] = sum;
    }
  }
};

// 2:1 mean of four source pixels: alpha by shift, colour over the pixels with alpha; the
// fourth sample of the four-channel format becomes full.
template <typename T, int32_t C>
struct SHalveRows {
  QVSourceRowCache<T>& rows;
  int32_t stored;
  bool fourChannel;
  int32_t pieceWidth = std::numeric_limits<int32_t>::max();

  void BeginPart(const SRect& part) { rows.SetColumns(2 * part.left, 2 * part.right); }

  void Row(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    const typename QVSourceRowCache<T>::SRow pair[2] = {rows.GetRow(2 * y), rows.GetRow(2 * y + 1)};
    const auto step = static_cast<size_t>(stored);
    for (int32_t i = 0; i < part.GetWidth(); ++i) {
      uint64_t alphaSum = 0;
      uint64_t colorSum[4] = {0, 0, 0, 0};
      uint32_t count = 0;
      for (int32_t n = 0; n < 4; ++n) {
        const auto& row = pair[n >> 1];
        const auto at = static_cast<size_t>(2 * i + (n & 1));
        const uint32_t a = row.alpha[at];
        alphaSum += a;
        if (a == 0) continue;
        for (int32_t k = 0; k < C; ++k) colorSum[k] += row.color[at * step + k];
        ++count;
      }
      const auto alpha = static_cast<uint32_t>(alphaSum >> 2);
      uint32_t result[4] = {0, 0, 0, 0};
      for (int32_t k = 0; k < C && alpha != 0; ++k) result[k] = static_cast<uint32_t>(colorSum[k] / count);
      if (fourChannel) result[3] = kFull<T>;
      out.Set(i, alpha, result);
    }
  }
};

#if defined(__SSE2__)
// HalveRow's rule for four destination pixels of 1-byte rows with four colour samples a
// pixel and C of them averaged, in 16-bit lanes: transparent pixels add no colour, the sums
// (at most 4 x 255) shifted left by 4 and multiplied by 2^12 / count rounded up keep the
// exact quotient in their high halves, and alpha 0 writes white.
template <int32_t C>
void HalveFourPixels(const uint8_t* upperAlpha, const uint8_t* lowerAlpha, const uint8_t* upperColor,
                     const uint8_t* lowerColor, uint8_t* alpha, uint8_t* color) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i ones = _mm_set1_epi16(1);
  const __m128i upper =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upperAlpha)), zero);
  const __m128i lower =
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lowerAlpha)), zero);
  const __m128i alphas = _mm_srli_epi32(_mm_madd_epi16(_mm_add_epi16(upper, lower), ones), 2);
  const __m128i upperClear = _mm_cmpeq_epi16(upper, zero);
  const __m128i lowerClear = _mm_cmpeq_epi16(lower, zero);
  const __m128i counts = _mm_madd_epi16(
      _mm_add_epi16(_mm_andnot_si128(upperClear, ones), _mm_andnot_si128(lowerClear, ones)), ones);
  // Two source pixels' colours side by side summed per sample, for pixels [p0 p1 p2 p3].
  const auto pairSums = [zero](__m128i pixels) {
    const __m128i low = _mm_unpacklo_epi8(pixels, zero);
    const __m128i high = _mm_unpackhi_epi8(pixels, zero);
    return _mm_unpacklo_epi64(_mm_add_epi16(low, _mm_srli_si128(low, 8)),
                              _mm_add_epi16(high, _mm_srli_si128(high, 8)));
  };
  // Source pixels 4 h .. 4 h + 3 of a row with the colour of transparent ones cleared.
  const auto visible = [](const uint8_t* colors, __m128i clear, int h) {
    const __m128i mask = h == 0 ? _mm_unpacklo_epi16(clear, clear) : _mm_unpackhi_epi16(clear, clear);
    return _mm_andnot_si128(mask, _mm_loadu_si128(reinterpret_cast<const __m128i*>(colors + 16 * h)));
  };
  const __m128i sums[2] = {_mm_add_epi16(pairSums(visible(upperColor, upperClear, 0)),
                                         pairSums(visible(lowerColor, lowerClear, 0))),
                           _mm_add_epi16(pairSums(visible(upperColor, upperClear, 1)),
                                         pairSums(visible(lowerColor, lowerClear, 1)))};
  const __m128i countPairs = _mm_packs_epi32(counts, counts);
  const __m128i countLanes = _mm_unpacklo_epi16(countPairs, countPairs);
  const auto multipliers = [](__m128i c) {
    const auto pick = [c](int16_t count, int16_t multiplier) {
      return _mm_and_si128(_mm_cmpeq_epi16(c, _mm_set1_epi16(count)), _mm_set1_epi16(multiplier));
    };
    return _mm_or_si128(_mm_or_si128(pick(1, 4096), pick(2, 2048)),
                        _mm_or_si128(pick(3, 1366), pick(4, 1024)));
  };
  const __m128i first =
      _mm_mulhi_epu16(_mm_slli_epi16(sums[0], 4), multipliers(_mm_unpacklo_epi32(countLanes, countLanes)));
  const __m128i second =
      _mm_mulhi_epu16(_mm_slli_epi16(sums[1], 4), multipliers(_mm_unpackhi_epi32(countLanes, countLanes)));
  __m128i bytes = _mm_packus_epi16(first, second);
  if constexpr (C == 3) {
    // The fourth sample is not averaged and stays.
    const __m128i kept = _mm_set1_epi32(static_cast<int32_t>(0xFF000000u));
    const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(color));
    bytes = _mm_or_si128(_mm_andnot_si128(kept, bytes), _mm_and_si128(kept, old));
  }
  bytes = _mm_or_si128(bytes, _mm_cmpeq_epi32(alphas, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(color), bytes);
  const __m128i alphaWords = _mm_packs_epi32(alphas, alphas);
  const auto alphaBytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(alphaWords, alphaWords)));
  std::memcpy(alpha, &alphaBytes, 4);
}
#endif

// The 2^k x 2^k square under each destination pixel. A square without any pixel on a
// written block clears the pixel; where every pixel is opaque the colour mean is a shift.
template <typename T, int32_t C>
struct SReduceRows {
  using SourceRow = typename QVSourceRowCache<T>::SRow;

  QVSourceRowCache<T>& rows;
  QVVOffscreenAccessor& reading;
  int32_t k;
  int32_t stored;
  int32_t pieceWidth;
  int32_t sliceRows;
  std::vector<typename QVSourceRowCache<T>::SRow> band;
  std::vector<SSpanSums<uint64_t>> sums;
  std::vector<uint8_t> present;
  // The allocation flags of rows read straight from a block: every pixel is allocated.
  std::vector<uint8_t> allocated;

  SReduceRows(QVSourceRowCache<T>& cache, QVVOffscreenAccessor& access, int32_t shift, int32_t storedColors)
      : rows(cache), reading(access), k(shift), stored(storedColors) {
    const SBandShape shape = ShapeBand(int64_t{1} << k, int64_t{1} << k);
    // Halving pieces span one source block, so that the rows of a piece are read in place
    // from the same block one after another.
    pieceWidth = k == 1 ? std::max(1, (1 << access.GetLayout().HorizontalBlockShift) / 2) : shape.pieceWidth;
    sliceRows = shape.sliceRows;
    rows.SetCapacity(sliceRows);
  }

  void BeginPart(const SRect& part) { rows.SetColumns(part.left << k, part.right << k); }

  void Row(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    if (k == 1) {
      HalveRowBySegments(y, part, out);
      return;
    }
    const auto n = static_cast<size_t>(part.GetWidth());
    sums.assign(n, SSpanSums<uint64_t>{});
    present.assign(n, 0);
    for (int32_t slice = y << k; slice < (y + 1) << k; slice += sliceRows) {
      GetBand(rows, slice, std::min((y + 1) << k, slice + sliceRows), band);
      AddSlice();
    }
    const uint64_t opaque = static_cast<uint64_t>(kFull<T>) << (2 * k);
    for (size_t i = 0; i < n; ++i) {
      const auto at = static_cast<int32_t>(i);
      const SSpanSums<uint64_t>& sum = sums[i];
      if (present[i] == 0) {
        out.Clear(at);
        continue;
      }
      uint32_t result[4] = {0, 0, 0, 0};
      if (sum.weight == 0) {
        out.Set(at, 0, result);
        continue;
      }
      for (int32_t m = 0; m < C; ++m)
        result[m] =
            static_cast<uint32_t>(sum.alpha >= opaque ? sum.color[m] >> (2 * k) : sum.color[m] / sum.weight);
      out.Set(at, static_cast<uint32_t>(sum.alpha >> (2 * k)), result);
    }
  }

  // Halves row y of the part in segments that each read one source block. A segment whose
  // two source rows lie on a block with memory, inside the image and the read access, reads
  // them in place; any other reads the gathered rows, which give the same pixels there.
  void HalveRowBySegments(int32_t y, const SRect& part, const SRowWriter<T>& out) {
    const int32_t blockSide = 1 << reading.GetLayout().HorizontalBlockShift;
    for (int32_t left = part.left; left < part.right;) {
      const int32_t right = std::min(part.right, (2 * left / blockSide + 1) * blockSide / 2);
      const int32_t offset = left - part.left;
      SRowWriter<T> segment = out;
      segment.alpha += offset * out.alphaStep;
      if (segment.color != nullptr) segment.color += offset * out.colorStep;
      SourceRow upper;
      SourceRow lower;
      if (!BlockRows(2 * left, 2 * right, 2 * y, upper, lower)) {
        const auto skip = static_cast<size_t>(2 * offset);
        const auto shifted = [&](const SourceRow& row) {
          return SourceRow{row.alpha + skip, row.color + skip * stored, row.allocated + skip, row.complete};
        };
        upper = shifted(rows.GetRow(2 * y));
        lower = shifted(rows.GetRow(2 * y + 1));
      }
      HalveRow(upper, lower, static_cast<size_t>(right - left), segment);
      left = right;
    }
  }

  // Rows y and y + 1 over columns [from, to) of one block, in place, when the block has
  // memory, both rows and the columns lie in the image and the read access, and the block
  // lays out samples as the gathered rows do.
  bool BlockRows(int32_t from, int32_t to, int32_t y, SourceRow& upper, SourceRow& lower) {
    const QVVOffscreen& image = *reading.GetOffscreen();
    const SRect& reach = reading.GetReach();
    const SBlockLayout& l = reading.GetLayout();
    if (from < std::max(0, reach.left) ||
        to > std::min(static_cast<int32_t>(image.GetWidth()), reach.right) || y < std::max(0, reach.top) ||
        y + 1 >= std::min(static_cast<int32_t>(image.GetHeight()), reach.bottom) ||
        y % l.VerticalBlockWide + 1 >= l.VerticalBlockWide)
      return false;
    if (l.OffsetAlphaPixelBytes != static_cast<int32_t>(sizeof(T)) ||
        (stored > 0 && l.OffsetImagePixelBytes != stored * static_cast<int32_t>(sizeof(T))))
      return false;
    if (!image.HasBlockMemoryAt(from, y) || reading.MoveTo(from, y) == 0 || reading.GetAlpha() == nullptr ||
        (stored > 0 && reading.GetPixel() == nullptr))
      return false;
    allocated.resize(static_cast<size_t>(to - from), 1);
    const auto* alpha = reinterpret_cast<const T*>(reading.GetAlpha());
    const auto* color = stored > 0 ? reinterpret_cast<const T*>(reading.GetPixel()) : nullptr;
    upper = SourceRow{alpha, color, allocated.data(), true};
    lower = SourceRow{
        reinterpret_cast<const T*>(reading.GetAlpha() + reading.GetAlphaRowBytes()),
        stored > 0 ? reinterpret_cast<const T*>(reading.GetPixel() + reading.GetPixelRowBytes()) : nullptr,
        allocated.data(), true};
    return true;
  }

  // The 2 x 2 squares straight from the two source rows, with the same results as the
  // general sums but without branches on the pixels: transparent pixels add masked colour,
  // and the mean over the pixels with alpha is a multiplication by a reciprocal (exact for
  // sums below 2^31; 32-bit samples divide). A count of 0 leaves every sum 0.
  void HalveRow(const SourceRow& upper, const SourceRow& lower, size_t n, const SRowWriter<T>& out) {
    const bool complete = upper.complete || lower.complete;
    const auto step = static_cast<size_t>(stored);
    size_t i = 0;
#if defined(__SSE2__)
    if constexpr (sizeof(T) == 1 && (C == 3 || C == 4)) {
      if (complete && stored == 4 && out.color != nullptr && out.alphaStep == 1 && out.colorStep == 4) {
        for (; i + 4 <= n; i += 4)
          HalveFourPixels<C>(upper.alpha + 2 * i, lower.alpha + 2 * i, upper.color + 8 * i,
                             lower.color + 8 * i, out.alpha + i, out.color + 4 * i);
      }
    }
#endif
    for (; i < n; ++i) {
      const size_t x = 2 * i;
      const auto at = static_cast<int32_t>(i);
      if (!complete &&
          (upper.allocated[x] | upper.allocated[x + 1] | lower.allocated[x] | lower.allocated[x + 1]) == 0) {
        out.Clear(at);
        continue;
      }
      uint64_t alpha = 0;
      uint64_t color[C > 0 ? C : 1] = {};
      uint32_t count = 0;
      const auto add = [&](const SourceRow& row, size_t column) {
        const uint64_t a = row.alpha[column];
        const uint64_t mask = uint64_t{0} - static_cast<uint64_t>(a != 0);
        alpha += a;
        count += static_cast<uint32_t>(a != 0);
        for (int32_t m = 0; m < C; ++m) color[m] += row.color[column * step + m] & mask;
      };
      add(upper, x);
      add(upper, x + 1);
      add(lower, x);
      add(lower, x + 1);
      uint32_t result[4] = {0, 0, 0, 0};
      for (int32_t m = 0; m < C; ++m) result[m] = static_cast<uint32_t>(MeanOf(color[m], count));
      out.Set(at, static_cast<uint32_t>(alpha >> 2), result);
    }
  }

  // sum / count for a count of 0 to 4 (0 for 0).
  static uint64_t MeanOf(uint64_t sum, uint32_t count) {
    assert(count <= 4);
    if constexpr (sizeof(T) <= 2) {
      // ceil(2^32 / count): sum * r >> 32 is the exact quotient while sum < 2^31.
      static constexpr uint64_t kReciprocals[5] = {0, uint64_t{1} << 32, uint64_t{1} << 31, 0x55555556,
                                                   uint64_t{1} << 30};
      return (sum * kReciprocals[count]) >> 32;
    } else {
      return count == 0 ? 0 : sum / count;
    }
  }

  void AddSlice() {
    // One complete row already puts a written pixel into every square.
    const bool complete = std::any_of(band.begin(), band.end(), [](const auto& row) { return row.complete; });
    const size_t side = size_t{1} << k;
    const auto step = static_cast<size_t>(stored);
    for (size_t i = 0; i < sums.size(); ++i) {
      SSpanSums<uint64_t> sum = sums[i];
      uint8_t any = complete ? 1 : present[i];
      for (const auto& row : band) {
        for (size_t x = i * side; x < (i + 1) * side; ++x) {
          if (any == 0) any = row.allocated[x];
          const uint32_t a = row.alpha[x];
          sum.alpha += a;
          if (a == 0) continue;
          for (int32_t m = 0; m < C; ++m) sum.color[m] += row.color[x * step + m];
          ++sum.weight;
        }
      }
      sums[i] = sum;
      present[i] = any;
    }
  }
};

// Draws the clip with the kernel of the (resolved) mode.
template <typename T, int32_t C>
void ScaleRows(QVVOffscreenAccessor& reading, QVVOffscreenAccessor& writing, const SScaleSetup& setup,
               const SRect& clip, int32_t mode) {
  QVSourceRowCache<T> rows(reading, setup.stored);
  switch (mode) {
    case kResampleNearest: {
      SNearestRows<T> kernel(setup, rows);
      WriteRows<T>(writing, clip, setup.stored, kernel);
      break;
    }
    case kResampleBilinear: {
      SBilinearRows<T, C> kernel(setup, rows);
      WriteRows<T>(writing, clip, setup.averaged, kernel);
      break;
    }
    case kResampleAreaAverage: {
      SAreaRows<T, C> kernel(setup, rows, clip);
      WriteRows<T>(writing, clip, setup.averaged, kernel);
      break;
    }
    default: {
      SBoxRows<T, C> kernel(setup, rows, clip);
      WriteRows<T>(writing, clip, setup.averaged, kernel);
      break;
    }
  }
}

int32_t ScaleOffscreenCore(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                           const QVVOffscreen::Pointer& source, const SRect& sourceRect, SRect clip,
                           int32_t mode, int32_t tiling, bool flipHorizontal, bool flipVertical) {
  if (!destination || !source || !SameFormat(*destination, *source)) return 0;
  if (destinationRect.IsEmpty() || sourceRect.IsEmpty()) return 0;
  const double sx =
      static_cast<double>(sourceRect.GetWidth()) / destinationRect.GetWidth() * (flipHorizontal ? -1 : 1);
  const double sy =
      static_cast<double>(sourceRect.GetHeight()) / destinationRect.GetHeight() * (flipVertical ? -1 : 1);
  if (tiling == 0) {
    if (clip.Intersect(destinationRect) == 0) return 1;
    const bool flipped = flipHorizontal || flipVertical;
    if (!flipped && sourceRect.GetWidth() == destinationRect.GetWidth() &&
        sourceRect.GetHeight() == destinationRect.GetHeight()) {
      return CopyOffscreenRect(destination.get(), clip.left, clip.top, clip.GetWidth(), clip.GetHeight(),
                               source.get(), clip.left - destinationRect.left + sourceRect.left,
                               clip.top - destinationRect.top + sourceRect.top, 1);
    }
    const SRect halfRect{0, 0, sourceRect.GetWidth() / 2, sourceRect.GetHeight() / 2};
    if (!flipped && mode != kResampleNearest && sourceRect == source->GetBounds() &&
        destinationRect == halfRect && clip == halfRect) {
      return HalveOffscreen(destination, source);
    }
  }
  mode = ResolveMode(mode, tiling, sx, sy);
  QVVOffscreenAccessor reading(source.get());
  QVVOffscreenAccessor writing(destination.get());
  // Tiling wraps samples into the whole source, so the whole source is read.
  const int32_t opened = tiling != 0 ? reading.BeginAll(0) : reading.BeginRect(0, sourceRect);
  if (opened == 0) return 0;
  if (clip.Intersect(destination->GetBounds()) == 0) return 1;
  if (writing.BeginRect(1, clip) == 0) return 0;
  const SScaleSetup setup{MakeAxis(destinationRect.left, destinationRect.right, sourceRect.left,
                                   sourceRect.right, sx, flipHorizontal, mode),
                          MakeAxis(destinationRect.top, destinationRect.bottom, sourceRect.top,
                                   sourceRect.bottom, sy, flipVertical, mode),
                          sourceRect,
                          source->GetBounds(),
                          tiling,
                          clip.left,
                          clip.right,
                          StoredColorCount(source->GetPixelFormat()),
                          AveragedColorCount(source->GetPixelFormat())};
  WithSamples(reading.GetChannelBytes(), setup.averaged, [&](auto sample, auto colors) {
    ScaleRows<decltype(sample), decltype(colors)::value>(reading, writing, setup, clip, mode);
  });
  return 1;
}

SRect MappedBounds(const SRect& rect, const SAffineMatrix& m) {
  const SRectD area{SPointD{static_cast<double>(rect.left), static_cast<double>(rect.top)},
                    SPointD{static_cast<double>(rect.right), static_cast<double>(rect.bottom)}};
  return SAffineMatrix::TransformBounds(area, m).GetEnclosingRect();
}

SPixel TransformPixel(SSourceReader& reader, Fixed fx, Fixed fy, const SRect& sourceRect, bool bilinear,
                      int32_t tiling) {
  if (bilinear) return SampleBilinear(reader, fx, fy, reader.fill == 0 ? &sourceRect : nullptr, tiling);
  const int32_t x = WrapCoordinate(FixedFloor(fx), sourceRect.left, sourceRect.right, tiling, true);
  const int32_t y = WrapCoordinate(FixedFloor(fy), sourceRect.top, sourceRect.bottom, tiling, false);
  if (!Contains(sourceRect, x, y)) return reader.Unallocated();
  return reader.Read(x, y);
}

int32_t TransformOffscreenCore(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source,
                               const SRect& sourceRect, const SAffineMatrix& matrix, const SRect& clip,
                               bool bilinear, int32_t tiling) {
  if (!destination || !source || !SameFormat(*destination, *source) || sourceRect.IsEmpty()) return 0;
  SRect area = clip;
  if (tiling == 0) {
    area = MappedBounds(sourceRect, matrix);
    if (area.Intersect(clip) == 0) return 1;
  }
  SAffineMatrix inverse;
  if (matrix.Invert(inverse) == 0) return 0;
  QVVOffscreenAccessor reading(source.get());
  QVVOffscreenAccessor writing(destination.get());
  if (reading.BeginRect(0, sourceRect) == 0) return 0;
  if (area.Intersect(destination->GetBounds()) == 0) return 1;
  if (writing.BeginRect(1, area) == 0) return 0;
  SSourceReader reader(reading, *source);
  const double o = bilinear ? 0.0 : 0.5;
  const Fixed columnX = ToFixed(inverse.a);
  const Fixed columnY = ToFixed(inverse.c);
  const Fixed rowX = ToFixed(inverse.b);
  const Fixed rowY = ToFixed(inverse.d);
  const int32_t colors =
      bilinear ? AveragedColorCount(source->GetPixelFormat()) : StoredColorCount(source->GetPixelFormat());
  // Positions are stepped from the area's corner, so every block part meets the same grid.
  const Fixed startX = ToFixed(inverse.a * (area.left + o) + inverse.b * (area.top + o) + inverse.tx);
  const Fixed startY = ToFixed(inverse.c * (area.left + o) + inverse.d * (area.top + o) + inverse.ty);
  ForEachDestinationPixel(writing, area, [&](int32_t x, int32_t y, const SDestinationPixel& out) {
    const Fixed i = x - area.left;
    const Fixed j = y - area.top;
    const Fixed fx = startX + i * columnX + j * rowX;
    const Fixed fy = startY + i * columnY + j * rowY;
    out.Store(TransformPixel(reader, fx, fy, sourceRect, bilinear, tiling), colors);
  });
  return 1;
}

bool AnyBlockMemory(const QVVOffscreen& image, const SRect& rect) {
  QVVBlockGetter blocks(&image, rect);
  SRect block;
  while (blocks.Next(block) != 0) {
    if (image.HasBlockMemoryAt(block.left, block.top)) return true;
  }
  return false;
}

// k for a scale of 2^-k (k >= 1), or 0 when the scale is no such power.
int32_t PowerOfTwoShift(double scale) {
  double candidate = 0.5;
  for (int32_t k = 1; k <= 30; ++k, candidate /= 2.0) {
    if (std::fabs(scale - candidate) <= 1e-8) return k;
  }
  return 0;
}

}  // namespace

int32_t ScaleOffscreen(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                       const QVVOffscreen::Pointer& source, const SRect& sourceRect, int32_t mode) {
  return ScaleOffscreenCore(destination, destinationRect, source, sourceRect, destinationRect, mode, 0, false,
                            false);
}

int32_t ScaleOffscreenWithin(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                             const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SRect& clip,
                             int32_t mode, bool flipHorizontal, bool flipVertical) {
  return ScaleOffscreenCore(destination, destinationRect, source, sourceRect, clip, mode, 0, flipHorizontal,
                            flipVertical);
}

int32_t ScaleOffscreenTiled(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                            const QVVOffscreen::Pointer& source, const SRect& sourceRect, const SRect& clip,
                            int32_t mode, bool flipHorizontal, bool flipVertical, int32_t tiling) {
  return ScaleOffscreenCore(destination, destinationRect, source, sourceRect, clip, mode, tiling,
                            flipHorizontal, flipVertical);
}

int32_t ScaleOffscreenIsolated(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                               const QVVOffscreen::Pointer& source, const SRect& sourceRect, int32_t mode) {
  if (!destination || !source) return 0;
  if (sourceRect == source->GetBounds()) {
    return ScaleOffscreen(destination, destinationRect, source, sourceRect, mode);
  }
  if (!SameFormat(*destination, *source) || destinationRect.IsEmpty() || sourceRect.IsEmpty()) return 0;
  const QVVOffscreen::Pointer isolated = QVVOffscreen::CreateShared();
  try {
    isolated->CopyLayoutAndSize(*source);
  } catch (const QVException&) {
    return 0;
  }
  if (CopyOffscreenRect(isolated.get(), sourceRect.left, sourceRect.top, sourceRect.GetWidth(),
                        sourceRect.GetHeight(), source.get(), sourceRect.left, sourceRect.top, 0) == 0) {
    return 0;
  }
  return ScaleOffscreen(destination, destinationRect, isolated, sourceRect, mode);
}

int32_t TransformOffscreen(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source,
                           const SRect& sourceRect, const SAffineMatrix& matrix, bool bilinear) {
  if (!destination) return 0;
  return TransformOffscreenCore(destination, source, sourceRect, matrix, destination->GetBounds(), bilinear,
                                0);
}

int32_t TransformOffscreenWithin(const QVVOffscreen::Pointer& destination,
                                 const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                                 const SAffineMatrix& matrix, const SRect& clip, bool bilinear) {
  return TransformOffscreenCore(destination, source, sourceRect, matrix, clip, bilinear, 0);
}

int32_t TransformOffscreenTiled(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source,
                                const SRect& sourceRect, const SAffineMatrix& matrix, const SRect& clip,
                                bool bilinear, int32_t tiling) {
  return TransformOffscreenCore(destination, source, sourceRect, matrix, clip, bilinear, tiling);
}

int32_t HalveOffscreen(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source) {
  if (!destination || !source || !SameFormat(*destination, *source)) return 0;
  QVVOffscreenAccessor reading(source.get());
  QVVOffscreenAccessor writing(destination.get());
  const SRect half{0, 0, static_cast<int32_t>(source->GetWidth() / 2),
                   static_cast<int32_t>(source->GetHeight() / 2)};
  if (reading.BeginAll(0) == 0 || writing.BeginRect(1, half) == 0) return 0;
  const int32_t stored = StoredColorCount(source->GetPixelFormat());
  const int32_t colors = AveragedColorCount(source->GetPixelFormat());
  const bool fourChannel = source->GetPixelFormat() == QVVOffscreen::kFourChannel;
  const bool everyBlock = source->DoesInitialize() != 0;
  WithSamples(reading.GetChannelBytes(), colors, [&](auto sample, auto averaged) {
    using T = decltype(sample);
    QVSourceRowCache<T> rows(reading, stored);
    SHalveRows<T, decltype(averaged)::value> kernel{rows, stored, fourChannel};
    QVVBlockGetter sourceBlocks(source.get(), source->GetBounds());
    SRect block;
    while (sourceBlocks.Next(block) != 0) {
      if (!everyBlock && !source->HasBlockMemoryAt(block.left, block.top)) continue;
      SRect area{block.left / 2, block.top / 2, block.right / 2, block.bottom / 2};
      if (area.Intersect(half) == 0) continue;
      WriteRows<T>(writing, area, fourChannel ? 4 : colors, kernel);
    }
  });
  return 1;
}

int32_t ReduceOffscreenByPowerOfTwo(const QVVOffscreen::Pointer& destination, const SRect& destinationRect,
                                    const QVVOffscreen::Pointer& source, double scale) {
  if (!destination || !source || !SameFormat(*destination, *source)) return 0;
  const int32_t k = PowerOfTwoShift(scale);
  if (k == 0) return 0;
  SRect area = destinationRect;
  if (area.Intersect(destination->GetBounds()) == 0) return 1;
  QVVOffscreenAccessor reading(source.get());
  QVVOffscreenAccessor writing(destination.get());
  const SRect sourceArea{area.left << k, area.top << k, area.right << k, area.bottom << k};
  if (reading.BeginRect(0, sourceArea) == 0 || writing.BeginRect(1, area) == 0) return 0;
  const int32_t stored = StoredColorCount(source->GetPixelFormat());
  const int32_t colors = AveragedColorCount(source->GetPixelFormat());
  WithSamples(reading.GetChannelBytes(), colors, [&](auto sample, auto averaged) {
    using T = decltype(sample);
    QVSourceRowCache<T> rows(reading, stored);
    SReduceRows<T, decltype(averaged)::value> kernel(rows, reading, k, stored);
    QVVBlockGetter parts(destination.get(), area);
    SRect part;
    while (parts.Next(part) != 0) {
      const SRect under{part.left << k, part.top << k, part.right << k, part.bottom << k};
      // Where no source block exists the destination is cleared, and a destination block
      // that was never written stays so.
      if (!AnyBlockMemory(*source, under) && !destination->HasBlockMemoryAt(part.left, part.top)) continue;
      WriteRows<T>(writing, part, colors, kernel);
    }
  });
  return 1;
}

}  // namespace Quivane
