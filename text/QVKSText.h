#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "text/QVKSFontInfo.h"
#include "text/QVKSTextRubi.h"
#include "text/QVKSTextWord.h"

namespace Quivane {

class QVVOffscreen;

// Text laid out one character at a time: the words (one per character, a line break being one
// word), the rubies over runs of them, the fonts whose glyph coverage is known and the spacing
// of the first 256 lines. Line i holds the words after the i-th line-break word up to and
// including the next one.
class QVKSText {
 public:
  // Text flags.
  static constexpr uint32_t kVertical = 0x10;
  static constexpr uint32_t kAlignCentre = 0x80;
  static constexpr uint32_t kAlignEnd = 0x100;
  static constexpr uint32_t kOversample = 0x8000;
  static constexpr uint32_t kLineSpacePercent = 0x200000;
  // Only these lines have spacing entries.
  static constexpr int32_t kLineTableSize = 256;
  // Index of InsertWords that appends, and of DeleteWords that deletes the last words.
  static constexpr uint32_t kAtEnd = 0xFFFFFFFF;

  QVKSText();
  QVKSText(const QVKSText&) = delete;
  QVKSText& operator=(const QVKSText& other);
  virtual ~QVKSText() { Clear(); }

  void Clear();
  // A deep copy; withImages also copies the glyph bitmaps and where they were drawn. On a
  // failure this text is left empty and the exception passed on.
  void CopyFrom(const QVKSText& source, bool withImages);

  // Inserts copies of the words at index (kAtEnd or an index past the end appends), keeping
  // the line tables on their lines and the rubies on their words.
  void InsertWords(const QVKSTextWord* words, int32_t count, uint32_t index);
  // Deletes count words from first (kAtEnd: the last count words), cut to the list.
  void DeleteWords(int32_t count, uint32_t first);
  void AddRubi(const QVKSTextRubi& rubi);
  void SortRubis();

  // The next drawing pass copies every glyph again (the owner cleared or resized the target).
  void InvalidateDrawState();
  // Words are measured and rendered again; rubies rendered again.
  void DropWordCaches();
  void DropRubiImages();

  int32_t GetLineIndexOfPosition(int32_t position) const;
  int32_t GetWordIndexOfPosition(int32_t position) const;
  // Whether the word starts a run of at most limit consecutive upright-in-vertical characters.
  bool IsInHorizontalInVerticalRun(int32_t index, int32_t limit) const;
  // The union of the cells of the line holding the word, its line break included.
  SRect GetLineRectOfWord(const QVKSTextWord* word) const;

  int32_t GetWordCount() const { return static_cast<int32_t>(m_words.size()); }
  QVKSTextWord& GetWord(int32_t index) { return *m_words.at(static_cast<size_t>(index)); }
  const QVKSTextWord& GetWord(int32_t index) const { return *m_words.at(static_cast<size_t>(index)); }
  int32_t GetRubiCount() const { return static_cast<int32_t>(m_rubis.size()); }
  QVKSTextRubi& GetRubi(int32_t index) { return *m_rubis.at(static_cast<size_t>(index)); }

  // Glyph coverage of a family as the font-info cache knows it: -1 when the family is not
  // cached (names compared ignoring case), else whether its first entry has the characters.
  int32_t FontInfoHasGlyphs(const char16_t* characters, int32_t count, const QVString& family) const;
  // The first of the default family and the installed families that is cached under exactly
  // its name with a font that has the characters.
  bool FindCachedFallbackFont(const char16_t* characters, int32_t count, QVString& family) const;
  // The font a word is measured and rendered with at scale: its own family, or with glyph
  // checking the first family that has its character (see the source for the order).
  std::shared_ptr<QVFont> CreateWordFont(const QVKSTextWord& word, bool vertical, int32_t scale,
                                         bool checkGlyphs, int32_t& usedVertical, QVString& usedFamily);
  // The font of one ruby character: always bold; the default family when the ruby's lacks it.
  std::shared_ptr<QVFont> CreateRubiFont(const QVKSTextRubi& rubi, const char16_t* characters, int32_t count,
                                         bool vertical, int32_t scale, bool checkGlyphs,
                                         int32_t& usedVertical);

  // Places every word: measures it (or takes its cached size), breaks lines at line-break
  // words, stacks the lines with their spacing and the room of their rubies, sets them on a
  // common baseline (or centres them in their column, the first column at the right) and
  // aligns them. textRect receives the area the text needs, each side at most 10000;
  // resultRect the same before that limit and before the room of rubies reaching before the
  // origin (left untouched when the text has no extent). 0 for no words or a failure.
  int32_t Layout(SRect& textRect, SRect& resultRect);
  // Moves each word along the writing direction by half of (centre) or all of (end) what
  // its line lacks of the block's extent; lineExtents hold (width, height) of each line.
  void AlignLines(const SRect& block, const std::vector<SSize>& lineExtents,
                  const std::vector<int32_t>& lineOfWord);
  // The size in layout pixels of count upright words from first; false (0, 0) for fewer than 2.
  bool MeasureHorizontalRun(int32_t first, int32_t count, SSize& size, int32_t scale);
  // Renders (unless already rendered upright) and places the words side by side from (x, y).
  void PlaceHorizontalRun(int32_t first, int32_t count, int32_t x, int32_t y, int32_t scale);

  // Renders missing glyphs and copies into the target what moved or changed since the last
  // pass, clearing the strips the new layout leaves empty (unless fullRedraw: the owner has
  // cleared the target). 0 for a text without words.
  int32_t Draw(QVVOffscreen& target, int32_t x0, int32_t y0, bool fullRedraw);
  // Makes the rectangle transparent and copies back the glyphs already drawn that meet it.
  void RedrawRect(QVVOffscreen& target, const SRect& rect);

  // Highlight rectangles of the characters [start, start + length): rubies over them, the
  // rest of the first line, whole lines between and the head of the last.
  void GetRangeRects(int32_t start, int32_t length, std::vector<SRect>& out) const;
  // One thin rectangle under (beside, vertically) the range, for the composition underline.
  void GetRangeBounds(int32_t start, int32_t length, std::vector<SRect>& out) const;
  // The caret before the word at index (after the last word at the end): a bar 2 units wide,
  // or across the column 2 units tall before an upright character of vertical text.
  SRect GetCaretRect(int32_t index, const SSize& frame, double lineHeight, double lineOffset) const;

  // 4 with oversampling, else 1: fonts are made this much larger and measures divided by it.
  int32_t GetScale() const { return (m_flags & kOversample) != 0 ? 4 : 1; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint32_t GetPunctuationMask() const { return m_punctuationMask; }
  double GetLineSpace(int32_t line) const;
  double GetLineSpacePercent(int32_t line) const;
  // Lines from 256 on have no entries: setting them does nothing.
  void SetLineSpace(int32_t line, double space);
  void SetLineSpacePercent(int32_t line, double percent);
  int32_t GetLastColumnThickness() const { return m_lastColumnThickness; }
  void SetLastColumnThickness(int32_t thickness) { m_lastColumnThickness = thickness; }

 private:
  // The font a word is measured and rendered with and whether it is the vertical one.
  struct SWordFont {
    std::shared_ptr<QVFont> font;
    bool verticalFont = false;
    QVString family;
  };
  SWordFont ChooseWordFont(const QVKSTextWord& word, int32_t scale);
  // Measures the word with its font into its cached size, glyph offset, overhangs and line
  // metrics; with a running fraction also its sub-pixel offsets (draw gap), paying the
  // fraction back as a whole pixel once it reaches one. punctuationVertical selects the
  // vertical fit of punctuation.
  void MeasureWord(QVKSTextWord& word, const SWordFont& font, int32_t scale, bool punctuationVertical,
                   double* runningFraction);
  // The last word of the upright group starting at index (vertical writing), or index.
  int32_t HorizontalGroupEnd(int32_t index) const;
  // Drawing pass for one word outside upright groups: measured and rendered where that is
  // missing, placed at its cell from (x0, y0) and given its hit rectangle.
  void PrepareWord(int32_t index, int32_t x0, int32_t y0);
  // The first ruby over the word loses its image: its base glyph changed.
  void DropRubiImageOver(int32_t wordIndex);
  // Step of Draw: the clearing of strips and the copies, line by line.
  void CopyChangedWords(QVVOffscreen& target, bool fullRedraw);
  void SpreadHitRects();
  static bool IsLineBreak(const QVKSTextWord& word) {
    return (word.styleFlags & QVKSTextWord::kLineBreak) != 0;
  }
  int32_t CountLineBreaks(size_t end) const;
  // Clears the copied flag of every copied word (line breaks aside) whose drawn rectangle
  // overlaps rect, so the next pass draws them again over what is cleared there.
  void InvalidateWordsOver(const SRect& rect, const QVKSTextWord* except);
  // The first cache entry of the family, names compared ignoring case; null when none.
  const QVKSFontInfo* FindFontInfo(const QVString& family) const;
  // The font list's fallback default family.
  const QVString& DefaultFamily() const;
  void AddFontInfo(const QVString& family, const std::shared_ptr<QVFont>& font);
  // The fallback search over the installed families (after the cache had no answer).
  std::shared_ptr<QVFont> SearchInstalledFamilies(const char16_t* characters, int32_t count, double size,
                                                  uint32_t style, QVString& usedFamily);

  uint32_t m_flags = kOversample;
  uint32_t m_punctuationMask = 0xFFFF;
  std::array<double, kLineTableSize> m_lineSpace{};
  std::array<double, kLineTableSize> m_lineSpacePercent{};
  std::vector<std::unique_ptr<QVKSTextWord>> m_words;
  std::vector<std::unique_ptr<QVKSTextRubi>> m_rubis;
  std::vector<std::unique_ptr<QVKSFontInfo>> m_fontInfos;
  int32_t m_lastColumnThickness = 0;
  // Where deleted words and rubies were drawn: the next drawing pass clears these, since the
  // strips of the lines that remain need not reach them.
  std::vector<SRect> m_vacated;
  mutable std::shared_ptr<QVString> m_defaultFamily;
};

}  // namespace Quivane
