#include "raster/OffscreenResample.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "appcore/SRectD.h"
#include "foundation/QVException.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenSample.h"
#include "raster/QVMipmapLevels.h"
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

SPixel SampleNearest(SSourceReader& reader, Fixed x, Fixed y) {
  return reader.Read(FixedFloor(x), FixedFloor(y));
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

SPixel SampleArea(SSourceReader& reader, const SRect& xs, const SRect& ys, int32_t colors) {
  uint64_t alphaSum = 0;
  uint64_t colorSum[4] = {0, 0, 0, 0};
  uint64_t count = 0;
  for (int32_t y = ys.top; y < ys.bottom; ++y) {
    for (int32_t x = xs.left; x < xs.right; ++x) {
      const SPixel pixel = reader.Read(x, y);
      if (!pixel.allocated) {
        // Never-written pixels count as black at the fill alpha.
        alphaSum += reader.fill;
        if (reader.fill != 0) ++count;
        continue;
      }
      alphaSum += pixel.alpha;
      if (pixel.alpha == 0) continue;
      for (int32_t k = 0; k < colors; ++k) colorSum[k] += pixel.color[k];
      ++count;
    }
  }
  SPixel result;
  if (alphaSum == 0) return result;
  const uint64_t area = static_cast<uint64_t>(xs.right - xs.left) * static_cast<uint64_t>(ys.bottom - ys.top);
  result.alpha = static_cast<uint32_t>(alphaSum / area);
  for (int32_t k = 0; k < colors; ++k) result.color[k] = static_cast<uint32_t>(colorSum[k] / count);
  return result;
}

// Exact box filter over the span [x0, x1) x [y0, y1) with fractional edge coverage.
SPixel SampleBox(SSourceReader& reader, double x0, double x1, double y0, double y1, int32_t colors) {
  double weightSum = 0.0;
  double alphaSum = 0.0;
  double colorSum[4] = {0.0, 0.0, 0.0, 0.0};
  const int32_t left = static_cast<int32_t>(std::floor(x0));
  const int32_t right = static_cast<int32_t>(std::ceil(x1));
  const int32_t top = static_cast<int32_t>(std::floor(y0));
  const int32_t bottom = static_cast<int32_t>(std::ceil(y1));
  for (int32_t y = top; y < bottom; ++y) {
    const double cy = std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0);
    for (int32_t x = left; x < right; ++x) {
      const double w = (std::min(x + 1.0, x1) - std::max(static_cast<double>(x), x0)) * cy;
      if (w <= 0.0) continue;
      const SPixel pixel = reader.Read(x, y);
      weightSum += w;
      alphaSum += w * pixel.alpha;
      for (int32_t k = 0; k < colors; ++k) colorSum[k] += w * pixel.alpha * pixel.color[k];
    }
  }
  SPixel result;
  if (alphaSum <= 0.0) return result;
  result.alpha = static_cast<uint32_t>(alphaSum / weightSum + 0.5);
  for (int32_t k = 0; k < colors; ++k) result.color[k] = static_cast<uint32_t>(colorSum[k] / alphaSum + 0.5);
  return result;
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

struct SScaleJob {
  SSourceReader& reader;
  SScaleAxis x;
  SScaleAxis y;
  SRect sourceRect;
  SRect sourceBounds;
  int32_t mode;
  int32_t tiling;
  int32_t averaged;
  int32_t stored;
};

// The value of one destination pixel; none for a nearest row that tiling leaves outside.
std::optional<SPixel> ScalePixel(SScaleJob& job, int32_t dx, int32_t dy) {
  const Fixed fx = job.x.At(dx);
  const Fixed fy = job.y.At(dy);
  switch (job.mode) {
    case kResampleNearest: {
      if (job.tiling == 0) return SampleNearest(job.reader, fx, fy);
      const SRect& b = job.sourceBounds;
      const int32_t sy = WrapCoordinate(FixedFloor(fy), b.top, b.bottom, job.tiling, false);
      if (sy < b.top || sy >= b.bottom) return std::nullopt;
      return job.reader.Read(WrapCoordinate(FixedFloor(fx), b.left, b.right, job.tiling, true), sy);
    }
    case kResampleBilinear: {
      const bool limited = job.reader.fill == 0 && job.tiling != 0;
      return SampleBilinear(job.reader, fx, fy, limited ? &job.sourceBounds : nullptr, job.tiling);
    }
    case kResampleAreaAverage: {
      SRect xs;
      SRect ys;
      AreaSpan(fx, job.x.At(dx + 1), job.sourceRect.right, dx + 1 == job.x.destinationEnd, xs.left, xs.right);
      AreaSpan(fy, job.y.At(dy + 1), job.sourceRect.bottom, dy + 1 == job.y.destinationEnd, ys.top,
               ys.bottom);
      return SampleArea(job.reader, xs, ys, job.averaged);
    }
    default: {
      const double x0 = FixedToDouble(fx);
      const double x1 = FixedToDouble(job.x.At(dx + 1));
      const double y0 = FixedToDouble(fy);
      const double y1 = FixedToDouble(job.y.At(dy + 1));
      return SampleBox(job.reader, std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1),
                       job.averaged);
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
  SSourceReader reader(reading, *source);
  SScaleJob job{reader,
                MakeAxis(destinationRect.left, destinationRect.right, sourceRect.left, sourceRect.right, sx,
                         flipHorizontal, mode),
                MakeAxis(destinationRect.top, destinationRect.bottom, sourceRect.top, sourceRect.bottom, sy,
                         flipVertical, mode),
                sourceRect,
                source->GetBounds(),
                mode,
                tiling,
                AveragedColorCount(source->GetPixelFormat()),
                StoredColorCount(source->GetPixelFormat())};
  const int32_t written = mode == kResampleNearest ? job.stored : job.averaged;
  ForEachDestinationPixel(writing, clip, [&](int32_t x, int32_t y, const SDestinationPixel& out) {
    const std::optional<SPixel> pixel = ScalePixel(job, x, y);
    if (pixel) out.Store(*pixel, written);
  });
  return 1;
}

// The inverse of (a, b, c, d, e, f); false when the determinant is within 1e-8 of 0.
bool InvertMatrix(const SResampleMatrix& m, SResampleMatrix& out) {
  const double det = m[0] * m[4] - m[1] * m[3];
  if (std::fabs(det) <= 1e-8) return false;
  out = {m[4] / det,  -m[1] / det, (m[1] * m[5] - m[2] * m[4]) / det,
         -m[3] / det, m[0] / det,  (m[2] * m[3] - m[0] * m[5]) / det};
  return true;
}

SRect MappedBounds(const SRect& rect, const SResampleMatrix& m) {
  const double xs[2] = {static_cast<double>(rect.left), static_cast<double>(rect.right)};
  const double ys[2] = {static_cast<double>(rect.top), static_cast<double>(rect.bottom)};
  SRectD bounds;
  for (int32_t n = 0; n < 4; ++n) {
    const double x = xs[n & 1];
    const double y = ys[n >> 1];
    const SPointD p{m[0] * x + m[1] * y + m[2], m[3] * x + m[4] * y + m[5]};
    if (n == 0) {
      bounds.leftTop = p;
      bounds.rightBottom = p;
      continue;
    }
    bounds.leftTop.x = std::min(bounds.leftTop.x, p.x);
    bounds.leftTop.y = std::min(bounds.leftTop.y, p.y);
    bounds.rightBottom.x = std::max(bounds.rightBottom.x, p.x);
    bounds.rightBottom.y = std::max(bounds.rightBottom.y, p.y);
  }
  return bounds.GetEnclosingRect();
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
                               const SRect& sourceRect, const SResampleMatrix& matrix, const SRect& clip,
                               bool bilinear, int32_t tiling) {
  if (!destination || !source || !SameFormat(*destination, *source) || sourceRect.IsEmpty()) return 0;
  SRect area = clip;
  if (tiling == 0) {
    area = MappedBounds(sourceRect, matrix);
    if (area.Intersect(clip) == 0) return 1;
  }
  SResampleMatrix inverse;
  if (!InvertMatrix(matrix, inverse)) return 0;
  QVVOffscreenAccessor reading(source.get());
  QVVOffscreenAccessor writing(destination.get());
  if (reading.BeginRect(0, sourceRect) == 0) return 0;
  if (area.Intersect(destination->GetBounds()) == 0) return 1;
  if (writing.BeginRect(1, area) == 0) return 0;
  SSourceReader reader(reading, *source);
  const double o = bilinear ? 0.0 : 0.5;
  const Fixed columnX = ToFixed(inverse[0]);
  const Fixed columnY = ToFixed(inverse[3]);
  const Fixed rowX = ToFixed(inverse[1]);
  const Fixed rowY = ToFixed(inverse[4]);
  const int32_t colors =
      bilinear ? AveragedColorCount(source->GetPixelFormat()) : StoredColorCount(source->GetPixelFormat());
  // Positions are stepped from the area's corner, so every block part meets the same grid.
  const Fixed startX = ToFixed(inverse[0] * (area.left + o) + inverse[1] * (area.top + o) + inverse[2]);
  const Fixed startY = ToFixed(inverse[3] * (area.left + o) + inverse[4] * (area.top + o) + inverse[5]);
  ForEachDestinationPixel(writing, area, [&](int32_t x, int32_t y, const SDestinationPixel& out) {
    const Fixed i = x - area.left;
    const Fixed j = y - area.top;
    const Fixed fx = startX + i * columnX + j * rowX;
    const Fixed fy = startY + i * columnY + j * rowY;
    out.Store(TransformPixel(reader, fx, fy, sourceRect, bilinear, tiling), colors);
  });
  return 1;
}

// 2:1 mean of four source pixels: alpha by shift, colour over the pixels with alpha.
SPixel HalvePixel(SSourceReader& reader, int32_t x, int32_t y, int32_t colors) {
  uint64_t alphaSum = 0;
  uint64_t colorSum[4] = {0, 0, 0, 0};
  uint32_t count = 0;
  for (int32_t n = 0; n < 4; ++n) {
    const SPixel pixel = reader.Read(2 * x + (n & 1), 2 * y + (n >> 1));
    alphaSum += pixel.alpha;
    if (pixel.alpha == 0) continue;
    for (int32_t k = 0; k < colors; ++k) colorSum[k] += pixel.color[k];
    ++count;
  }
  SPixel result;
  result.alpha = static_cast<uint32_t>(alphaSum >> 2);
  if (result.alpha == 0) return result;
  for (int32_t k = 0; k < colors; ++k) result.color[k] = static_cast<uint32_t>(colorSum[k] / count);
  return result;
}

// The 2^k x 2^k square under destination pixel (x, y); `present` tells whether any of
// its source blocks exists.
SPixel ReducePixel(SSourceReader& reader, int32_t x, int32_t y, int32_t k, int32_t colors, bool& present) {
  const int32_t side = 1 << k;
  uint64_t alphaSum = 0;
  uint64_t colorSum[4] = {0, 0, 0, 0};
  uint64_t count = 0;
  present = false;
  for (int32_t sy = y * side; sy < (y + 1) * side; ++sy) {
    for (int32_t sx = x * side; sx < (x + 1) * side; ++sx) {
      const SPixel pixel = reader.Read(sx, sy);
      present = present || pixel.allocated;
      alphaSum += pixel.alpha;
      if (pixel.alpha == 0) continue;
      for (int32_t c = 0; c < colors; ++c) colorSum[c] += pixel.color[c];
      ++count;
    }
  }
  SPixel result;
  if (count == 0) return result;
  result.alpha = static_cast<uint32_t>(alphaSum >> (2 * k));
  // Where every pixel is opaque the mean is a shift.
  const bool opaque = alphaSum >= (static_cast<uint64_t>(SampleMaximum(reader.bytes)) << (2 * k));
  for (int32_t c = 0; c < colors; ++c) {
    result.color[c] = static_cast<uint32_t>(opaque ? colorSum[c] >> (2 * k) : colorSum[c] / count);
  }
  return result;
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
                           const SRect& sourceRect, const SResampleMatrix& matrix, bool bilinear) {
  if (!destination) return 0;
  return TransformOffscreenCore(destination, source, sourceRect, matrix, destination->GetBounds(), bilinear,
                                0);
}

int32_t TransformOffscreenWithin(const QVVOffscreen::Pointer& destination,
                                 const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                                 const SResampleMatrix& matrix, const SRect& clip, bool bilinear) {
  return TransformOffscreenCore(destination, source, sourceRect, matrix, clip, bilinear, 0);
}

int32_t TransformOffscreenTiled(const QVVOffscreen::Pointer& destination, const QVVOffscreen::Pointer& source,
                                const SRect& sourceRect, const SResampleMatrix& matrix, const SRect& clip,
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
  SSourceReader reader(reading, *source);
  const int32_t colors = AveragedColorCount(source->GetPixelFormat());
  const bool fourChannel = source->GetPixelFormat() == QVVOffscreen::kFourChannel;
  const bool everyBlock = source->DoesInitialize() != 0;
  QVVBlockGetter sourceBlocks(source.get(), source->GetBounds());
  SRect block;
  while (sourceBlocks.Next(block) != 0) {
    if (!everyBlock && !source->HasBlockMemoryAt(block.left, block.top)) continue;
    SRect area{block.left / 2, block.top / 2, block.right / 2, block.bottom / 2};
    if (area.Intersect(half) == 0) continue;
    ForEachDestinationPixel(writing, area, [&](int32_t x, int32_t y, const SDestinationPixel& out) {
      SPixel pixel = HalvePixel(reader, x, y, colors);
      if (fourChannel) pixel.color[3] = SampleMaximum(reader.bytes);
      out.Store(pixel, fourChannel ? 4 : colors);
    });
  }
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
  SSourceReader reader(reading, *source);
  const int32_t colors = AveragedColorCount(source->GetPixelFormat());
  QVVBlockGetter parts(destination.get(), area);
  SRect part;
  while (parts.Next(part) != 0) {
    const SRect under{part.left << k, part.top << k, part.right << k, part.bottom << k};
    // Where no source block exists the destination is cleared, and a destination block
    // that was never written stays so.
    if (!AnyBlockMemory(*source, under) && !destination->HasBlockMemoryAt(part.left, part.top)) continue;
    ForEachDestinationPixel(writing, part, [&](int32_t x, int32_t y, const SDestinationPixel& out) {
      bool present = false;
      const SPixel pixel = ReducePixel(reader, x, y, k, colors, present);
      if (present) {
        out.Store(pixel, colors);
        return;
      }
      StoreSample(out.alpha, 0, out.bytes);
      for (int32_t c = 0; c < out.storedColors && out.color != nullptr; ++c) {
        StoreSample(out.color + c * out.bytes, 0, out.bytes);
      }
    });
  }
  return 1;
}

int32_t FitOffscreenFromMipmap(const QVVOffscreen::Pointer& destination, const QVMipmapLevels& mipmap,
                               int32_t maximumWidth, int32_t maximumHeight) {
  const QVVOffscreen::Pointer base = mipmap.GetBaseOffscreen();
  if (!destination || !base || base->GetWidth() == 0 || base->GetHeight() == 0) return 0;
  const double w = base->GetWidth();
  const double h = base->GetHeight();
  const double g =
      std::min({static_cast<double>(maximumWidth) / w, static_cast<double>(maximumHeight) / h, 1.0});
  const int32_t width = static_cast<int32_t>(w * g + 0.50000001);
  const int32_t height = static_cast<int32_t>(h * g + 0.50000001);
  if (width <= 0 || height <= 0) return 0;
  const QVVOffscreen::Pointer level = mipmap.GetLevelForScale(g);
  if (!level) return 0;
  try {
    if (destination->GetWidth() != static_cast<uint32_t>(width) ||
        destination->GetHeight() != static_cast<uint32_t>(height)) {
      destination->Create(width, height, destination->GetChannelBytes(), destination->GetPixelFormat());
    }
    const SRect target{0, 0, width, height};
    if (SameFormat(*destination, *base))
      return ScaleOffscreen(destination, target, level, level->GetBounds(), 0);
    const QVVOffscreen::Pointer scaled = QVVOffscreen::CreateShared();
    scaled->CopyLayoutFrom(width, height, *base);
    if (ScaleOffscreen(scaled, target, level, level->GetBounds(), 0) == 0) return 0;
    return CopyOffscreenRect(destination.get(), 0, 0, width, height, scaled.get(), 0, 0, 1);
  } catch (const QVException&) {
    return 0;
  }
}

}  // namespace Quivane
