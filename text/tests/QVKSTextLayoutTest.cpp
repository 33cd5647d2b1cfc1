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
