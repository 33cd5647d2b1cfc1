// The enclosed-area fill of the close-and-fill tool and the dust removal.
#include <algorithm>

#include "raster/OffscreenBlend.h"
#include "raster/fill/FillMaskOperations.h"
#include "raster/fill/FillMaskTransfer.h"
#include "raster/fill/FindSurroundingColor.h"
#include "raster/fill/QVFloodFill.h"

namespace Quivane {

namespace {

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

int32_t QVFloodFill::FillEnclosedAreas(QVVOffscreen& region, SRect& bounds) {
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
  UniteWithInverse(candidates, region);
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
      SRect seedBounds;
      if (useGap && m_gapSize > 0) {
        FillWithGapClosing({x, y}, false, seedBounds);
        ClearBlockFlags(kBlockGapDone);
      } else {
        int64_t count = 0;
        SeedFill(fill, candidates, {x, y}, 1, 1, true, false, window, seedBounds, count);
      }
      if (m_cancelled != 0) return 0;
    }
  }
  return m_cancelled == 0 ? 1 : 0;
}

int32_t QVFloodFill::FillEnclosedByKind(QVBitmap1Bit& region, SRect& bounds) {
  m_selectionInverted = true;
  if (ClassifyAllBlocks() == 0 || FillFromOutside(region, true) == 0) return 0;
  return SubtractFromArea(*m_fillMask, *m_candidateMask, bounds);
}

int32_t QVFloodFill::FillEnclosedTwoPass(QVBitmap1Bit& region, SRect& bounds) {
  m_selectionInverted = true;
  if (ClassifyAllBlocks() == 0 || FillFromOutside(region, false) == 0) return 0;
  // What the first flood reached, and whatever is not fillable, is open ground for the second.
  InvertAndUnite(*m_candidateMask, *m_fillMask);
  m_fillMask->Clear();
  ApplyExclusions(*m_candidateMask, false);
  if (m_cancelled != 0 || FillFromOutside(region, true) == 0) return 0;
  ApplyExclusions(*m_fillMask, true);
  return InvertFillMask(*m_fillMask, bounds);
}

int32_t QVFloodFill::FillEnclosedByOpposite(QVBitmap1Bit& region, SRect& bounds) {
  m_selectionInverted = true;
  const int32_t kind = m_kind;
  m_kind = GetOppositeFillKind(kind);
  const int32_t classified = ClassifyAllBlocks();
  m_kind = kind;
  if (classified == 0 || FillFromOutside(region, true) == 0) return 0;
  ApplyExclusions(region, false);
  return SubtractFromArea(*m_fillMask, region, bounds);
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
  return SubtractFromArea(fill, region, bounds);
}

void QVFloodFill::RemoveDust(QVVOffscreen::Pointer& result, const QVVOffscreen::Pointer& target,
                             SRect targetRect, int32_t size, bool repaint, int32_t imageKind, double percent,
                             const SFillSelection* selection, SRect& rect) {
  m_cancelled = 0;
  result.reset();
  m_selectionImage.reset();
  m_selectionOrigin = {};
  if (target == nullptr || SetSelection(selection, m_selectionImage, m_selectionOrigin) == 0) return;
  targetRect.Inflate(1, 1);
  if (m_fillRect.Intersect(targetRect) == 0) return;
  Reset();
  SetTolerance(percent);
  if (m_progressFactory) m_progress = m_progressFactory();
  const bool paint = repaint && imageKind != 1;
  m_resultImage = NewResultImage(paint ? imageKind : QVVOffscreen::kSingleChannel);
  SRect bounds;
  if (FindDust(*target, size, paint, bounds) == 0) {
    ReleaseProgress();
    m_resultImage.reset();
    return;
  }
  if (!paint) {
    WriteResult(bounds, m_selectionImage, m_selectionOrigin);
  } else if (m_selectionImage != nullptr) {
    MultiplyAlphaByMask(m_resultImage.get(), m_selectionImage.get(), m_selectionOrigin.x,
                        m_selectionOrigin.y);
  }
  rect = bounds;
  rect.Offset(m_maskOrigin.x, m_maskOrigin.y);
  ReleaseProgress();
  result = m_resultImage;
}

int32_t QVFloodFill::FindDust(QVVOffscreen& target, int32_t size, bool repaint, SRect& bounds) {
  AllocateMasks();
  QVBitmap1Bit::Pointer drawn = TransferToMask(target);
  m_selectionInverted = true;
  if (ClassifyAllBlocks() == 0 || FillFromOutside(*drawn, true) == 0) return 0;
  m_selectionInverted = false;
  // Only candidates the outside cannot reach can be specks inside the drawn area.
  SubtractMask(*m_candidateMask, *m_fillMask);
  m_fillMask->Clear();
  if (m_cancelled != 0) return 0;
  drawn->Clear();
  return ProcessDust(*drawn, size, repaint, bounds);
}

int32_t QVFloodFill::ProcessDust(QVBitmap1Bit& scratch, int32_t size, bool repaint, SRect& bounds) {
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
        if (repaint) {
          // The speck takes the colour that surrounds it most.
          SRect around = part;
          around.Offset(m_maskToReference.x, m_maskToReference.y);
          around.Inflate(1, 1);
          uint32_t red = 0, green = 0, blue = 0;
          FindSurroundingColor(*m_referenceImage, scratch, m_maskToReference, around, red, green, blue);
          WriteMaskColor(*m_resultImage, scratch, part, m_maskOrigin, red, green, blue);
        } else {
          for (int32_t ry = part.top; ry < part.bottom; ++ry) {
            for (int32_t rx = part.left; rx < part.right; ++rx) {
              if (scratch.Get(rx, ry)) m_fillMask->Set(rx, ry);
            }
          }
        }
      }
      for (int32_t ry = part.top; ry < part.bottom; ++ry) {
        for (int32_t rx = part.left; rx < part.right; ++rx) {
          if (scratch.Get(rx, ry)) candidates.Reset(rx, ry);
        }
      }
      scratch.ClearRect(QVBitmap1Bit::AlignRectToBytes(part));
    }
  }
  return bounds.IsEmpty() ? 0 : 1;
}

}  // namespace Quivane
