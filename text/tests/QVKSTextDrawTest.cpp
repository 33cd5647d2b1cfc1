#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/tests/LaidOutTextSupport.h"

using namespace Quivane;

namespace {

// IPAGothic at 12 points has whole-pixel advances at four times the size: no running fraction
// differs between a text typed into and the same text laid out afresh.
constexpr double kSize = 12.0;
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 60;

class QVKSTextDrawTest : public LaidOutTextTest {
 protected:
  // The text laid out and drawn on a cleared target of the fixed size.
  std::vector<uint8_t> DrawAfresh(std::u16string_view characters, int32_t recolour = -1) {
    QVKSText text;
    Fill(text, u"IPAGothic", kSize, characters);
    if (recolour >= 0) text.GetWord(recolour).wordColor = kRed;
    SRect textRect;
    SRect result;
    EXPECT_EQ(1, text.Layout(textRect, result));
    QVVOffscreen::Pointer target = Target(kWidth, kHeight);
    EXPECT_EQ(1, text.Draw(*target, 0, 0, true));
    return Pixels(*target);
  }

  static void Mark(QVVOffscreen& target, int32_t x, int32_t y) {
    QVVOffscreenAccessor writer(&target);
    ASSERT_EQ(1, writer.BeginRect(1, SRect{x, y, x + 1, y + 1}));
    ASSERT_EQ(1, writer.MoveTo(x, y));
    writer.SetPixel(7, 1, 2, 3);
  }

  // Where two images differ, for the failure message.
  static std::string Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    SRect where;
    int32_t count = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); i += 4) {
      if (std::equal(a.begin() + static_cast<ptrdiff_t>(i), a.begin() + static_cast<ptrdiff_t>(i + 4),
                     b.begin() + static_cast<ptrdiff_t>(i)))
        continue;
      const auto x = static_cast<int32_t>(i / 4 % kWidth);
      const auto y = static_cast<int32_t>(i / 4 / kWidth);
      where.Union(SRect{x, y, x + 1, y + 1});
      ++count;
    }
    return std::to_string(count) + " pixels differ in (" + std::to_string(where.left) + ", " +
           std::to_string(where.top) + ", " + std::to_string(where.right) + ", " +
           std::to_string(where.bottom) + ")";
  }

  static size_t At(int32_t x, int32_t y) { return (static_cast<size_t>(y) * kWidth + x) * 4; }

  const QVRGBColor kRed = QVRGBColor::From16(0xFFFF, 0, 0);
};

}  // namespace

TEST_F(QVKSTextDrawTest, TypingRendersOneGlyphAndRecopiesOnlyWhatMoved) {
  QVKSText text;
  Fill(text, u"IPAGothic", kSize, u"漢字かなABC\nあいう");
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  ASSERT_LE(textRect.right + 12, kWidth);
  QVVOffscreen::Pointer target = Target(kWidth, kHeight);
  ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
  // A character typed after the second one: a new word without a glyph yet.
  QVKSTextWord typed;
  typed.fontName = QVString(u"IPAGothic");
  typed.fontSize = kSize;
  typed.text = QVString(u"字");
  text.InsertWords(&typed, 1, 2);
  m_seam.renders = 0;
  ASSERT_EQ(1, text.Layout(textRect, result));
  ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
  EXPECT_EQ(1, m_seam.renders);
  const std::vector<uint8_t> typedInto = Pixels(*target);
  const std::vector<uint8_t> afresh = DrawAfresh(u"漢字字かなABC\nあいう");
  EXPECT_TRUE(typedInto == afresh) << Differences(typedInto, afresh);

  // A second pass copies and clears nothing: a mark inside a glyph stays.
  const SRect& first = text.GetWord(0).drawnRect;
  const int32_t markX = (first.left + first.right) / 2;
  const int32_t markY = (first.top + first.bottom) / 2;
  Mark(*target, markX, markY);
  m_seam.renders = 0;
  ASSERT_EQ(1, text.Layout(textRect, result));
  ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
  EXPECT_EQ(0, m_seam.renders);
  std::vector<uint8_t> expected = typedInto;
  const uint8_t mark[4] = {7, 1, 2, 3};
  std::copy(mark, mark + 4, expected.begin() + static_cast<ptrdiff_t>(At(markX, markY)));
  EXPECT_TRUE(Pixels(*target) == expected) << Differences(Pixels(*target), expected);

  // A recoloured word alone is copied again; the mark in another word stays.
  text.GetWord(5).wordColor = kRed;
  text.GetWord(5).copied = 0;
  ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
  EXPECT_EQ(0, m_seam.renders);
  expected = DrawAfresh(u"漢字字かなABC\nあいう", 5);
  std::copy(mark, mark + 4, expected.begin() + static_cast<ptrdiff_t>(At(markX, markY)));
  EXPECT_TRUE(Pixels(*target) == expected) << Differences(Pixels(*target), expected);
  EXPECT_NE(expected, typedInto) << "the word shows in its new colour";
}

TEST_F(QVKSTextDrawTest, DeletingALineBreakJoinsTheLinesAsAFreshDrawDoes) {
  QVKSText text;
  Fill(text, u"IPAGothic", kSize, u"かなA\nあいう");
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  QVVOffscreen::Pointer target = Target(kWidth, kHeight);
  ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
  text.DeleteWords(1, 3);
  ASSERT_EQ(1, text.Layout(textRect, result));
  ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
  const std::vector<uint8_t> joined = Pixels(*target);
  const std::vector<uint8_t> afresh = DrawAfresh(u"かなAあいう");
  EXPECT_TRUE(joined == afresh) << Differences(joined, afresh);
}

TEST_F(QVKSTextDrawTest, DeletingTheLastLinesCharacterClearsItsGlyph) {
  // The kanji reach a pixel below their cell, so the band of the first line takes in the top
  // row of the second; the kana under the deleted character do not overlap it, so no strip of
  // the first line clears that row.
  for (char16_t last : std::u16string(u"漢字かなカナあ")) {
    SCOPED_TRACE(static_cast<int32_t>(last));
    QVKSText text;
    Fill(text, u"IPAGothic", kSize, u"かなカナあ漢字\n" + std::u16string(1, last));
    SRect textRect;
    SRect result;
    ASSERT_EQ(1, text.Layout(textRect, result));
    QVVOffscreen::Pointer target = Target(kWidth, kHeight);
    ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
    text.DeleteWords(1, 8);
    ASSERT_EQ(1, text.Layout(textRect, result));
    ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
    const std::vector<uint8_t> edited = Pixels(*target);
    const std::vector<uint8_t> afresh = DrawAfresh(u"かなカナあ漢字\n");
    EXPECT_TRUE(edited == afresh) << Differences(edited, afresh);
  }
}

TEST_F(QVKSTextDrawTest, ARubyMovedByTypingIsDrawnAfreshAtItsNewPlace) {
  const auto withRubi = [](QVKSText& text, int32_t word) {
    QVKSTextRubi rubi;
    rubi.text = QVString(u"じ");
    rubi.fontName = QVString(u"IPAGothic");
    rubi.size = 6.0;
    rubi.flags = QVKSTextRubi::kAlignCentre;
    rubi.firstWord = word;
    rubi.lastWord = word;
    text.AddRubi(rubi);
  };
  QVKSText text;
  Fill(text, u"IPAGothic", kSize, u"漢字か\nな");
  withRubi(text, 1);
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  QVVOffscreen::Pointer target = Target(kWidth, kHeight);
  ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
  const SRect before = text.GetRubi(0).drawnRect;
  QVKSText typed;
  Fill(typed, u"IPAGothic", kSize, u"あ");
  text.InsertWords(&typed.GetWord(0), 1, 0);
  EXPECT_EQ(text.GetRubi(0).firstWord, 2);
  EXPECT_FALSE(text.GetRubi(0).bitmap) << "a ruby whose words moved is rendered again";
  ASSERT_EQ(1, text.Layout(textRect, result));
  ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
  EXPECT_EQ(text.GetRubi(0).drawnRect.left, before.left + text.GetWord(0).cellRect.GetWidth());
  QVKSText fresh;
  Fill(fresh, u"IPAGothic", kSize, u"あ漢字か\nな");
  withRubi(fresh, 2);
  ASSERT_EQ(1, fresh.Layout(textRect, result));
  QVVOffscreen::Pointer afresh = Target(kWidth, kHeight);
  ASSERT_EQ(1, fresh.Draw(*afresh, 0, 0, true));
  const std::vector<uint8_t> edited = Pixels(*target);
  const std::vector<uint8_t> expected = Pixels(*afresh);
  EXPECT_TRUE(edited == expected) << Differences(edited, expected);
}

TEST_F(QVKSTextDrawTest, HitRectanglesSpanTheLineAndLineBreaksKeepAThird) {
  QVKSText text;
  Fill(text, u"IPAGothic", kSize, u"漢A\nか");
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  ASSERT_EQ(1, text.Draw(*Target(kWidth, kHeight), 0, 0, true));
  const QVKSTextWord& kanji = text.GetWord(0);
  const QVKSTextWord& latin = text.GetWord(1);
  const QVKSTextWord& lineBreak = text.GetWord(2);
  EXPECT_EQ(kanji.hitRect.top, latin.hitRect.top);
  EXPECT_EQ(kanji.hitRect.bottom, latin.hitRect.bottom);
  EXPECT_EQ(lineBreak.hitRect.GetWidth(), lineBreak.cachedWidth / 3);
  EXPECT_EQ(lineBreak.cellRect.GetWidth(), std::max(1, lineBreak.cachedWidth / 3));
  // The second line lies below the first by its height.
  EXPECT_EQ(text.GetWord(3).cellRect.top, kanji.cellRect.bottom);
  // Empty texts draw and lay out nothing.
  QVKSText empty;
  EXPECT_EQ(0, empty.Layout(textRect, result));
  EXPECT_EQ(0, empty.Draw(*Target(4, 4), 0, 0, true));
}

// Random edits, each followed by a layout and an incremental draw, give the image of the
// edited text laid out and drawn afresh. The sizes keep every advance along the writing
// direction a whole pixel (11.75 points: a line of IPAGothic is 48 pixels at four times), and
// vertical edits leave the line breaks alone: a cached character keeps the sub-pixel offsets
// it was rendered with, which a changed column thickness would give otherwise afresh.
TEST_F(QVKSTextDrawTest, EditsAcrossLinesAndColumnsMatchAFreshDraw) {
  struct SCase {
    uint32_t flags;
    double size;
    std::u16string alphabet;
  };
  const SCase cases[] = {{QVKSText::kOversample, kSize, u"漢字かなカナABあ\n"},
                         {QVKSText::kOversample | QVKSText::kVertical, 11.75, u"漢字かなカナあ"}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.flags);
    std::u16string characters = u"漢字か\nなカあ\n字";
    QVKSText text;
    text.SetFlags(c.flags);
    Fill(text, u"IPAGothic", c.size, characters);
    SRect textRect;
    SRect result;
    ASSERT_EQ(1, text.Layout(textRect, result));
    QVVOffscreen::Pointer target = Target(kWidth, 2 * kWidth);
    ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
    uint32_t seed = 7;
    const auto next = [&seed](uint32_t bound) {
      seed = seed * 1103515245u + 12345u;
      return (seed >> 16) % bound;
    };
    for (int edit = 0; edit < 40; ++edit) {
      const auto size = static_cast<uint32_t>(characters.size());
      const uint32_t at = next(size + 1);
      const uint32_t from = std::min(at, size - 1);
      const uint32_t count = std::min(1 + next(2), size - from);
      const std::u16string_view removed = std::u16string_view(characters).substr(from, count);
      const bool keepsBreaks =
          c.alphabet.find(u'\n') != std::u16string::npos || removed.find(u'\n') == std::u16string_view::npos;
      if (size > 4 && next(3) == 0 && keepsBreaks) {
        characters.erase(from, count);
        text.DeleteWords(static_cast<int32_t>(count), from);
      } else {
        const char16_t character = c.alphabet[next(static_cast<uint32_t>(c.alphabet.size()))];
        characters.insert(characters.begin() + at, character);
        QVKSText one;
        Fill(one, u"IPAGothic", c.size, std::u16string(1, character));
        text.InsertWords(&one.GetWord(0), 1, at);
      }
      ASSERT_EQ(1, text.Layout(textRect, result));
      ASSERT_LE(textRect.right, kWidth);
      ASSERT_LE(textRect.bottom, 2 * kWidth);
      ASSERT_EQ(1, text.Draw(*target, 0, 0, false));
      QVKSText fresh;
      fresh.SetFlags(c.flags);
      Fill(fresh, u"IPAGothic", c.size, characters);
      ASSERT_EQ(1, fresh.Layout(textRect, result));
      QVVOffscreen::Pointer afresh = Target(kWidth, 2 * kWidth);
      ASSERT_EQ(1, fresh.Draw(*afresh, 0, 0, true));
      const std::vector<uint8_t> edited = Pixels(*target);
      const std::vector<uint8_t> expected = Pixels(*afresh);
      ASSERT_TRUE(edited == expected) << "edit " << edit << ": " << Differences(edited, expected);
    }
  }
}
