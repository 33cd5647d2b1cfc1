// The seed fill and the plain fill operations of the flood fill.
#include <algorithm>

#include "raster/fill/ExpandFillToDarker.h"
#include "raster/fill/QVFloodFill.h"

namespace Quivane {

int32_t QVFloodFill::SeedFill(QVBitmap1Bit& target, const QVBitmap1Bit& source, SPoint seed, int32_t setValue,
                              int32_t matchValue, bool classify, bool windowOnly, const SRect& window,
                              SRect& bounds, int64_t& count) {
  const int32_t width = target.GetWidth(), height = target.GetHeight();
  const bool set = setValue != 0, match = matchValue != 0;
  count = 0;
  m_spans.clear();
  bool aborted = false;
  // A pixel that cannot be tested is a border, unless the fill must stay inside its window.
  // Without classification a pixel is testable exactly inside the window: no call needed.
  const bool lookup = classify || windowOnly;
  const auto testable = [&](int32_t x, int32_t y) {
    if (!lookup) return x >= window.left && x < window.right && y >= window.top && y < window.bottom;
    if (IsTestable(x, y, classify, windowOnly, window) != 0) return true;
    if (windowOnly || m_cancelled != 0) aborted = true;
    return false;
  };
  const auto fillable = [&](int32_t x, int32_t y) {
    return testable(x, y) && target.Get(x, y) != set && source.Get(x, y) == match;
  };
  const auto write = [&](int32_t x, int32_t y) {
    if (set) {
      target.Set(x, y);
    } else {
      target.Reset(x, y);
    }
    ++count;
  };

  if (seed.x < 0 || seed.y < 0 || seed.x >= width || seed.y >= height) return 0;
  if (!testable(seed.x, seed.y) || target.Get(seed.x, seed.y) == set || source.Get(seed.x, seed.y) != match) {
    return 0;
  }
  // Inclusive while the fill runs.
  SRect b{seed.x, seed.y, seed.x, seed.y};
  m_spans.push_back({seed.y, seed.x, seed.x, 1});
  m_spans.push_back({seed.y + 1, seed.x, seed.x, -1});
  while (!m_spans.empty() && !aborted) {
    const SFillSpan span = m_spans.back();
    m_spans.pop_back();
    const int32_t row = span.y + span.dy;
    if (row < 0 || row >= height) continue;
    b.left = std::min(b.left, span.left);
    b.right = std::max(b.right, span.right);
    bool written = false;
    int32_t x = span.left;
    for (; x >= 0 && fillable(x, row); --x) write(x, row);
    if (aborted) break;
    int32_t start = x + 1;
    bool scan = x < span.left;
    if (scan) {
      written = true;
      if (start < span.left && span.y >= 0 && span.y < height) {
        m_spans.push_back({row, start, span.left - 1, -span.dy});
      }
      x = span.left + 1;
    } else {
      x = span.left;
    }
    for (;;) {
      if (scan) {
        for (; x < width && fillable(x, row); ++x) {
          write(x, row);
          written = true;
        }
        if (aborted) break;
        if (row + span.dy >= 0 && row + span.dy < height) m_spans.push_back({row, start, x - 1, span.dy});
        if (x > span.right + 1 && row - span.dy >= 0 && row - span.dy < height) {
          m_spans.push_back({row, span.right + 1, x - 1, -span.dy});
        }
      }
      // Skip what the source does not match, up to the end of the parent span.
      for (++x; x <= span.right && x < width; ++x) {
        if (testable(x, row) && source.Get(x, row) == match) break;
        if (aborted) break;
      }
      if (aborted || x > span.right || x >= width) break;
      start = x;
      scan = true;
    }
    if (written) {
      b.top = std::min(b.top, row);
      b.bottom = std::max(b.bottom, row);
    }
  }
  m_spans.clear();
  if (aborted || m_cancelled != 0) return 0;
  bounds = {b.left, b.top, std::min(b.right + 1, width), std::min(b.bottom + 1, height)};
  return 1;
}

int32_t QVFloodFill::ClassifyAllBlocks() {
  SRect area = m_fillRect;
  area.Offset(-m_referenceOrigin.x, -m_referenceOrigin.y);
  if (area.Intersect(m_referenceImage->GetBounds()) == 0) return 1;
  const int32_t bw = m_referenceImage->GetBlockWidth(), bh = m_referenceImage->GetBlockHeight();
  for (int32_t y = area.top - area.top % bh; y < area.bottom; y += bh) {
    for (int32_t x = area.left - area.left % bw; x < area.right; x += bw) {
      const int32_t px = std::max(x, area.left), py = std::max(y, area.top);
      const int32_t index = m_referenceImage->GetBlockIndex(px, py);
      if (index >= 0 && BlockHas(index, kBlockClassified)) continue;
      if (ClassifyBlock(px, py) == 0) return 0;
    }
  }
  return 1;
}

int32_t QVFloodFill::FillAllMatching(bool checkSeed, SPoint seed, SRect& bounds) {
  if (checkSeed && ClassifyBlock(seed.x + m_maskToReference.x, seed.y + m_maskToReference.y) == 0) return 0;
  if (ClassifyAllBlocks() == 0) return 0;
  bounds = {};
  if (m_candidateMask->GetBounds(bounds) == 0) return 1;
  const SRect copy = QVBitmap1Bit::AlignRectToBytes(bounds);
  m_fillMask->CopyRect(copy.left, copy.top, copy.GetWidth(), copy.GetHeight(), *m_candidateMask, copy.left,
                       copy.top);
  return 1;
}

int32_t QVFloodFill::FillAt(SPoint seed, SRect& bounds) {
  m_fillMask->Clear();
  ClearBlockFlags(kBlockGapDone);
  const SRect window = MaskWindow();
  if ((m_flags & kFillFlagAllMatching) != 0) {
    if (FillAllMatching(true, seed, bounds) == 0) return 0;
  } else if (m_gapSize > 0) {
    if (FillWithGapClosing(seed, (m_flags & kFillFlagCutGaps) != 0, bounds) == 0) return 0;
  } else {
    int64_t count = 0;
    if (SeedFill(*m_fillMask, *m_candidateMask, seed, 1, 1, true, false, window, bounds, count) == 0)
      return 0;
  }
  if (m_cancelled != 0) return 0;
  if (m_areaScaling != 0) return ScaleArea(bounds, (m_flags & kFillFlagColorAwareGrow) != 0, window);
  return 1;
}

void QVFloodFill::FillAtPoint(QVVOffscreen::Pointer& result, SPoint seed, SRect& rect) {
  m_cancelled = 0;
  result.reset();
  if (seed.x < m_fillRect.left || seed.x >= m_fillRect.right || seed.y < m_fillRect.top ||
      seed.y >= m_fillRect.bottom) {
    return;
  }
  if (m_progressFactory) m_progress = m_progressFactory();
  SRect bounds;
  if (FillAt({seed.x - m_maskOrigin.x, seed.y - m_maskOrigin.y}, bounds) == 0) {
    ReleaseProgress();
    return;
  }
  DeliverResult(bounds, rect, result);
}

void QVFloodFill::FillAll(QVVOffscreen::Pointer& result, double percent, int32_t scaling,
                          const SFillSelection* selection, SRect& rect) {
  m_cancelled = 0;
  result.reset();
  m_selectionImage.reset();
  m_selectionOrigin = {};
  if (SetSelection(selection, m_selectionImage, m_selectionOrigin) == 0) return;
  Reset();
  m_areaScaling = scaling;
  SetTolerance(percent);
  if (m_progressFactory) m_progress = m_progressFactory();
  AllocateMasks();
  SRect bounds;
  if (FillAllMatching(false, {}, bounds) == 0 || m_cancelled != 0 ||
      (m_areaScaling != 0 &&
       ScaleArea(bounds, (m_flags & kFillFlagColorAwareGrow) != 0, MaskWindow()) == 0)) {
    ReleaseProgress();
    return;
  }
  DeliverResult(bounds, rect, result);
}

int32_t QVFloodFill::FillAround(SPoint point, int32_t radius, SRect& rect) {
  m_cancelled = 0;
  if (point.x < m_fillRect.left || point.x >= m_fillRect.right || point.y < m_fillRect.top ||
      point.y >= m_fillRect.bottom) {
    return 0;
  }
  // The shrink afterwards would otherwise eat the dab from its edge.
  if (m_areaScaling < 0) radius -= m_areaScaling;
  SRect window{point.x - radius, point.y - radius, point.x + radius, point.y + radius};
  if (window.Intersect(m_fillRect) == 0) return 0;
  window.Offset(-m_maskOrigin.x, -m_maskOrigin.y);
  const SPoint seed{point.x - m_maskOrigin.x, point.y - m_maskOrigin.y};
  m_fillMask->Clear();
  ClearBlockFlags(kBlockGapDone);
  SRect bounds;
  int64_t count = 0;
  if (SeedFill(*m_fillMask, *m_candidateMask, seed, 1, 1, true, false, window, bounds, count) == 0) return 0;
  if (m_areaScaling != 0 && ScaleArea(bounds, (m_flags & kFillFlagColorAwareGrow) != 0, window) == 0)
    return 0;
  rect = bounds;
  rect.Offset(m_maskOrigin.x, m_maskOrigin.y);
  return 1;
}

int32_t QVFloodFill::ScaleArea(SRect& bounds, bool colorAware, const SRect& window) {
  const int32_t n = std::max(m_areaScaling, 1);
  SRect work = bounds;
  work.Inflate(n, n);
  work.Intersect(window);
  bounds = work;
  work = QVBitmap1Bit::AlignRectToBytes(work);
  QVBitmap1Bit scratch;
  scratch.Create(work.GetWidth(), work.GetHeight());
  SRect clip = window;
  clip.Offset(-work.left, -work.top);
  if (colorAware && m_areaScaling > 0) {
    scratch.CopyRect(0, 0, work.GetWidth(), work.GetHeight(), *m_fillMask, work.left, work.top);
    if (ExpandFillToDarker(*m_fillMask, scratch, *m_referenceImage, m_exclusionImage.get(),
                           {work.left, work.top}, {-m_maskToReference.x, -m_maskToReference.y}, m_areaScaling,
                           clip, bounds, m_progress) == 0) {
      m_cancelled = 1;
      return 0;
    }
  } else {
    SRect area{0, 0, work.GetWidth(), work.GetHeight()};
    scratch.GrowShrink(*m_fillMask, std::abs(m_areaScaling), m_areaScaling > 0 ? 1 : 0, area, -work.left,
                       -work.top, (m_flags & kFillFlagRoundGrow) != 0 ? 1 : 0, clip);
  }
  if (m_cancelled != 0) return 0;
  m_fillMask->CopyRect(work.left, work.top, work.GetWidth(), work.GetHeight(), scratch, 0, 0);
  return m_cancelled == 0 ? 1 : 0;
}

}  // namespace Quivane
