// The enclosed-area fill of the close-and-fill tool and the dust removal.
#include <algorithm>

#include "foundation/QVException.h"
#include "raster/fill/QVFloodFill.h"

namespace Quivane {

namespace {

// target = op(target, other) byte by byte; the spare bits past the width stay clear so that
// a complement never reads as filled pixels.
template <typename Op>
void Combine(QVBitmap1Bit& target, const QVBitmap1Bit& other, Op op) {
  const int32_t bytes = target.GetRowBytes();
  const int32_t spare = bytes * 8 - target.GetWidth();
  const auto keep = static_cast<uint8_t>(0xffu << spare);
  for (int32_t y = 0; y < target.GetHeight(); ++y) {
    uint8_t* row = target.GetRow(y);
    const uint8_t* source = other.GetRow(y);
    for (int32_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(op(row[i], source[i]));
    if (bytes > 0) row[bytes - 1] &= keep;
  }
}

void Union(SRect& bounds, const SRect& more) {
  if (bounds.IsEmpty()) {
    bounds = more;
    return;
  }
  bounds = {std::min(bounds.left, more.left), std::min(bounds.top, more.top),
            std::max(bounds.right, more.right), std::max(bounds.bottom, more.bottom)};
}

}  // namespace

void QVFloodFill::FillEnclosed(QVVOffscreen::Pointer& result, const QVVOffscreen::Pointer& region,
                               SRect regionRect, int32_t gap, double percent, int32_t scaling,
                               const SFillSelection* selection, SRect& rect) {
  m_cancelled = 0;
  result.reset();
  m_selectionImage.reset();
  m_selectionOrigin = {};
  if (region == nullptr || SetSelection(selection, m_selectionImage, m_selectionOrigin) == 0) return;
  const int32_t grow = scaling < 1 ? 1 : scaling + 1;
  regionRect.Inflate(grow, grow);
  if (m_fillRect.Intersect(regionRect) == 0) return;
  Reset();
  m_gapSize = gap;
  m_areaScaling = scaling;
  SetTolerance(percent);
  if (m_progressFactory) m_progress = m_progressFactory();
  SRect bounds;
  if (FillEnclosedAreas(*region, bounds) == 0) {
    ReleaseProgress();
    return;
  }
  DeliverResult(bounds, rect, result);
}

int32_t QVFloodFill::FillEnclosedAreas(const QVVOffscreen& region, SRect& bounds) {
  AllocateMasks();
  QVBitmap1Bit::Pointer inside = TransferToMask(region);
  int32_t found = 0;
  if (m_kind == 0) {
    found = FillEnclosedByColor(*inside, bounds);
  } else if ((m_flags & kFillFlagEnclosedTwoPass) != 0) {
    found = FillEnclosedTwoPass(*inside, bounds);
  } else if ((m_flags & kFillFlagEnclosedByOpposite) != 0) {
    found = FillEnclosedByOpposite(*inside, bounds);
  } else {
    found = FillEnclosedByKind(*inside, bounds);
  }
  if (found == 0 || m_cancelled != 0) return 0;
  if (m_areaScaling != 0) return ScaleArea(bounds, (m_flags & kFillFlagColorAwareGrow) != 0, MaskWindow());
  return 1;
}

int32_t QVFloodFill::FillFromOutside(QVBitmap1Bit& region, bool useGap) {
  QVBitmap1Bit& fill = *m_fillMask;
  QVBitmap1Bit& candidates = *m_candidateMask;
  Combine(candidates, region, [](uint8_t c, uint8_t r) { return c | ~r; });
  const int32_t width = fill.GetWidth(), height = fill.GetHeight();
  const SRect window = MaskWindow();
  const bool open[4] = {!SideClosed(0), !SideClosed(1), !SideClosed(2), !SideClosed(3)};
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if (fill.Get(x, y)) continue;
      if (region.Get(x, y)) {
        // A region pixel on the masks' edge lets the outside in through an open side only.
        const bool onOpenSide = (x == 0 && open[0]) || (y == 0 && open[1]) || (x == width - 1 && open[2]) ||
                                (y == height - 1 && open[3]);
        if (!onOpenSide || !candidates.Get(x, y)) continue;
      }
      if (useGap && m_gapSize > 0) ThrowQVException(kFillErrorGapClosingUnavailable);
      SRect seedBounds;
      int64_t count = 0;
      SeedFill(fill, candidates, {x, y}, 1, 1, true, false, window, seedBounds, count);
      if (m_cancelled != 0) return 0;
    }
  }
  return m_cancelled == 0 ? 1 : 0;
}

int32_t QVFloodFill::FillEnclosedByKind(QVBitmap1Bit& region, SRect& bounds) {
  m_selectionInverted = true;
  if (ClassifyAllBlocks() == 0 || FillFromOutside(region, true) == 0) return 0;
  Combine(*m_fillMask, *m_candidateMask, [](uint8_t f, uint8_t c) { return c & ~f; });
  return m_fillMask->GetBounds(bounds);
}

int32_t QVFloodFill::FillEnclosedTwoPass(QVBitmap1Bit& region, SRect& bounds) {
  m_selectionInverted = true;
  if (ClassifyAllBlocks() == 0 || FillFromOutside(region, false) == 0) return 0;
  // What the first flood reached, and whatever is not fillable, is open ground for the second.
  Combine(*m_candidateMask, *m_fillMask, [](uint8_t c, uint8_t f) { return ~c | f; });
  m_fillMask->Clear();
  ApplyExclusions(*m_candidateMask, false);
  if (m_cancelled != 0 || FillFromOutside(region, true) == 0) return 0;
  ApplyExclusions(*m_fillMask, true);
  Combine(*m_fillMask, *m_fillMask, [](uint8_t f, uint8_t) { return ~f; });
  return m_fillMask->GetBounds(bounds);
}

int32_t QVFloodFill::FillEnclosedByOpposite(QVBitmap1Bit& region, SRect& bounds) {
  m_selectionInverted = true;
  const int32_t kind = m_kind;
  m_kind = GetOppositeFillKind(kind);
  const int32_t classified = ClassifyAllBlocks();
  m_kind = kind;
  if (classified == 0 || FillFromOutside(region, true) == 0) return 0;
  ApplyExclusions(region, false);
  Combine(*m_fillMask, region, [](uint8_t f, uint8_t r) { return r & ~f; });
  return m_fillMask->GetBounds(bounds);
}

int32_t QVFloodFill::FillEnclosedByColor(QVBitmap1Bit& region, SRect& bounds) {
  QVBitmap1Bit& fill = *m_fillMask;
  const int32_t width = fill.GetWidth(), height = fill.GetHeight();
  const SRect window = MaskWindow();
  // A closed canvas border is not an edge of the region to flood in from.
  const int32_t left = SideClosed(0) ? 1 : 0, top = SideClosed(1) ? 1 : 0;
  const int32_t right = width - (SideClosed(2) ? 1 : 0), bottom = height - (SideClosed(3) ? 1 : 0);
  const auto outside = [&](int32_t x, int32_t y) {
    return x < 0 || y < 0 || x >= width || y >= height || !region.Get(x, y);
  };
  for (int32_t y = top; y < bottom; ++y) {
    for (int32_t x = left; x < right; ++x) {
      if (!region.Get(x, y) || fill.Get(x, y)) continue;
      if (!outside(x - 1, y) && !outside(x + 1, y) && !outside(x, y - 1) && !outside(x, y + 1)) continue;
      SRect seedBounds;
      int64_t count = 0;
      SeedFill(fill, *m_candidateMask, {x, y}, 1, 1, true, false, window, seedBounds, count);
      if (m_cancelled != 0) return 0;
      // The next flood judges the pixels against the colour at its own seed.
      ClearBlockFlags(kBlockClassified | kBlockGapDone);
      m_referenceColorTaken = false;
    }
  }
  if (m_cancelled != 0) return 0;
  ApplyExclusions(region, false);
  Combine(fill, region, [](uint8_t f, uint8_t r) { return r & ~f; });
  return fill.GetBounds(bounds);
}

void QVFloodFill::RemoveDust(QVVOffscreen::Pointer& result, const QVVOffscreen::Pointer& target,
                             SRect targetRect, int32_t size, bool repaint, int32_t imageKind, double percent,
                             const SFillSelection* selection, SRect& rect) {
  m_cancelled = 0;
  result.reset();
  m_selectionImage.reset();
  m_selectionOrigin = {};
  if (target == nullptr || SetSelection(selection, m_selectionImage, m_selectionOrigin) == 0) return;
  if (repaint && imageKind != 1) ThrowQVException(kFillErrorRepaintUnavailable);
  targetRect.Inflate(1, 1);
  if (m_fillRect.Intersect(targetRect) == 0) return;
  Reset();
  SetTolerance(percent);
  if (m_progressFactory) m_progress = m_progressFactory();
  SRect bounds;
  if (FindDust(*target, size, false, bounds) == 0) {
    ReleaseProgress();
    return;
  }
  DeliverResult(bounds, rect, result);
}

int32_t QVFloodFill::FindDust(const QVVOffscreen& target, int32_t size, bool repaint, SRect& bounds) {
  AllocateMasks();
  QVBitmap1Bit::Pointer drawn = TransferToMask(target);
  m_selectionInverted = true;
  if (ClassifyAllBlocks() == 0 || FillFromOutside(*drawn, true) == 0) return 0;
  m_selectionInverted = false;
  // Only candidates the outside cannot reach can be specks inside the drawn area.
  Combine(*m_candidateMask, *m_fillMask, [](uint8_t c, uint8_t f) { return c & ~f; });
  m_fillMask->Clear();
  if (m_cancelled != 0) return 0;
  drawn->Clear();
  return ProcessDust(*drawn, size, repaint, bounds);
}

int32_t QVFloodFill::ProcessDust(QVBitmap1Bit& scratch, int32_t size, bool repaint, SRect& bounds) {
  if (repaint) ThrowQVException(kFillErrorRepaintUnavailable);
  QVBitmap1Bit& candidates = *m_candidateMask;
  const SRect window = MaskWindow();
  bounds = {};
  for (int32_t y = 0; y < candidates.GetHeight(); ++y) {
    for (int32_t x = 0; x < candidates.GetWidth(); ++x) {
      if (!candidates.Get(x, y)) continue;
      SRect part;
      int64_t count = 0;
      if (SeedFill(scratch, candidates, {x, y}, 1, 1, false, false, window, part, count) == 0) return 0;
      if (part.GetWidth() <= size && part.GetHeight() <= size) {
        Union(bounds, part);
        for (int32_t ry = part.top; ry < part.bottom; ++ry) {
          for (int32_t rx = part.left; rx < part.right; ++rx) {
            if (scratch.Get(rx, ry)) m_fillMask->Set(rx, ry);
          }
        }
      }
      const SRect whole = QVBitmap1Bit::AlignRectToBytes(part);
      for (int32_t ry = part.top; ry < part.bottom; ++ry) {
        for (int32_t rx = part.left; rx < part.right; ++rx) {
          if (scratch.Get(rx, ry)) candidates.Reset(rx, ry);
        }
      }
      scratch.ClearRect(whole);
    }
  }
  return bounds.IsEmpty() ? 0 : 1;
}

}  // namespace Quivane
