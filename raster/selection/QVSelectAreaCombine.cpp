// The per-pixel combining of the selection mask with another mask, and the colour-range
// selection: members of QVSelectArea kept apart from its whole-mask operations.
#include <algorithm>
#include <cmath>

#include "raster/OffscreenSample.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {

namespace {

// Typed access to one sample of width `Bytes`.
template <int32_t Bytes>
struct Sample {
  static uint64_t Load(const uint8_t* at) { return LoadSample(at, Bytes); }
  static void Store(uint8_t* at, uint64_t value) { StoreSample(at, static_cast<uint32_t>(value), Bytes); }
};

// The new mask value for mask value v and source value s at maximum m; products are taken
// in 64 bits so that 4-byte values cannot overflow.
template <int Rule>
inline uint64_t Combine(uint64_t v, uint64_t s, uint64_t m) {
  switch (Rule) {
    case 0:  // add
      return s != 0 ? std::min(v + s, m) : v;
    case 1:  // subtract
      return v != 0 && s != 0 ? (v >= s ? v - s : 0) : v;
    case 2:  // unite
      return s != 0 ? std::min(v + (m - v) * s / m, m) : v;
    case 3:  // exclude
      return v != 0 && s != 0 ? (m - s) * v / m : v;
    default:  // intersect and multiply
      return v != 0 ? v * s / m : v;
  }
}

// One rectangle of pixels: the mask at `mask`, the source at `source` (or the constant
// `fill` when `source` is null).
struct SPixelRun {
  uint8_t* mask;
  int32_t maskStep;
  int32_t maskRowBytes;
  const uint8_t* source;
  int32_t sourceStep;
  int32_t sourceRowBytes;
  uint64_t fill;
  int32_t width;
  int32_t height;
};

// One row of `width` pixels; `Step` 0 takes the steps of the run, any other value is the
// steps of both planes, fixed so that the compiler can vectorise the common packed rows.
template <int Rule, int32_t Bytes, int32_t Step>
void CombineRow(const SPixelRun& run, uint8_t* v, const uint8_t* s) {
  const uint64_t m = SampleMaximum(Bytes);
  const int32_t maskStep = Step != 0 ? Step : run.maskStep;
  if (s == nullptr) {
    for (int32_t i = 0; i < run.width; ++i, v += maskStep)
      Sample<Bytes>::Store(v, Combine<Rule>(Sample<Bytes>::Load(v), run.fill, m));
    return;
  }
  const int32_t sourceStep = Step != 0 ? Step : run.sourceStep;
  for (int32_t i = 0; i < run.width; ++i, v += maskStep, s += sourceStep)
    Sample<Bytes>::Store(v, Combine<Rule>(Sample<Bytes>::Load(v), Sample<Bytes>::Load(s), m));
}

template <int Rule, int32_t Bytes>
void CombineRun(const SPixelRun& run) {
  const bool packed = run.maskStep == Bytes && (run.source == nullptr || run.sourceStep == Bytes);
  for (int32_t row = 0; row < run.height; ++row) {
    uint8_t* v = run.mask + static_cast<size_t>(row) * run.maskRowBytes;
    const uint8_t* s =
        run.source != nullptr ? run.source + static_cast<size_t>(row) * run.sourceRowBytes : nullptr;
    if (packed)
      CombineRow<Rule, Bytes, Bytes>(run, v, s);
    else
      CombineRow<Rule, Bytes, 0>(run, v, s);
  }
}

template <int Rule>
void CombineRunAt(const SPixelRun& run, int32_t bytes) {
  if (bytes == 1) {
    CombineRun<Rule, 1>(run);
  } else if (bytes == 2) {
    CombineRun<Rule, 2>(run);
  } else {
    CombineRun<Rule, 4>(run);
  }
}

void CombineRunBy(int rule, const SPixelRun& run, int32_t bytes) {
  switch (rule) {
    case 0:
      CombineRunAt<0>(run, bytes);
      break;
    case 1:
      CombineRunAt<1>(run, bytes);
      break;
    case 2:
      CombineRunAt<2>(run, bytes);
      break;
    case 3:
      CombineRunAt<3>(run, bytes);
      break;
    default:
      CombineRunAt<4>(run, bytes);
      break;
  }
}

SRect Moved(SRect rect, const SPoint& by) {
  rect.Offset(by.x, by.y);
  return rect;
}

// The part of the run at the accessors' current pixels.
SPixelRun MakeRun(QVVOffscreenAccessor& mask, const QVVOffscreenAccessor* source, uint64_t fill,
                  const SRect& area) {
  return SPixelRun{mask.GetAlpha(),
                   mask.GetAlphaStep(),
                   mask.GetAlphaRowBytes(),
                   source != nullptr ? source->GetAlpha() : nullptr,
                   source != nullptr ? source->GetAlphaStep() : 0,
                   source != nullptr ? source->GetAlphaRowBytes() : 0,
                   fill,
                   area.GetWidth(),
                   area.GetHeight()};
}

bool HasFill(const QVVOffscreen& image) { return image.DoesInitialize() != 0; }

}  // namespace

void QVSelectArea::CombineOverRect(CombineRule rule, const QVVOffscreen::Pointer& source,
                                   const SRect& sourceRect, const SPoint& offset) {
  QVVOffscreen* mask = GetMask();
  // The rules read source values at the mask's width: a narrower source would be read
  // past its blocks, so another width changes nothing.
  if (!source || source->GetChannelBytes() != mask->GetChannelBytes()) return;
  const SPoint origin = GetOrigin();
  const SPoint d{offset.x - origin.x, offset.y - origin.y};
  const bool addOrUnite = rule == CombineRule::kAdd || rule == CombineRule::kUnite;
  const bool usesFill = rule == CombineRule::kUnite || rule == CombineRule::kExclude;
  const int ruleIndex = static_cast<int>(rule);
  const int32_t bytes = mask->GetChannelBytes();
  {
    QVVOffscreenAccessor read(source.get());
    if (read.BeginRect(0, sourceRect) == 0) return;
    QVVOffscreenAccessor write(mask);
    if (write.BeginRect(1, Moved(sourceRect, d)) == 0) return;
    QVVBlockGetter sourceParts(read);
    SRect part;
    while (sourceParts.Next(part) != 0) {
      const bool hasMemory = source->HasBlockMemoryAt(part.left, part.top);
      if (!hasMemory && (!usesFill || !HasFill(*source) || source->GetFillAlpha() == 0)) continue;
      QVVBlockGetter maskParts(mask, Moved(part, d));
      SRect target;
      while (maskParts.Next(target) != 0) {
        if (!addOrUnite && !mask->HasBlockMemoryAt(target.left, target.top)) continue;
        if (write.MoveTo(target.left, target.top) == 0) continue;
        if (hasMemory && read.MoveTo(target.left - d.x, target.top - d.y) == 0) continue;
        CombineRunBy(ruleIndex, MakeRun(write, hasMemory ? &read : nullptr, source->GetFillAlpha(), target),
                     bytes);
      }
    }
  }
  SRect limit = Moved(sourceRect, d);
  const SRect old = GetBounds();
  if (!old.IsEmpty()) limit.Union(old);
  if (rule == CombineRule::kSubtract || rule == CombineRule::kExclude) limit = old;
  UpdateBounds(&limit);
}

void QVSelectArea::CombineOverBounds(CombineRule rule, const QVVOffscreen::Pointer& source,
                                     const SPoint& offset) {
  QVVOffscreen* mask = GetMask();
  if (!source || source->GetChannelBytes() != mask->GetChannelBytes()) return;
  const SPoint origin = GetOrigin();
  const SPoint d{offset.x - origin.x, offset.y - origin.y};
  const SPoint back{-d.x, -d.y};
  const SRect bounds = GetBounds();
  const int32_t bytes = mask->GetChannelBytes();
  // A source block without memory reads as 0, except that a multiply honours a declared fill.
  const uint64_t emptyValue = rule == CombineRule::kMultiply && HasFill(*source) ? source->GetFillAlpha() : 0;
  {
    QVVOffscreenAccessor read(source.get());
    if (read.BeginRect(0, Moved(bounds, back)) == 0) return;
    QVVOffscreenAccessor write(mask);
    if (write.BeginRect(1, bounds) == 0) return;
    QVVBlockGetter maskParts(write);
    SRect part;
    while (maskParts.Next(part) != 0) {
      if (!mask->HasBlockMemoryAt(part.left, part.top)) continue;
      QVVBlockGetter sourceParts(source.get(), Moved(part, back));
      SRect from;
      while (sourceParts.Next(from) != 0) {
        const SRect target = Moved(from, d);
        const bool hasMemory = source->HasBlockMemoryAt(from.left, from.top);
        if (write.MoveTo(target.left, target.top) == 0) continue;
        if (hasMemory && read.MoveTo(from.left, from.top) == 0) continue;
        CombineRunBy(static_cast<int>(rule), MakeRun(write, hasMemory ? &read : nullptr, emptyValue, target),
                     bytes);
      }
    }
  }
  UpdateBounds(&bounds);
}

void QVSelectArea::AddMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                           const SPoint& offset) {
  CombineOverRect(CombineRule::kAdd, source, sourceRect, offset);
}

void QVSelectArea::SubtractMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                                const SPoint& offset) {
  CombineOverRect(CombineRule::kSubtract, source, sourceRect, offset);
}

void QVSelectArea::UniteMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                             const SPoint& offset) {
  CombineOverRect(CombineRule::kUnite, source, sourceRect, offset);
}

void QVSelectArea::ExcludeMask(const QVVOffscreen::Pointer& source, const SRect& sourceRect,
                               const SPoint& offset) {
  CombineOverRect(CombineRule::kExclude, source, sourceRect, offset);
}

void QVSelectArea::IntersectMask(const QVVOffscreen::Pointer& source, const SPoint& offset) {
  CombineOverBounds(CombineRule::kIntersect, source, offset);
}

void QVSelectArea::MultiplyMask(const QVVOffscreen::Pointer& source, const SPoint& offset) {
  CombineOverBounds(CombineRule::kMultiply, source, offset);
}

}  // namespace Quivane
