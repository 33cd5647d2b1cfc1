// Selection, composition and caret rectangles of the laid-out text, from the word cells and
// hit rectangles of the last layout and drawing passes.
#include <algorithm>

#include "text/QVKSText.h"

namespace Quivane {

void QVKSText::GetRangeRects(int32_t start, int32_t length, std::vector<SRect>& out) const {
  out.clear();
  if (length <= 0) return;
  const bool vertical = (m_flags & kVertical) != 0;
  int32_t first = GetWordIndexOfPosition(start);
  const int32_t end = GetWordIndexOfPosition(start + length);
  for (const auto& rubi : m_rubis) {
    if (rubi->firstWord < end && rubi->lastWord >= first) out.push_back(rubi->rubiRect);
  }
  while (first < end && GetWord(first).IsHorizontalInVerticalMember())
    out.push_back(GetWord(first++).hitRect);
  if (first >= end) return;
  int32_t last = end - 1;
  while (last > first && GetWord(last).IsHorizontalInVerticalMember()) out.push_back(GetWord(last--).hitRect);
  const QVKSTextWord& head = GetWord(first);
  SRect line = GetLineRectOfWord(&head);
  if (vertical) {
    line.top = head.hitRect.top;
  } else {
    line.left = head.hitRect.left;
  }
  out.push_back(line);
  for (int32_t k = first; k < last; ++k) {
    if (IsLineBreak(GetWord(k))) out.push_back(GetLineRectOfWord(&GetWord(k + 1)));
  }
  SRect& cut = out.back();
  const QVKSTextWord& lastWord = GetWord(last);
  if (vertical) {
    cut.bottom = lastWord.hitRect.bottom;
    const int32_t lack = m_lastColumnThickness - cut.GetWidth();
    if (lack > 0) {
      cut.left -= lack / 2;
      cut.right += lack / 2;
    }
  } else {
    cut.right = lastWord.hitRect.right;
  }
}

void QVKSText::GetRangeBounds(int32_t start, int32_t length, std::vector<SRect>& out) const {
  out.clear();
  if (length <= 0 || m_words.empty()) return;
  const int32_t first = std::min(GetWordIndexOfPosition(start), GetWordCount() - 1);
  const int32_t end = std::min(GetWordIndexOfPosition(start + length), GetWordCount());
  if (first >= end) return;
  const QVKSTextWord& f = GetWord(first);
  const QVKSTextWord& l = GetWord(end - 1);
  const SRect line = GetLineRectOfWord(&f);
  if ((m_flags & kVertical) != 0) {
    out.push_back(SRect{line.right, f.hitRect.top, line.right + 1, l.hitRect.bottom});
  } else {
    out.push_back(SRect{f.hitRect.left, line.bottom, l.hitRect.right, line.bottom + 1});
  }
}

SRect QVKSText::GetCaretRect(int32_t index, const SSize& frame, double lineHeight, double lineOffset) const {
  if (m_words.empty()) return {};
  const bool vertical = (m_flags & kVertical) != 0;
  index = std::max(index, 0);
  const bool inside = index < GetWordCount();
  const int32_t at = inside ? index : GetWordCount() - 1;
  const QVKSTextWord* word = &GetWord(at);
  SRect caret = word->hitRect;
  bool atEnd = !inside;
  if (inside && vertical && word->IsHorizontalInVerticalMember() && index > 0) {
    const QVKSTextWord& before = GetWord(index - 1);
    if (!IsLineBreak(before) && !before.IsHorizontalInVerticalMember()) {
      // Between an upright group and the character before it the caret ends that character.
      word = &before;
      caret = before.hitRect;
      caret.top = caret.bottom;
      atEnd = true;
    }
  }
  if (!inside && IsLineBreak(*word)) {
    const SRect line = GetLineRectOfWord(word);
    if (!line.IsEmpty()) {
      // The caret stands on the new line after the final line break.
      const int32_t extent = vertical ? frame.height : frame.width;
      const int32_t start = (m_flags & kAlignCentre) != 0 ? extent / 2
                            : (m_flags & kAlignEnd) != 0  ? extent
                                                          : 0;
      if (vertical) {
        return SRect{static_cast<int32_t>(line.left - lineHeight - lineOffset), start,
                     static_cast<int32_t>(line.left - lineOffset), start + 1};
      }
      return SRect{start, static_cast<int32_t>(line.bottom + lineOffset), start + 1,
                   static_cast<int32_t>(line.bottom + lineHeight + 2 * lineOffset)};
    }
  }
  if (vertical && !word->IsHorizontalInVerticalMember()) {
    const int32_t y = atEnd ? caret.bottom : caret.top;
    caret.top = y - 1;
    caret.bottom = y + 1;
  } else {
    const int32_t x = atEnd ? caret.right : caret.left;
    caret.left = x - 1;
    caret.right = x + 1;
  }
  return caret;
}

}  // namespace Quivane
