#include <gtest/gtest.h>

#include "foundation/SRange.h"
#include "gui/controls/BreakTextToWidth.h"
#include "gui/controls/tests/ControlTestSupport.h"
#include "raster/draw/QVFont.h"

namespace Quivane {
namespace {

class BreakTextToWidthTest : public ControlTest {
 protected:
  // The plain way: from the whole rest, shorten one unit at a time until the start fits.
  std::vector<QVString> Reference(const QVString& text, int32_t maxWidth) const {
    if (font.GetStringExtent(text).width <= maxWidth) return {text};
    std::vector<QVString> lines;
    int32_t start = 0;
    while (start < text.GetLength()) {
      int32_t n = text.GetLength() - start;
      while (n > 0 && font.GetStringExtent(QVString(text, SRange{start, n})).width > maxWidth) --n;
      lines.emplace_back(text, SRange{start, n});
      start += n;
    }
    return lines;
  }
  std::vector<QVString> Break(const QVString& text, int32_t maxWidth) const {
    std::vector<QVString> lines{QVString("left over")};
    BreakTextToWidth(lines, text, font, 0, maxWidth);
    return lines;
  }

  const QVFont font{QVString(u"DejaVu Sans"), 12.0, 0, 96.0};
};

TEST_F(BreakTextToWidthTest, TextThatFitsIsOneLineEvenWhenEmpty) {
  EXPECT_EQ((std::vector<QVString>{QVString("Size")}), Break(QVString("Size"), 1000));
  EXPECT_EQ((std::vector<QVString>{QVString()}), Break(QVString(), 0));
}

TEST_F(BreakTextToWidthTest, LinesAreTheLongestStartsThatFit) {
  const QVString text("The quick brown fox jumps over the lazy dog; AVAVA To Ty WAW 1234567890 iiiiimmmmm");
  const int32_t whole = font.GetStringExtent(text).width;
  ASSERT_GT(whole, 200);
  for (const int32_t width : {whole / 2, whole / 3, 61, 40, 17}) {
    SCOPED_TRACE(width);
    const std::vector<QVString> lines = Break(text, width);
    EXPECT_EQ(Reference(text, width), lines);
    for (const QVString& line : lines) EXPECT_LE(font.GetStringExtent(line).width, width);
  }
  // Twice as wide as the room: two lines, or three where the first two fall short.
  const size_t halves = Break(text, (whole + 1) / 2).size();
  EXPECT_TRUE(halves == 2 || halves == 3) << halves;
}

TEST_F(BreakTextToWidthTest, AUnitWiderThanTheWidthStandsAloneAndNothingIsLost) {
  const QVString text("iiWii");
  const int32_t wide = font.GetStringExtent(QVString("W")).width;
  const int32_t narrow = font.GetStringExtent(QVString("ii")).width;
  ASSERT_LT(narrow, wide);
  const std::vector<QVString> lines = Break(text, narrow);
  EXPECT_EQ((std::vector<QVString>{QVString("ii"), QVString("W"), QVString("ii")}), lines);
  // No width at all: every unit on its own line.
  EXPECT_EQ((std::vector<QVString>{QVString("a"), QVString("b")}), Break(QVString("ab"), 0));
}

}  // namespace
}  // namespace Quivane
