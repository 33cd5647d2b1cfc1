// The drawing pass of the laid-out text: glyphs rendered where missing, and only what moved or
// changed copied into the target, over strips cleared of what the new layout left empty.
#include <algorithm>
#include <vector>

#include "raster/OffscreenFill.h"
#include "raster/QVVOffscreen.h"
#include "text/GlyphMeasure.h"
#include "text/QVKSText.h"

namespace Quivane {

namespace {

bool Meets(const SRect& a, const SRect& b) {
  SRect common = a;
  return common.Intersect(b) != 0;
}

// A clear rectangle matters when part of it lies outside the new drawn rectangle.
bool ReachesOutside(const SRect& clear, const SRect& drawn) {
  if (clear.IsEmpty()) return false;
  return clear.left < drawn.left || clear.top < drawn.top || clear.right > drawn.right ||
         clear.bottom > drawn.bottom;
}

}  // namespace

void QVKSText::DropRubiImageOver(int32_t wordIndex) {
  for (const auto& rubi : m_rubis) {
    if (rubi->firstWord <= wordIndex && wordIndex <= rubi->lastWord) {
      rubi->bitmap.reset();
      return;
    }
  }
}

void QVKSText::PlaceHorizontalRun(int32_t first, int32_t count, int32_t x, int32_t y, int32_t scale) {
  const int32_t end = std::min(first + count, GetWordCount());
  for (int32_t i = std::max(first, 0); i < end; ++i) {
    QVKSTextWord& word = GetWord(i);
    int32_t usedVertical = 0;
    QVString family;
    const std::shared_ptr<QVFont> font = CreateWordFont(word, false, scale, true, usedVertical, family);
    const SSize measured = MeasureChar(*font, word.text);
    int32_t marginX = 0;
    int32_t marginY = 0;
    GetWordMargin(*font, word, measured.width, marginX, marginY);
    const int32_t width = std::max(1, measured.width / scale);
    const int32_t height = std::max(1, measured.height / scale);
    bool rendered = false;
    if (!word.bitmap || (word.bitmapFlags & QVKSTextWord::kBitmapUpright) == 0) {
      word.RefreshBitmap(*font, 0, 0, width + marginX / scale, height + marginY / scale, scale, false, false);
      word.SetUseFontName(family);
      word.bitmapFlags |= QVKSTextWord::kBitmapUpright;
      DropRubiImageOver(i);
      rendered = true;
    }
    word.SetNeedCopyInfo(x, y, rendered);
    int32_t right = x + width;
    if (i + 1 < end) right += static_cast<int32_t>(GetWord(i + 1).letterGap);
    int32_t bottom = y + height;
    if (i + 1 == end && end < GetWordCount() && !IsLineBreak(GetWord(end)))
      bottom += static_cast<int32_t>(GetWord(end).letterGap);
    word.hitRect = SRect{x, y, right, bottom};
    x = right;
  }
}

void QVKSText::PrepareWord(int32_t index, int32_t x0, int32_t y0) {
  const int32_t scale = GetScale();
  const bool vertical = (m_flags & kVertical) != 0;
  QVKSTextWord& word = GetWord(index);
  const bool lineBreak = IsLineBreak(word);
  const bool needsSize = word.cachedWidth == 0 && word.cachedHeight == 0;
  const bool needsGlyph =
      !lineBreak && (!word.bitmap || (word.bitmapFlags & QVKSTextWord::kBitmapUpright) != 0);
  bool rendered = false;
  if (needsSize || needsGlyph) {
    // Fonts are made only for words that are measured or rendered.
    const SWordFont chosen = ChooseWordFont(word, scale);
    if (needsSize) MeasureWord(word, chosen, scale, vertical, nullptr);
    if (needsGlyph) {
      word.RefreshBitmap(*chosen.font, word.glyphOffsetX, word.glyphOffsetY,
                         word.cachedWidth + word.overhangX, word.cachedHeight + word.overhangY, scale,
                         vertical, chosen.verticalFont);
      word.SetUseFontName(chosen.family);
      word.bitmapFlags &= ~QVKSTextWord::kBitmapUpright;
      DropRubiImageOver(index);
      rendered = true;
    }
  }
  const SRect& cell = word.cellRect;
  if (!lineBreak) word.SetNeedCopyInfo(x0 + cell.left, y0 + cell.top, rendered);
  // The hit rectangle reaches over the next character's letter gap.
  const int32_t nextGap = index + 1 < GetWordCount() ? static_cast<int32_t>(GetWord(index + 1).letterGap) : 0;
  word.hitRect =
      SRect{x0 + cell.left, y0 + cell.top, x0 + cell.left + word.cachedWidth + (vertical ? 0 : nextGap),
            y0 + cell.top + word.cachedHeight + (vertical ? nextGap : 0)};
}

int32_t QVKSText::Draw(QVVOffscreen& target, int32_t x0, int32_t y0, bool fullRedraw) {
  if (m_words.empty()) return 0;
  const int32_t scale = GetScale();
  const bool vertical = (m_flags & kVertical) != 0;
  const int32_t count = GetWordCount();
  for (int32_t i = 0; i < count; ++i) {
    QVKSTextWord& word = GetWord(i);
    const int32_t groupEnd = HorizontalGroupEnd(i);
    SSize group;
    if (groupEnd > i && MeasureHorizontalRun(i, groupEnd - i + 1, group, scale)) {
      int32_t width = group.width;
      for (int32_t k = i + 1; k <= groupEnd; ++k) width += static_cast<int32_t>(GetWord(k).letterGap);
      const SRect& cell = word.cellRect;
      PlaceHorizontalRun(i, groupEnd - i + 1, x0 + cell.left + cell.GetWidth() / 2 - width / 2, y0 + cell.top,
                         scale);
      i = groupEnd;
      continue;
    }
    PrepareWord(i, x0, y0);
  }
  for (const auto& rubi : m_rubis) {
    if (!rubi->IsValid() || rubi->firstWord < 0 || rubi->lastWord >= count ||
        rubi->firstWord > rubi->lastWord)
      continue;
    SRect base = GetWord(rubi->firstWord).cellRect;
    base.Union(GetWord(rubi->lastWord).cellRect);
    const bool needImage = !rubi->bitmap;
    rubi->RefreshImage(*this, needImage, base, scale, vertical);
    rubi->SetNeedCopyInfo(x0 + rubi->rubiRect.left, y0 + rubi->rubiRect.top, needImage);
  }
  // The places of deleted characters first: the copies below must not be cleared again.
  if (!fullRedraw) {
    for (const SRect& vacated : m_vacated) RedrawRect(target, vacated);
  }
  m_vacated.clear();
  CopyChangedWords(target, fullRedraw);
  for (const auto& rubi : m_rubis) {
    if (rubi->copied != 0 || !rubi->bitmap || rubi->firstWord < 0 || rubi->firstWord >= count) continue;
    if (!fullRedraw) {
      RedrawRect(target, rubi->drawnRect);
      if (ReachesOutside(rubi->clearRect, rubi->drawnRect)) RedrawRect(target, rubi->clearRect);
    }
    rubi->CopyBitmap(target, rubi->drawnRect.left, rubi->drawnRect.top, GetWord(rubi->firstWord).wordColor,
                     SRect{}, false);
  }
  SpreadHitRects();
  return 1;
}

void QVKSText::CopyChangedWords(QVVOffscreen& target, bool fullRedraw) {
  const bool vertical = (m_flags & kVertical) != 0;
  const auto targetWidth = static_cast<int32_t>(target.GetWidth());
  const auto targetHeight = static_cast<int32_t>(target.GetHeight());
  const auto reference = [](const QVKSTextWord& word) {
    return IsLineBreak(word) ? word.hitRect : word.drawnRect;
  };
  const auto redraw = [&](const SRect& rect) {
    if (!fullRedraw) RedrawRect(target, rect);
  };
  const int32_t count = GetWordCount();
  // The band edge of the previous line: its bottom, or a column's left.
  int32_t previousEdge = vertical ? targetWidth : 0;
  for (int32_t first = 0; first < count;) {
    int32_t last = first;
    while (last + 1 < count && !IsLineBreak(GetWord(last))) ++last;
    // The band across the writing direction that the line's glyphs and rubies cover.
    int32_t low = previousEdge;
    int32_t high = previousEdge;
    bool any = false;
    const auto take = [&](const SRect& rect) {
      const int32_t start = vertical ? rect.left : rect.top;
      const int32_t end = vertical ? rect.right : rect.bottom;
      if (!any) {
        low = vertical ? start : std::min(previousEdge, start);
        high = vertical ? std::max(previousEdge, end) : end;
        any = true;
        return;
      }
      low = std::min(low, start);
      high = std::max(high, end);
    };
    take(reference(GetWord(first)));
    for (int32_t k = first + 1; k <= last; ++k) {
      if (!IsLineBreak(GetWord(k))) take(GetWord(k).drawnRect);
    }
    for (const auto& rubi : m_rubis) {
      if (rubi->firstWord >= first && rubi->firstWord <= last && !rubi->drawnRect.IsEmpty())
        take(rubi->drawnRect);
    }
    if (!vertical) high = std::max(high, 0);
    const auto strip = [&](int32_t from, int32_t to) {
      return vertical ? SRect{low, from, high, to} : SRect{from, low, to, high};
    };
    const SRect firstRef = reference(GetWord(first));
    redraw(strip(0, vertical ? firstRef.top : firstRef.left));
    int32_t previousEnd = 0;
    for (int32_t k = first; k <= last; ++k) {
      const QVKSTextWord& word = GetWord(k);
      if (IsLineBreak(word)) continue;
      const SRect& drawn = word.drawnRect;
      if (word.copied == 0) {
        redraw(vertical ? strip(std::min(previousEnd, drawn.top), drawn.bottom)
                        : strip(std::min(previousEnd, drawn.left), drawn.right));
        if (ReachesOutside(word.clearRect, drawn)) redraw(word.clearRect);
      }
      previousEnd = vertical ? drawn.bottom : drawn.right;
    }
    const QVKSTextWord& lastWord = GetWord(last);
    const int32_t lineEnd =
        IsLineBreak(lastWord) ? std::min(previousEnd, vertical ? lastWord.hitRect.top : lastWord.hitRect.left)
                              : (vertical ? lastWord.hitRect.bottom : lastWord.hitRect.right);
    redraw(strip(lineEnd, vertical ? targetHeight : targetWidth));
    previousEdge = vertical ? low : high;
    first = last + 1;
  }
  if (vertical) {
    if (previousEdge >= 1) redraw(SRect{0, 0, previousEdge, targetHeight});
  } else if (previousEdge < targetHeight) {
    redraw(SRect{0, previousEdge, targetWidth, targetHeight});
  }
  for (const auto& word : m_words) {
    if (IsLineBreak(*word) || word->copied != 0) continue;
    word->CopyBitmap(*this, target, word->drawnRect.left, word->drawnRect.top, word->wordColor, SRect{},
                     false);
  }
}

void QVKSText::RedrawRect(QVVOffscreen& target, const SRect& rect) {
  if (rect.IsEmpty()) return;
  ClearOffscreenRect(target, rect);
  for (const auto& word : m_words) {
    if (IsLineBreak(*word) || word->copied == 0 || !Meets(word->drawnRect, rect)) continue;
    SRect clip = word->drawnRect;
    clip.Intersect(rect);
    word->CopyBitmap(*this, target, word->drawnRect.left, word->drawnRect.top, word->wordColor, clip, false);
  }
  for (const auto& rubi : m_rubis) {
    if (rubi->copied == 0 || !Meets(rubi->drawnRect, rect) || rubi->firstWord < 0 ||
        rubi->firstWord >= GetWordCount())
      continue;
    SRect clip = rubi->drawnRect;
    clip.Intersect(rect);
    rubi->CopyBitmap(target, rubi->drawnRect.left, rubi->drawnRect.top, GetWord(rubi->firstWord).wordColor,
                     clip, false);
  }
}

void QVKSText::SpreadHitRects() {
  const bool vertical = (m_flags & kVertical) != 0;
  const int32_t count = GetWordCount();
  for (int32_t first = 0; first < count;) {
    int32_t last = first;
    while (last + 1 < count && !IsLineBreak(GetWord(last))) ++last;
    int32_t low = 0;
    int32_t high = 0;
    for (int32_t k = first; k <= last; ++k) {
      const SRect& hit = GetWord(k).hitRect;
      if (hit.IsEmpty()) continue;
      const int32_t start = vertical ? hit.left : hit.top;
      const int32_t end = vertical ? hit.right : hit.bottom;
      if (low >= high) {
        low = start;
        high = end;
      } else {
        low = std::min(low, start);
        high = std::max(high, end);
      }
    }
    if (low < high) {
      for (int32_t k = first; k <= last; ++k) {
        QVKSTextWord& word = GetWord(k);
        SRect& hit = word.hitRect;
        if (vertical) {
          if (word.IsHorizontalInVerticalMember()) continue;
          hit.left = low;
          hit.right = high;
          if (IsLineBreak(word)) hit.bottom = hit.top + hit.GetHeight() / 3;
        } else {
          hit.top = low;
          hit.bottom = high;
          if (IsLineBreak(word)) hit.right = hit.left + hit.GetWidth() / 3;
        }
      }
    }
    first = last + 1;
  }
}

}  // namespace Quivane
