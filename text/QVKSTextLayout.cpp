// The line layout pass of the laid-out text: measuring each word, breaking lines at line-break
// words, stacking and aligning the lines, and the room of rubies.
#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "text/GlyphMeasure.h"
#include "text/QVKSText.h"
#include "text/TextCharacterClass.h"

namespace Quivane {

namespace {

// Layout sizes are limited to this many units on each side.
constexpr int32_t kLargestExtent = 10000;

// Half away from zero, the constant keeping exact halves of binary fractions on the far side.
int32_t RoundSpacing(double value) {
  return static_cast<int32_t>(value < 0.0 ? value - 0.50000001 : value + 0.50000001);
}

// What the layout keeps of one line while it walks the words.
struct SLineState {
  int32_t firstWord = 0;
  int32_t advance = 0;      // x advance, or y advance in a column
  int32_t thickness = 0;    // tallest cell, or widest cell of a column
  int32_t italicExtra = 0;  // room a slanted character needs past the line's end
  bool hasWord = false;
};

}  // namespace

QVKSText::SWordFont QVKSText::ChooseWordFont(const QVKSTextWord& word, int32_t scale) {
  SWordFont chosen;
  int32_t usedVertical = 0;
  if ((m_flags & kVertical) != 0 &&
      (IsLineBreak(word) ||
       IsVerticalSpecialChar(word.text, (word.styleFlags & QVKSTextWord::kItalic) != 0))) {
    chosen.font = CreateWordFont(word, true, scale, true, usedVertical, chosen.family);
    chosen.verticalFont = true;
  } else {
    // Every other character stands upright, in vertical writing too.
    chosen.font = CreateWordFont(word, false, scale, true, usedVertical, chosen.family);
  }
  return chosen;
}

void QVKSText::MeasureWord(QVKSTextWord& word, const SWordFont& chosen, int32_t scale,
                           bool punctuationVertical, double* runningFraction) {
  const QVFont& font = *chosen.font;
  const bool vertical = (m_flags & kVertical) != 0;
  SSize measured;
  SFontMetrics metrics;
  const bool hasMetrics = FontCanBeMade(font) && font.GetOutlineMetrics(metrics) != 0;
  if (IsLineBreak(word)) {
    const auto side =
        static_cast<int32_t>(hasMetrics ? metrics.ascent + metrics.descent : font.GetSizeValue());
    measured = SSize{side, side};
  } else {
    measured = MeasureChar(font, word.text);
  }
  int32_t marginX = 0;
  int32_t marginY = 0;
  GetWordMargin(font, word, measured.width, marginX, marginY);
  word.overhangX = marginX / scale;
  word.overhangY = marginY / scale;
  double exactWidth = static_cast<double>(measured.width) / scale;
  double exactHeight = static_cast<double>(measured.height) / scale;
  SSize size{std::max(1, static_cast<int32_t>(vertical ? exactWidth + 1.0 : exactWidth)),
             std::max(1, static_cast<int32_t>(exactHeight))};
  word.ascent = hasMetrics ? metrics.ascent / scale : 0.0;
  word.descent = hasMetrics ? metrics.descent / scale : 0.0;
  word.underline = {hasMetrics ? 1 : 0, hasMetrics ? metrics.underlineThickness / scale : 0.0,
                    hasMetrics ? metrics.underlinePosition / scale : 0.0};
  word.strikeOut = {hasMetrics ? 1 : 0, hasMetrics ? metrics.strikeOutThickness / scale : 0.0,
                    hasMetrics ? metrics.strikeOutPosition / scale : 0.0};
  word.glyphOffsetX = 0;
  word.glyphOffsetY = 0;
  const SSize before = size;
  if (AdjustPunctuationSize(font, word.text, size, word.glyphOffsetX, word.glyphOffsetY, punctuationVertical,
                            m_punctuationMask, scale, chosen.verticalFont)) {
    if (size.width < before.width) word.overhangX = std::max(word.overhangX, before.width - size.width);
    if (size.height < before.height) word.overhangY = std::max(word.overhangY, before.height - size.height);
    if (size.width != before.width || size.height != before.height) {
      exactWidth = size.width;
      exactHeight = size.height;
    }
  }
  if (runningFraction != nullptr && !IsLineBreak(word)) {
    // The parts of pixels lost to truncation are carried along the line and paid back as a
    // whole pixel once they add up to one.
    double& fraction = *runningFraction;
    if (vertical) {
      word.subPixelX = exactWidth - size.width;
      word.subPixelY = fraction;
      fraction += exactHeight - size.height;
      if (fraction >= 1.0) {
        size.height += 1;
        fraction -= 1.0;
      }
    } else {
      word.subPixelX = fraction;
      word.subPixelY = exactHeight - size.height;
      fraction += exactWidth - size.width;
      if (fraction >= 1.0) {
        size.width += 1;
        fraction -= 1.0;
      }
    }
  }
  word.cachedWidth = size.width;
  word.cachedHeight = size.height;
}

int32_t QVKSText::HorizontalGroupEnd(int32_t index) const {
  int32_t last = index;
  if ((m_flags & kVertical) == 0 || !GetWord(index).IsHorizontalInVerticalMember()) return last;
  while (last + 1 < GetWordCount() && GetWord(last + 1).IsHorizontalInVerticalMember()) ++last;
  return last;
}

bool QVKSText::MeasureHorizontalRun(int32_t first, int32_t count, SSize& size, int32_t scale) {
  size = SSize{};
  if (count <= 1 || first < 0 || first + count > GetWordCount()) return false;
  for (int32_t i = first; i < first + count; ++i) {
    const QVKSTextWord& word = GetWord(i);
    int32_t usedVertical = 0;
    QVString family;
    const std::shared_ptr<QVFont> font = CreateWordFont(word, false, scale, true, usedVertical, family);
    SSize measured;
    SFontMetrics metrics;
    if (IsLineBreak(word)) {
      const bool hasMetrics = FontCanBeMade(*font) && font->GetOutlineMetrics(metrics) != 0;
      const auto side =
          static_cast<int32_t>(hasMetrics ? metrics.ascent + metrics.descent : font->GetSizeValue());
      measured = SSize{side, side};
    } else {
      measured = MeasureChar(*font, word.text);
    }
    size.width += std::max(1, measured.width / scale);
    size.height = std::max(size.height, std::max(1, measured.height / scale));
  }
  return true;
}

int32_t QVKSText::Layout(SRect& textRect, SRect& resultRect) {
  textRect = SRect{};
  if (m_words.empty()) return 0;
  const int32_t scale = GetScale();
  const bool vertical = (m_flags & kVertical) != 0;
  const bool percent = (m_flags & kLineSpacePercent) != 0;
  const int32_t count = GetWordCount();
  std::vector<int32_t> lineOfWord(static_cast<size_t>(count), 0);
  std::vector<SSize> lineExtents;
  // Per line: the column's left and right before mirroring (vertical writing).
  std::vector<std::pair<int32_t, int32_t>> columns;
  // Words measured in this pass: only their draw gaps take the baseline and centring parts.
  std::vector<bool> measuredNow(static_cast<size_t>(count), false);
  SRect text;
  double fraction = 0.0;
  SRect lastNonEmpty;
  SRect block;
  try {
    SLineState line;
    for (int32_t i = 0; i < count; ++i) {
      QVKSTextWord& word = GetWord(i);
      int32_t groupEnd = HorizontalGroupEnd(i);
      SSize size;
      int32_t gap = static_cast<int32_t>(word.letterGap);
      if (groupEnd > i && MeasureHorizontalRun(i, groupEnd - i + 1, size, scale)) {
        for (int32_t k = i + 1; k <= groupEnd; ++k) {
          size.width += static_cast<int32_t>(GetWord(k).letterGap);
          GetWord(k).subPixelX = 0.0;
          GetWord(k).subPixelY = 0.0;
        }
      } else {
        // A single upright character is set as any other.
        groupEnd = i;
        if (word.cachedWidth == 0 && word.cachedHeight == 0) {
          const SWordFont chosen = ChooseWordFont(word, scale);
          MeasureWord(word, chosen, scale, chosen.verticalFont, &fraction);
          measuredNow[static_cast<size_t>(i)] = true;
        }
        size = SSize{word.cachedWidth, word.cachedHeight};
      }
      const bool lineBreak = IsLineBreak(word);
      const bool noFont = lineBreak && word.fontName.GetLength() == 0;
      SRect cell;
      if (vertical) {
        const int32_t width = noFont ? 0 : size.width;
        const int32_t height = lineBreak ? std::max(1, size.height / 3) : size.height;
        if ((word.styleFlags & QVKSTextWord::kItalic) != 0)
          line.italicExtra = std::max(line.italicExtra, size.height / 2);
        if (height != 0 && line.hasWord) line.advance += std::max(gap, -height);
        cell = SRect{0, line.advance, width, line.advance + height};
        line.thickness = std::max(line.thickness, width);
        line.advance += height;
      } else {
        const int32_t height = noFont ? 0 : size.height;
        const int32_t width = lineBreak ? std::max(1, size.width / 3) : size.width;
        // Only the last character's slant reaches past the line.
        line.italicExtra = (word.styleFlags & QVKSTextWord::kItalic) != 0 ? size.height / 2 : 0;
        if (width != 0 && line.hasWord) line.advance += std::max(gap, -width);
        cell = SRect{line.advance, -height, line.advance + width, 0};
        line.advance += width;
        line.thickness = std::max(line.thickness, height);
      }
      line.hasWord = true;
      const auto lineIndex = static_cast<int32_t>(lineExtents.size());
      for (int32_t k = i; k <= groupEnd; ++k) {
        GetWord(k).cellRect = cell;
        lineOfWord[static_cast<size_t>(k)] = lineIndex;
      }
      i = groupEnd;
      if (!lineBreak && i + 1 < count) continue;
      // The line ends here.
      if (vertical && i + 1 == count) {
        int32_t usedVertical = 0;
        QVString family;
        const std::shared_ptr<QVFont> font = CreateWordFont(word, true, scale, true, usedVertical, family);
        SFontMetrics metrics;
        if (FontCanBeMade(*font) && font->GetOutlineMetrics(metrics) != 0)
          line.thickness =
              std::max(line.thickness, static_cast<int32_t>((metrics.ascent + metrics.descent) / scale));
        m_lastColumnThickness = line.thickness;
      }
      SRect stored =
          vertical ? SRect{0, 0, line.thickness, line.advance} : SRect{0, 0, line.advance, line.thickness};
      if (lineBreak) {
        if (vertical) {
          stored.bottom -= GetWord(i).cellRect.GetHeight();
        } else {
          stored.right -= GetWord(i).cellRect.GetWidth();
        }
      }
      const SRect measuredLine = stored.IsEmpty() && !lastNonEmpty.IsEmpty() ? lastNonEmpty : stored;
      int32_t across = vertical ? measuredLine.GetWidth() : measuredLine.GetHeight();
      const int32_t along = vertical ? measuredLine.GetHeight() : measuredLine.GetWidth() + line.italicExtra;
      int32_t spacing = 0;
      if (percent) {
        const int32_t previous = vertical ? lastNonEmpty.GetWidth() : lastNonEmpty.GetHeight();
        spacing = RoundSpacing((GetLineSpacePercent(lineIndex) - 100.0) * previous / 100.0);
      } else {
        spacing = static_cast<int32_t>(GetLineSpace(lineIndex));
      }
      spacing = std::max(spacing, -(vertical ? stored.GetWidth() : stored.GetHeight()));
      if (vertical) {
        text.right += spacing + line.italicExtra;
      } else {
        text.bottom += spacing;
      }
      if (!percent || lineIndex == 0) {
        int32_t room = 0;
        for (const auto& rubi : m_rubis) {
          if (!rubi->IsValid() || rubi->firstWord < line.firstWord || rubi->firstWord > i) continue;
          room = std::max(
              room, rubi->MeasureThickness(*this, vertical, scale) + static_cast<int32_t>(rubi->firstOffset));
        }
        if (vertical) {
          text.right += room;
        } else {
          text.bottom += room;
        }
      }
      if (vertical) {
        for (int32_t k = line.firstWord; k <= i; ++k) {
          SRect& cellOf = GetWord(k).cellRect;
          const int32_t width = cellOf.GetWidth();
          cellOf.left = text.right + across / 2 - static_cast<int32_t>(width * 0.5);
          cellOf.right = cellOf.left + width;
        }
        columns.emplace_back(text.right, text.right + across);
        text.bottom = std::max(text.bottom, along);
        text.right += across;
        block.right += across;
        block.bottom = std::max(block.bottom, along);
      } else {
        double deepest = 0.0;
        for (int32_t k = line.firstWord; k <= i; ++k) {
          if (!IsLineBreak(GetWord(k))) deepest = std::max(deepest, GetWord(k).descent);
        }
        for (int32_t k = line.firstWord; k <= i; ++k) {
          QVKSTextWord& each = GetWord(k);
          const double lift = deepest - each.descent;
          const auto whole = static_cast<int32_t>(lift);
          double part = lift - whole;
          const int32_t height = each.cellRect.GetHeight();
          int32_t bottom = text.bottom + across - whole;
          if (bottom - height < text.top) {
            bottom = text.bottom + across;
            part -= text.top - (bottom - height);
          }
          each.cellRect.bottom = bottom;
          each.cellRect.top = bottom - height;
          if (measuredNow[static_cast<size_t>(k)]) each.subPixelY += part;
        }
        text.right = std::max(text.right, along);
        text.bottom += across;
        block.right = std::max(block.right, along);
        block.bottom += across;
      }
      lineExtents.push_back(vertical ? SSize{across, along} : SSize{along, across});
      if (!stored.IsEmpty()) lastNonEmpty = stored;
      line = SLineState{};
      line.firstWord = i + 1;
    }
  } catch (const std::exception&) {
    return 0;
  }
  if (text.right == 0 || text.bottom == 0) return 1;
  resultRect = text;
  text.right = std::min(text.right, kLargestExtent);
  text.bottom = std::min(text.bottom, kLargestExtent);
  if (vertical) {
    // The first column goes to the right.
    const int32_t width = text.GetWidth();
    for (int32_t k = 0; k < count; ++k) {
      QVKSTextWord& word = GetWord(k);
      const int32_t cellWidth = word.cellRect.GetWidth();
      word.cellRect.left = width - word.cellRect.right;
      word.cellRect.right = word.cellRect.left + cellWidth;
      const auto& column = columns[static_cast<size_t>(lineOfWord[static_cast<size_t>(k)])];
      const int32_t leftMargin = width - column.second;
      const int32_t marginLeft = word.cellRect.left - leftMargin;
      const int32_t marginRight = (width - column.first) - word.cellRect.right;
      if (marginLeft != marginRight && measuredNow[static_cast<size_t>(k)])
        word.subPixelX += (marginRight - marginLeft) / 2.0;
    }
  }
  AlignLines(block, lineExtents, lineOfWord);
  SRect rubies;
  for (const auto& rubi : m_rubis) {
    if (!rubi->IsValid() || rubi->firstWord < 0 || rubi->lastWord >= count ||
        rubi->firstWord > rubi->lastWord)
      continue;
    SRect base = GetWord(rubi->firstWord).cellRect;
    base.Union(GetWord(rubi->lastWord).cellRect);
    SRect measured{base.left * scale, base.top * scale, base.right * scale, base.bottom * scale};
    rubi->LayoutText(*this, nullptr, measured, scale, vertical, true, 0, 0);
    rubies.Union(
        SRect{measured.left / scale, measured.top / scale, measured.right / scale, measured.bottom / scale});
  }
  if (!rubies.IsEmpty()) {
    const int32_t overshoot = vertical ? -rubies.top : -rubies.left;
    if (overshoot > 0) {
      // A ruby reaching before the origin moves the whole text along by the overshoot.
      for (const auto& word : m_words)
        word->cellRect.Offset(vertical ? 0 : overshoot, vertical ? overshoot : 0);
      if (vertical) {
        text.bottom += overshoot + std::max(0, rubies.bottom - text.bottom);
      } else {
        text.right += overshoot + std::max(0, rubies.right - text.right);
      }
    } else if (vertical) {
      text.bottom = std::max(text.bottom, rubies.bottom);
    } else {
      text.right = std::max(text.right, rubies.right);
    }
  }
  text.right = std::min(text.right, kLargestExtent);
  text.bottom = std::min(text.bottom, kLargestExtent);
  textRect = text;
  return 1;
}

void QVKSText::AlignLines(const SRect& block, const std::vector<SSize>& lineExtents,
                          const std::vector<int32_t>& lineOfWord) {
  const bool centre = (m_flags & kAlignCentre) != 0;
  if (!centre && (m_flags & kAlignEnd) == 0) return;
  const bool vertical = (m_flags & kVertical) != 0;
  for (int32_t k = 0; k < GetWordCount() && k < static_cast<int32_t>(lineOfWord.size()); ++k) {
    const auto line = static_cast<size_t>(lineOfWord[static_cast<size_t>(k)]);
    if (line >= lineExtents.size()) continue;
    const int32_t lack =
        vertical ? block.GetHeight() - lineExtents[line].height : block.GetWidth() - lineExtents[line].width;
    const int32_t move = centre ? lack / 2 : lack;
    GetWord(k).cellRect.Offset(vertical ? 0 : move, vertical ? move : 0);
  }
}

}  // namespace Quivane
