#include "raster/fill/FillGapKernels.h"

#include <algorithm>
#include <vector>

namespace Quivane {

namespace {

bool Inside(const SRect& r, int32_t x, int32_t y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The outline of the square (columns x0..x1, rows y0..y1 inclusive), limited to `clip`.
void DrawSquareOutline(QVBitmap1Bit& mask, int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                       const SRect& clip) {
  const int32_t left = std::max(x0, clip.left), right = std::min(x1 + 1, clip.right);
  if (left >= right) return;
  for (const int32_t row : {y0, y1}) {
    if (row >= clip.top && row < clip.bottom) mask.FillRect({left, row, right, row + 1});
  }
  const int32_t top = std::max(y0 + 1, clip.top), bottom = std::min(y1, clip.bottom);
  for (const int32_t column : {x0, x1}) {
    if (column < clip.left || column >= clip.right) continue;
    for (int32_t y = top; y < bottom; ++y) mask.Set(column, y);
  }
}

}  // namespace

void BuildGapBarrier(const QVBitmap1Bit& fillable, QVBitmap1Bit& barrier, int32_t n, const SRect& rect,
                     SRect& seedSquare, const SRect& writable) {
  SRect clip = rect;
  if (clip.Intersect(writable) == 0) return;
  barrier.ClearRect(clip);
  const int32_t h = n / 2, f = n - h;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (fillable.Get(x, y)) continue;
      if (Inside(clip, x, y)) barrier.Set(x, y);
      const bool edge =
          (y > rect.top && fillable.Get(x, y - 1)) || (y < rect.bottom - 1 && fillable.Get(x, y + 1)) ||
          (x > rect.left && fillable.Get(x - 1, y)) || (x < rect.right - 1 && fillable.Get(x + 1, y));
      if (edge && n > 0) DrawSquareOutline(barrier, x - h, y - h, x + f, y + f, clip);
    }
  }
  if (seedSquare.Intersect(rect) == 0) return;
  SRect open = seedSquare;
  if (open.Intersect(clip) == 0) return;
  for (int32_t y = open.top; y < open.bottom; ++y) {
    for (int32_t x = open.left; x < open.right; ++x) {
      if (fillable.Get(x, y)) barrier.Reset(x, y);
    }
  }
}

void ExtendFillIntoGaps(const QVBitmap1Bit& region, QVBitmap1Bit& target, const QVBitmap1Bit& fillable,
                        int32_t n, const SRect& rect) {
  if (n <= 0) return;
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (!region.Get(x, y)) continue;
      int32_t last = y, first = y;
      if (y + 1 < rect.bottom && !region.Get(x, y + 1)) {
        for (int32_t j = y + 1; j < rect.bottom && j <= y + n && fillable.Get(x, j); ++j) {
          target.Set(x, j);
          last = j;
        }
      }
      if (y - 1 >= rect.top && !region.Get(x, y - 1)) {
        for (int32_t j = y - 1; j >= rect.top && j >= y - n && fillable.Get(x, j); --j) {
          target.Set(x, j);
          first = j;
        }
      }
      const bool right = x + 1 < rect.right && !region.Get(x + 1, y);
      const bool left = x - 1 >= rect.left && !region.Get(x - 1, y);
      for (int32_t r = first; r <= last && (right || left); ++r) {
        if (right) {
          for (int32_t i = x + 1; i < rect.right && i <= x + n && fillable.Get(i, r); ++i) target.Set(i, r);
        }
        if (left) {
          for (int32_t i = x - 1; i >= rect.left && i >= x - n && fillable.Get(i, r); --i) target.Set(i, r);
        }
      }
    }
  }
}

void ErodeFillAtOpenings(const QVBitmap1Bit& source, QVBitmap1Bit& target, const QVBitmap1Bit& fillable,
                         int32_t passes, const SRect& rect, int32_t reach) {
  std::vector<SRect> boxes;
  const auto regionAt = [&](int32_t x, int32_t y) { return Inside(rect, x, y) && source.Get(x, y); };
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    for (int32_t x = rect.left; x < rect.right; ++x) {
      if (source.Get(x, y) || !fillable.Get(x, y)) continue;
      if (!regionAt(x - 1, y) && !regionAt(x + 1, y) && !regionAt(x, y - 1) && !regionAt(x, y + 1)) continue;
      if (std::any_of(boxes.begin(), boxes.end(), [&](const SRect& b) { return Inside(b, x, y); })) continue;
      SRect box = QVBitmap1Bit::AlignRectToBytes({x - reach, y - reach, x + reach, y + reach});
      if (box.Intersect(rect) == 0) continue;
      ErodeFillNearOpenArea(source, target, fillable, passes, box);
      boxes.push_back(box);
    }
  }
}

void ErodeFillNearOpenArea(const QVBitmap1Bit& source, QVBitmap1Bit& target, const QVBitmap1Bit& fillable,
                           int32_t passes, const SRect& box) {
  const int32_t w = box.GetWidth(), h = box.GetHeight();
  QVBitmap1Bit current, next;
  current.Create(w, h);
  next.Create(w, h);
  current.CopyRect(0, 0, w, h, source, box.left, box.top);
  for (int32_t pass = 0; pass < passes; ++pass) {
    next.CopyFrom(current);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        if (current.Get(x, y) || !fillable.Get(x + box.left, y + box.top)) continue;
        if (x > 0) next.Reset(x - 1, y);
        if (x + 1 < w) next.Reset(x + 1, y);
        if (y > 0) next.Reset(x, y - 1);
        if (y + 1 < h) next.Reset(x, y + 1);
      }
    }
    std::swap(current, next);
  }
  target.CopyRect(box.left, box.top, w, h, current, 0, 0);
}

}  // namespace Quivane
