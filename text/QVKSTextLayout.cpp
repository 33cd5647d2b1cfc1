// The line layout pass of the laid-out text: measuring each word, breaking lines at line-break
// words, stacking and aligning the lines, and the room of rubies.
#include <algorithm>
#include <cassert>
#include <cmath>
#include <exception>
#include <vector>

#include "text/GlyphMeasure.h"
#include "text/QVKSText.h"
#include "text/QVKSTextRubi.h"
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

// What one layout pass keeps while it walks the words.
struct SLayoutPass {
  SLayoutPass(int32_t scale, bool vertical, bool percent, int32_t words)
      : scale(scale),
        vertical(vertical),
        percent(percent),
        lineOfWord(static_cast<size_t>(words), 0),
        measuredNow(static_cast<size_t>(words), false) {}

  const int32_t scale;
  const bool vertical;
  const bool percent;
  SRect text;
  // Widest line and summed line heights (vertically: summed columns and longest column).
  SRect block;
  SRect lastNonEmpty;
  // Parts of pixels lost to truncation, carried across the whole text.
  double fraction = 0.0;
  std::vector<int32_t> lineOfWord;
  // Per line its extent (width, height), and in vertical writing its column before mirroring.
  std::vector<SSize> lineExtents;
  std::vector<std::pair<int32_t, int32_t>> columns;
  // Words measured in this pass: only their draw gaps take the baseline and centring parts,
  // so that passes over cached words do not add them again.
  std::vector<bool> measuredNow;
  SLineState line;
};

bool IsLineBreakWord(const QVKSTextWord& word) { return (word.styleFlags & QVKSTextWord::kLineBreak) != 0; }

// Gives the words first..last (an upright group, or one word) one cell of the size on the
// current line, after the first word's letter gap.
void AddCell(QVKSText& text, SLayoutPass& pass, int32_t first, int32_t last, const SSize& size) {
  const QVKSTextWord& word = text.GetWord(first);
  SLineState& line = pass.line;
  const bool lineBreak = IsLineBreakWord(word);
  const bool noFont = lineBreak && word.fontName.GetLength() == 0;
  const auto gap = static_cast<int32_t>(word.letterGap);
  SRect cell;
  if (pass.vertical) {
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
  for (int32_t k = first; k <= last; ++k) {
    text.GetWord(k).cellRect = cell;
    pass.lineOfWord[static_cast<size_t>(k)] = static_cast<int32_t>(pass.lineExtents.size());
  }
}

// The spacing before the line ending at last and the room of the rubies over it.
void SpaceBeforeLine(QVKSText& text, SLayoutPass& pass, int32_t lineIndex, int32_t last,
                     const SRect& stored) {
  int32_t spacing = 0;
  if (pass.percent) {
    const int32_t previous = pass.vertical ? pass.lastNonEmpty.GetWidth() : pass.lastNonEmpty.GetHeight();
    spacing = RoundSpacing((text.GetLineSpacePercent(lineIndex) - 100.0) * previous / 100.0);
  } else {
    spacing = static_cast<int32_t>(text.GetLineSpace(lineIndex));
  }
  spacing = std::max(spacing, -(pass.vertical ? stored.GetWidth() : stored.GetHeight()));
  int32_t room = 0;
  if (!pass.percent || lineIndex == 0) {
    for (int32_t r = 0; r < text.GetRubiCount(); ++r) {
      QVKSTextRubi& rubi = text.GetRubi(r);
      if (!rubi.IsValid() || rubi.firstWord < pass.line.firstWord || rubi.firstWord > last) continue;
      room = std::max(room, rubi.MeasureThickness(text, pass.vertical, pass.scale) +
                                static_cast<int32_t>(rubi.firstOffset));
    }
  }
  if (pass.vertical) {
    pass.text.right += spacing + pass.line.italicExtra + room;
  } else {
    pass.text.bottom += spacing + room;
  }
}

// Centres the column's words across it at the text's right edge.
void PlaceColumn(QVKSText& text, SLayoutPass& pass, int32_t last, int32_t thickness, int32_t length) {
  for (int32_t k = pass.line.firstWord; k <= last; ++k) {
    SRect& cell = text.GetWord(k).cellRect;
    const int32_t width = cell.GetWidth();
    cell.left = pass.text.right + thickness / 2 - static_cast<int32_t>(width * 0.5);
    cell.right = cell.left + width;
  }
  pass.columns.emplace_back(pass.text.right, pass.text.right + thickness);
  pass.text.bottom = std::max(pass.text.bottom, length);
  pass.text.right += thickness;
  pass.block.right += thickness;
  pass.block.bottom = std::max(pass.block.bottom, length);
}

// Sets the line's words on the baseline of its largest descent, at the text's bottom.
void PlaceOnBaseline(QVKSText& text, SLayoutPass& pass, int32_t last, int32_t width, int32_t height) {
  double deepest = 0.0;
  for (int32_t k = pass.line.firstWord; k <= last; ++k) {
    if (!IsLineBreakWord(text.GetWord(k))) deepest = std::max(deepest, text.GetWord(k).descent);
  }
  for (int32_t k = pass.line.firstWord; k <= last; ++k) {
    QVKSTextWord& word = text.GetWord(k);
    const double lift = deepest - word.descent;
    const auto whole = static_cast<int32_t>(lift);
    double part = lift - whole;
    const int32_t cellHeight = word.cellRect.GetHeight();
    int32_t bottom = pass.text.bottom + height - whole;
    if (bottom - cellHeight < pass.text.top) {
      bottom = pass.text.bottom + height;
      part -= pass.text.top - (bottom - cellHeight);
    }
    word.cellRect.bottom = bottom;
    word.cellRect.top = bottom - cellHeight;
    if (pass.measuredNow[static_cast<size_t>(k)]) word.subPixelY += part;
  }
  pass.text.right = std::max(pass.text.right, width);
  pass.text.bottom += height;
  pass.block.right = std::max(pass.block.right, width);
  pass.block.bottom += height;
}

// The line ends at the word last: its extent, the room before it, and its placement.
void EndLine(QVKSText& text, SLayoutPass& pass, int32_t last) {
  SLineState& line = pass.line;
  const QVKSTextWord& lastWord = text.GetWord(last);
  if (pass.vertical && last + 1 == text.GetWordCount()) {
    // The last column is at least as thick as a line of the last character's vertical font.
    int32_t usedVertical = 0;
    QVString family;
    const std::shared_ptr<QVFont> font =
        text.CreateWordFont(lastWord, true, pass.scale, true, usedVertical, family);
    SFontMetrics metrics;
    if (FontCanBeMade(*font) && font->GetOutlineMetrics(metrics) != 0)
      line.thickness =
          std::max(line.thickness, static_cast<int32_t>((metrics.ascent + metrics.descent) / pass.scale));
    text.SetLastColumnThickness(line.thickness);
  }
  // The line without its line-break cell.
  SRect stored =
      pass.vertical ? SRect{0, 0, line.thickness, line.advance} : SRect{0, 0, line.advance, line.thickness};
  if (IsLineBreakWord(lastWord)) {
    if (pass.vertical) {
      stored.bottom -= lastWord.cellRect.GetHeight();
    } else {
      stored.right -= lastWord.cellRect.GetWidth();
    }
  }
  const SRect measured = stored.IsEmpty() && !pass.lastNonEmpty.IsEmpty() ? pass.lastNonEmpty : stored;
  const int32_t across = pass.vertical ? measured.GetWidth() : measured.GetHeight();
  const int32_t along = pass.vertical ? measured.GetHeight() : measured.GetWidth() + line.italicExtra;
  SpaceBeforeLine(text, pass, static_cast<int32_t>(pass.lineExtents.size()), last, stored);
  if (pass.vertical) {
    PlaceColumn(text, pass, last, across, along);
    pass.lineExtents.push_back(SSize{across, along});
  } else {
    PlaceOnBaseline(text, pass, last, along, across);
    pass.lineExtents.push_back(SSize{along, across});
  }
  if (!stored.IsEmpty()) pass.lastNonEmpty = stored;
  line = SLineState{};
  line.firstWord = last + 1;
}

// Puts the first column at the right, and keeps each character centred in its column.
void MirrorColumns(QVKSText& text, const SLayoutPass& pass) {
  const int32_t width = pass.text.GetWidth();
  for (int32_t k = 0; k < text.GetWordCount(); ++k) {
    QVKSTextWord& word = text.GetWord(k);
    const int32_t cellWidth = word.cellRect.GetWidth();
    word.cellRect.left = width - word.cellRect.right;
    word.cellRect.right = word.cellRect.left + cellWidth;
    // Every word lies on a line that ended, the last one at the last word.
    const auto line = static_cast<size_t>(pass.lineOfWord[static_cast<size_t>(k)]);
    assert(line < pass.columns.size());
    const int32_t marginLeft = word.cellRect.left - (width - pass.columns[line].second);
    const int32_t marginRight = (width - pass.columns[line].first) - word.cellRect.right;
    if (marginLeft != marginRight && pass.measuredNow[static_cast<size_t>(k)])
      word.subPixelX += (marginRight - marginLeft) / 2.0;
  }
}

// Rubies reaching before the origin move the whole text along; the text grows to hold them.
void FitRubies(QVKSText& text, SLayoutPass& pass) {
  const int32_t scale = pass.scale;
  SRect rubies;
  for (int32_t r = 0; r < text.GetRubiCount(); ++r) {
    QVKSTextRubi& rubi = text.GetRubi(r);
    if (!rubi.IsValid() || rubi.firstWord < 0 || rubi.lastWord >= text.GetWordCount() ||
        rubi.firstWord > rubi.lastWord)
      continue;
    SRect base = text.GetWord(rubi.firstWord).cellRect;
    base.Union(text.GetWord(rubi.lastWord).cellRect);
    SRect measured{base.left * scale, base.top * scale, base.right * scale, base.bottom * scale};
    rubi.LayoutText(text, nullptr, measured, scale, pass.vertical, true, 0, 0);
    rubies.Union(
        SRect{measured.left / scale, measured.top / scale, measured.right / scale, measured.bottom / scale});
  }
  if (rubies.IsEmpty()) return;
  SRect& bounds = pass.text;
  const int32_t overshoot = pass.vertical ? -rubies.top : -rubies.left;
  if (overshoot <= 0) {
    if (pass.vertical) {
      bounds.bottom = std::max(bounds.bottom, rubies.bottom);
    } else {
      bounds.right = std::max(bounds.right, rubies.right);
    }
    return;
  }
  for (int32_t k = 0; k < text.GetWordCount(); ++k)
    text.GetWord(k).cellRect.Offset(pass.vertical ? 0 : overshoot, pass.vertical ? overshoot : 0);
  if (pass.vertical) {
    bounds.bottom += overshoot + std::max(0, rubies.bottom - bounds.bottom);
  } else {
    bounds.right += overshoot + std::max(0, rubies.right - bounds.right);
  }
}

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
  assert(scale == 1 || scale == 4);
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
  const int32_t count = GetWordCount();
  SLayoutPass pass(GetScale(), (m_flags & kVertical) != 0, (m_flags & kLineSpacePercent) != 0, count);
  try {
    for (int32_t i = 0; i < count; ++i) {
      QVKSTextWord& word = GetWord(i);
      int32_t last = HorizontalGroupEnd(i);
      SSize size;
      if (last > i && MeasureHorizontalRun(i, last - i + 1, size, pass.scale)) {
        for (int32_t k = i + 1; k <= last; ++k) {
          size.width += static_cast<int32_t>(GetWord(k).letterGap);
          GetWord(k).subPixelX = 0.0;
          GetWord(k).subPixelY = 0.0;
        }
      } else {
        // A single upright character is set as any other.
        last = i;
        if (word.cachedWidth == 0 && word.cachedHeight == 0) {
          const SWordFont chosen = ChooseWordFont(word, pass.scale);
          MeasureWord(word, chosen, pass.scale, chosen.verticalFont, &pass.fraction);
          pass.measuredNow[static_cast<size_t>(i)] = true;
        }
        size = SSize{word.cachedWidth, word.cachedHeight};
      }
      AddCell(*this, pass, i, last, size);
      i = last;
      if (IsLineBreak(GetWord(i)) || i + 1 == count) EndLine(*this, pass, i);
    }
  } catch (const std::exception&) {
    return 0;
  }
  SRect& text = pass.text;
  if (text.right == 0 || text.bottom == 0) return 1;
  resultRect = text;
  text.right = std::min(text.right, kLargestExtent);
  text.bottom = std::min(text.bottom, kLargestExtent);
  if (pass.vertical) MirrorColumns(*this, pass);
  AlignLines(pass.block, pass.lineExtents, pass.lineOfWord);
  FitRubies(*this, pass);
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
