#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/tests/FileTestFolder.h"
#include "text/tests/LaidOutTextSupport.h"

using namespace Quivane;

namespace {

std::string Rect(const SRect& r) {
  std::ostringstream out;
  out << "[" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "]";
  return out.str();
}

// The text's layout and glyphs as the checker reads them.
std::string Dump(const QVKSText& text, const char* family, double size, const SRect& textRect) {
  std::ostringstream out;
  out.precision(17);
  out << "{\"family\":\"" << family << "\",\"size\":" << size << ",\"scale\":" << text.GetScale()
      << ",\"vertical\":" << ((text.GetFlags() & QVKSText::kVertical) != 0 ? 1 : 0)
      << ",\"mask\":" << text.GetPunctuationMask() << ",\"textRect\":" << Rect(textRect) << ",\"words\":[";
  for (int32_t i = 0; i < text.GetWordCount(); ++i) {
    const QVKSTextWord& word = text.GetWord(i);
    out << (i > 0 ? "," : "") << "{\"char\":" << static_cast<int32_t>(word.text.At(0))
        << ",\"cell\":" << Rect(word.cellRect) << ",\"size\":[" << word.cachedWidth << ","
        << word.cachedHeight << "],\"glyphOffset\":[" << word.glyphOffsetX << "," << word.glyphOffsetY
        << "],\"overhang\":[" << word.overhangX << "," << word.overhangY << "],\"subPixel\":["
        << word.subPixelX << "," << word.subPixelY << "],\"bitmapOffset\":[" << word.bitmapOffsetX << ","
        << word.bitmapOffsetY << "],\"bitmap\":{";
    if (word.bitmap) {
      out << "\"width\":" << word.bitmap->GetWidth() << ",\"height\":" << word.bitmap->GetHeight()
          << ",\"pixels\":[";
      for (int32_t y = 0; y < word.bitmap->GetHeight(); ++y) {
        for (int32_t x = 0; x < word.bitmap->GetWidth(); ++x)
          out << (x + y > 0 ? "," : "") << static_cast<int32_t>(*word.bitmap->GetPixelAddress(x, y));
      }
      out << "]";
    }
    out << "}}";
  }
  out << "]}";
  return out.str();
}

class QVKSTextLayoutTest : public LaidOutTextTest {
 protected:
  // Lays out and draws the text, then lets the checker compare the dump with its own rules.
  void CheckAgainstFreeType(uint32_t flags, double size) {
    QVKSText text;
    text.SetFlags(flags);
    Fill(text, u"IPAGothic", size, u"漢字かなABC。");
    SRect textRect;
    SRect result;
    ASSERT_EQ(1, text.Layout(textRect, result));
    QVVOffscreen::Pointer target = Target(textRect.right, textRect.bottom);
    ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
    QuivaneFileTests::FileTestFolder folder;
    folder.Write("layout.json", Dump(text, "IPAGothic", size, textRect));
    const std::string command =
        "/usr/bin/python3 " QV_TEXT_TEST_FOLDER "/layout_checker.py " + folder.System("layout.json").string();
    EXPECT_EQ(0, std::system(command.c_str())) << "the checker printed the differences";
  }
};

}  // namespace

TEST_F(QVKSTextLayoutTest, HorizontalCellsAndGlyphsFollowFreeType) {
  // 10.3 points at four times make an em of 41 pixels: widths carry quarter-pixel fractions.
  CheckAgainstFreeType(QVKSText::kOversample, 10.3);
  CheckAgainstFreeType(QVKSText::kOversample, 12.0);
}

TEST_F(QVKSTextLayoutTest, VerticalCellsFollowFreeType) {
  CheckAgainstFreeType(QVKSText::kOversample | QVKSText::kVertical, 10.3);
}

namespace {

// The extent of the ink (non-zero coverage) of a glyph bitmap.
SSize InkSize(const QVBitmap& bitmap) {
  SRect ink;
  for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
    for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
      if (*bitmap.GetPixelAddress(x, y) != 0) ink.Union(SRect{x, y, x + 1, y + 1});
    }
  }
  return SSize{ink.GetWidth(), ink.GetHeight()};
}

// Upright digits: the words whose run of such characters is at most limit long.
void MarkUprightRuns(QVKSText& text, int32_t limit) {
  for (int32_t i = 0; i < text.GetWordCount(); ++i) {
    if (text.IsInHorizontalInVerticalRun(i, limit))
      text.GetWord(i).styleFlags |= QVKSTextWord::kHorizontalInVertical;
  }
}

}  // namespace

TEST_F(QVKSTextLayoutTest, VerticalColumnsUprightPairsVerticalFormsAndCarets) {
  QVKSText text;
  text.SetFlags(QVKSText::kOversample | QVKSText::kVertical);
  Fill(text, u"IPAGothic", 12.0, u"漢ー（\n12字");
  MarkUprightRuns(text, 2);
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  QVVOffscreen::Pointer target = Target(textRect.right, textRect.bottom);
  ASSERT_EQ(1, text.Draw(*target, 0, 0, true));
  const QVKSTextWord& kanji = text.GetWord(0);
  const QVKSTextWord& one = text.GetWord(4);
  const QVKSTextWord& two = text.GetWord(5);
  // The first column stands at the right of the second.
  EXPECT_GE(kanji.cellRect.left, text.GetWord(6).cellRect.right);
  EXPECT_GE(kanji.cellRect.left, textRect.right / 2);
  // The two digits share one cell as wide as both, each drawn upright beside the other.
  FreeTypeReference reference("IPAGothic", 48);
  ASSERT_TRUE(reference.IsLoaded());
  EXPECT_EQ(one.cellRect, two.cellRect);
  EXPECT_EQ(one.cellRect.GetWidth(), reference.Advance(U'1') / 4 + reference.Advance(U'2') / 4);
  EXPECT_EQ(one.hitRect.right, two.hitRect.left);
  EXPECT_EQ(one.drawnRect.left, one.cellRect.left);
  // The column's words share its x range in their hit rectangles; the upright pair keeps its own.
  EXPECT_EQ(kanji.hitRect.left, text.GetWord(1).hitRect.left);
  EXPECT_EQ(kanji.hitRect.right, text.GetWord(2).hitRect.right);
  EXPECT_LT(one.hitRect.GetWidth(), text.GetWord(6).hitRect.GetWidth());
  // Vertical forms: the long vowel mark stands, the bracket lies.
  ASSERT_TRUE(text.GetWord(1).bitmap && text.GetWord(2).bitmap);
  const SSize bar = InkSize(*text.GetWord(1).bitmap);
  const SSize bracket = InkSize(*text.GetWord(2).bitmap);
  EXPECT_GT(bar.height, bar.width);
  EXPECT_GT(bracket.width, bracket.height);
  QVKSText across;
  Fill(across, u"IPAGothic", 12.0, u"ー（");
  ASSERT_EQ(1, across.Layout(textRect, result));
  ASSERT_EQ(1, across.Draw(*Target(textRect.right, textRect.bottom), 0, 0, true));
  const SSize flatBar = InkSize(*across.GetWord(0).bitmap);
  const SSize flatBracket = InkSize(*across.GetWord(1).bitmap);
  EXPECT_GT(flatBar.width, flatBar.height);
  EXPECT_GT(flatBracket.height, flatBracket.width);
  // The caret before an upright digit is a bar at its left; before a kanji a bar at its top.
  const SRect beforeDigit = text.GetCaretRect(4, SSize{200, 200}, 12.0, 0.0);
  EXPECT_EQ(beforeDigit,
            (SRect{one.hitRect.left - 1, one.hitRect.top, one.hitRect.left + 1, one.hitRect.bottom}));
  const SRect beforeKanji = text.GetCaretRect(0, SSize{200, 200}, 12.0, 0.0);
  EXPECT_EQ(beforeKanji,
            (SRect{kanji.hitRect.left, kanji.hitRect.top - 1, kanji.hitRect.right, kanji.hitRect.top + 1}));
  EXPECT_GT(beforeKanji.GetWidth(), beforeKanji.GetHeight());
  // A run of three digits is not upright: each digit has a cell of its own.
  QVKSText three;
  three.SetFlags(QVKSText::kOversample | QVKSText::kVertical);
  Fill(three, u"IPAGothic", 12.0, u"123");
  MarkUprightRuns(three, 2);
  ASSERT_EQ(1, three.Layout(textRect, result));
  EXPECT_LT(three.GetWord(0).cellRect.bottom, three.GetWord(1).cellRect.bottom);
}

TEST_F(QVKSTextLayoutTest, RubiesSitAboveOrBesideTheirBaseInBold) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    QVKSText text;
    text.SetFlags(QVKSText::kOversample | (vertical ? QVKSText::kVertical : 0));
    Fill(text, u"IPAGothic", 12.0, u"漢字");
    QVKSTextRubi rubi;
    rubi.text = QVString(u"かんじ");
    rubi.fontName = QVString(u"IPAGothic");
    rubi.size = 6.0;
    rubi.firstOffset = 2.0;
    rubi.flags = QVKSTextRubi::kAlignStart;
    rubi.firstWord = 0;
    rubi.lastWord = 1;
    text.AddRubi(rubi);
    SRect textRect;
    SRect result;
    ASSERT_EQ(1, text.Layout(textRect, result));
    ASSERT_EQ(1, text.Draw(*Target(textRect.right, textRect.bottom), 0, 0, true));
    SRect base = text.GetWord(0).cellRect;
    base.Union(text.GetWord(1).cellRect);
    SRect box = base;
    text.GetRubi(0).RefreshImage(text, false, box, 4, vertical);
    FreeTypeReference kana("IPAGothic:bold", 24);
    int32_t leftOverhang = 0;
    for (char32_t c : {U'か', U'ん', U'じ'}) leftOverhang = std::max(leftOverhang, -kana.LeftBearing(c));
    if (vertical) {
      EXPECT_EQ(box.left, (base.right * 4 + 8 - leftOverhang) / 4);
      EXPECT_EQ(box.top, base.top);
    } else {
      EXPECT_EQ(box.bottom, base.top - 2);
      EXPECT_EQ(box.left, base.left);
    }
    EXPECT_EQ(text.GetRubi(0).rubiRect.left, box.left);
    EXPECT_EQ(text.GetRubi(0).rubiRect.top, box.top);
    EXPECT_TRUE(text.GetRubi(0).bitmap);
  }
  // Latin ruby characters are measured in the bold face: the ruby is as long as their bold
  // advances with the overhangs, which differ from the regular ones.
  QVKSText text;
  Fill(text, u"DejaVu Sans", 24.0, u"ab");
  QVKSTextRubi rubi;
  rubi.text = QVString(u"Wave");
  rubi.fontName = QVString(u"DejaVu Sans");
  rubi.size = 12.0;
  text.AddRubi(rubi);
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  SRect measured{0, 100, 400, 200};
  text.GetRubi(0).LayoutText(text, nullptr, measured, 4, false, true, 0, 0);
  FreeTypeReference bold("DejaVu Sans:bold", 48);
  FreeTypeReference regular("DejaVu Sans", 48);
  int32_t boldLength = 0;
  int32_t regularLength = 0;
  int32_t left = 0;
  int32_t right = 0;
  for (char32_t c : {U'W', U'a', U'v', U'e'}) {
    boldLength += bold.Advance(c);
    regularLength += regular.Advance(c);
    left = std::max(left, -bold.LeftBearing(c));
    right = std::max(right, -bold.RightBearing(c));
  }
  ASSERT_NE(boldLength, regularLength);
  EXPECT_EQ(measured.GetWidth(), boldLength + left + right);
}

TEST_F(QVKSTextLayoutTest, ARubyLongerThanItsBaseAtTheStartMovesTheTextRight) {
  QVKSText text;
  Fill(text, u"IPAGothic", 12.0, u"漢");
  QVKSTextRubi rubi;
  rubi.text = QVString(u"かんじかんじ");
  rubi.fontName = QVString(u"IPAGothic");
  rubi.size = 6.0;
  rubi.flags = QVKSTextRubi::kAlignCentre;
  text.AddRubi(rubi);
  SRect textRect;
  SRect result;
  ASSERT_EQ(1, text.Layout(textRect, result));
  FreeTypeReference base("IPAGothic", 48);
  FreeTypeReference kana("IPAGothic:bold", 24);
  int32_t length = 0;
  for (char32_t c : std::u32string(U"かんじかんじ")) length += kana.Advance(c);
  const int32_t width = base.Advance(U'漢') / 4;
  const int32_t start = (width * 4 - length) / 2;
  ASSERT_LT(start, 0);
  const int32_t overshoot = -(start / 4);
  EXPECT_EQ(text.GetWord(0).cellRect.left, overshoot);
  EXPECT_EQ(textRect.right, overshoot + std::max(width, (start + length) / 4));
  // The result rectangle is the text before the ruby moved it.
  EXPECT_EQ(result.right, width);
}

TEST_F(QVKSTextLayoutTest, RubySpacingModesAndAlignment) {
  QVKSText text;
  Fill(text, u"IPAGothic", 12.0, u"漢");
  FreeTypeReference kana("IPAGothic:bold", 24);
  const int32_t advance = kana.Advance(U'か');
  QVKSTextRubi rubi;
  rubi.fontName = QVString(u"IPAGothic");
  rubi.size = 6.0;
  const SRect base{0, 100, 40, 148};
  // Three characters justified between over a base narrower than they are: a negative
  // spacing overlaps them rather than widening the base.
  rubi.text = QVString(u"かかか");
  rubi.flags = 0x1 | QVKSTextRubi::kAlignStart;
  SRect rect = base;
  rubi.LayoutText(text, nullptr, rect, 4, false, true, 0, 0);
  const int32_t spacing = (40 - 3 * advance) / 2;
  ASSERT_LT(spacing, 0);
  EXPECT_EQ(rect.GetWidth(), 2 * spacing + 3 * advance);
  // Fixed word space 0 sets the characters at their natural advances.
  rubi.flags = 0x8 | QVKSTextRubi::kAlignStart;
  rect = base;
  rubi.LayoutText(text, nullptr, rect, 4, false, true, 0, 0);
  EXPECT_EQ(rect.GetWidth(), 3 * advance);
  // One character ignores the spacing and follows its alignment alone.
  rubi.text = QVString(u"か");
  for (int32_t align : {QVKSTextRubi::kAlignStart, QVKSTextRubi::kAlignCentre, QVKSTextRubi::kAlignEnd}) {
    rubi.flags = 0x2 | align;
    rect = base;
    rubi.LayoutText(text, nullptr, rect, 4, false, true, 0, 0);
    const int32_t left = align == QVKSTextRubi::kAlignStart    ? 0
                         : align == QVKSTextRubi::kAlignCentre ? (40 - advance) / 2
                                                               : 40 - advance;
    EXPECT_EQ(rect, (SRect{left, 100 - kana.LineHeight(), left + advance, 100})) << align;
  }
}

TEST_F(QVKSTextLayoutTest, UprightRunsAreRenderedOnceAndThenOnlyPlaced) {
  QVKSText text;
  text.SetFlags(QVKSText::kOversample | QVKSText::kVertical);
  Fill(text, u"IPAGothic", 12.0, u"漢12");
  SSize size;
  EXPECT_FALSE(text.MeasureHorizontalRun(1, 1, size, 4));
  EXPECT_EQ(size, SSize{});
  ASSERT_TRUE(text.MeasureHorizontalRun(1, 2, size, 4));
  FreeTypeReference reference("IPAGothic", 48);
  EXPECT_EQ(size.width, reference.Advance(U'1') / 4 + reference.Advance(U'2') / 4);
  EXPECT_EQ(size.height, reference.LineHeight() / 4);
  m_seam.renders = 0;
  text.PlaceHorizontalRun(1, 2, 10, 20, 4);
  EXPECT_EQ(m_seam.renders, 2);
  EXPECT_EQ(text.GetWord(1).drawnRect.left, 10);
  EXPECT_EQ(text.GetWord(2).drawnRect.left, 10 + reference.Advance(U'1') / 4);
  text.PlaceHorizontalRun(1, 2, 30, 20, 4);
  EXPECT_EQ(m_seam.renders, 2) << "already rendered upright";
  EXPECT_EQ(text.GetWord(1).drawnRect.left, 30);
  EXPECT_EQ(text.GetWord(1).clearRect.left, 10);
  EXPECT_EQ(text.GetWord(1).copied, 0);
}
