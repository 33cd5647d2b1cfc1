#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/fonts/QVLegacyFont.h"
#include "platform/fonts/SystemTextDrawing.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

struct SImage {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<int32_t> values;  // alpha (coverage) per pixel

  int32_t At(int32_t x, int32_t y) const { return values[static_cast<size_t>(y) * width + x]; }
  // The inked columns' range; (-1, -1) when nothing is inked.
  std::pair<int32_t, int32_t> InkColumns() const {
    int32_t first = -1;
    int32_t last = -1;
    for (int32_t x = 0; x < width; ++x)
      for (int32_t y = 0; y < height; ++y)
        if (At(x, y) != 0) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
};

SImage ReadAlpha(QVVOffscreen& image) {
  SImage out;
  out.width = static_cast<int32_t>(image.GetWidth());
  out.height = static_cast<int32_t>(image.GetHeight());
  QVVOffscreenAccessor reader(&image);
  EXPECT_EQ(1, reader.BeginRect(0, image.GetBounds()));
  for (int32_t y = 0; y < out.height; ++y) {
    for (int32_t x = 0; x < out.width; ++x) {
      // A block never written reads as no ink.
      const bool readable = reader.MoveTo(x, y) == 1 && reader.GetAlpha() != nullptr;
      out.values.push_back(readable ? *reader.GetAlpha() : 0);
    }
  }
  return out;
}

class SystemTextDrawingTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_font = QVLegacyFont::Create(QVString(u"DejaVu Sans"), 12.0, 0, 96.0);
    ASSERT_NE(nullptr, m_font);
  }

  SImage Coverage(const char16_t* text, SSize size, int32_t flags = 0) {
    auto target = QVVOffscreen::CreateShared();
    DrawStringCoverage(*m_font, target, QVString(text), size, flags);
    return ReadAlpha(*target);
  }

  SImage Positioned(const char16_t* text, SSize size, const std::vector<double>& positions) {
    auto target = QVVOffscreen::CreateShared();
    DrawPositionedCoverage(*m_font, target, QVString(text), size, positions);
    return ReadAlpha(*target);
  }

  std::unique_ptr<QVLegacyFont> m_font;
};

TEST_F(SystemTextDrawingTest, BlackInkCoversFully) {
  const SImage block = Coverage(u"\u2588", {20, 20});
  ASSERT_EQ(20, block.width);
  EXPECT_EQ(255, *std::max_element(block.values.begin(), block.values.end()));
  EXPECT_EQ(255, block.At(3, 8));
  EXPECT_EQ(0, block.At(19, 19));
}

TEST_F(SystemTextDrawingTest, CoverageSpansBlocksOfTheTarget) {
  // 300 pixels wide: the text crosses the first block edge at 256.
  std::u16string text(40, u'M');
  const SImage wide = Coverage(text.c_str(), {300, 20});
  const auto [first, last] = wide.InkColumns();
  EXPECT_LT(first, 5);
  EXPECT_GT(last, 290);
  const SImage narrow = Coverage(u"MM", {300, 20});
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(narrow.At(x, y), wide.At(x, y));
}

TEST_F(SystemTextDrawingTest, VerticalTextRunsDownTheRightEdge) {
  auto vertical = QVLegacyFont::Create(QVString(u"@IPAGothic"), 18.0, 0, 96.0);
  ASSERT_NE(nullptr, vertical);
  const SSize size = vertical->MeasureString(QVString(u"日本語"), 0);
  auto target = QVVOffscreen::CreateShared();
  DrawStringCoverage(*vertical, target, QVString(u"日本語"), {size.width + 20, size.height}, 0);
  const SImage image = ReadAlpha(*target);
  const auto [first, last] = image.InkColumns();
  EXPECT_GE(first, 20);  // the column stands at the right edge
  int32_t top = -1;
  int32_t bottom = -1;
  for (int32_t y = 0; y < image.height; ++y)
    for (int32_t x = 0; x < image.width; ++x)
      if (image.At(x, y) != 0) {
        if (top < 0) top = y;
        bottom = y;
      }
  // Three letters one under the other: much taller than wide.
  EXPECT_GT(bottom - top, 2 * (last - first));
}

TEST_F(SystemTextDrawingTest, TurnedAndUnderlinedStyles) {
  const SSize size = m_font->MeasureString(QVString(u"AB"), 0);
  const SImage plain = Coverage(u"AB", size);
  auto turnedFont = QVLegacyFont::Create(QVString(u"DejaVu Sans"), 12.0, QVLegacyFont::kStyleTurned, 96.0);
  auto target = QVVOffscreen::CreateShared();
  DrawStringCoverage(*turnedFont, target, QVString(u"AB"), size, 0);
  const SImage turned = ReadAlpha(*target);
  std::vector<int32_t> reversed(plain.values.rbegin(), plain.values.rend());
  EXPECT_EQ(reversed, turned.values);

  auto underlined = QVLegacyFont::Create(QVString(u"DejaVu Sans"), 12.0, QVLegacyFont::kStyleUnderline, 96.0);
  DrawStringCoverage(*underlined, target, QVString(u"AB"), size, 0);
  const SImage lined = ReadAlpha(*target);
  bool fullRow = false;
  for (int32_t y = underlined->GetAscent(); y < size.height; ++y) {
    bool full = true;
    for (int32_t x = 0; x < size.width; ++x) full = full && lined.At(x, y) == 255;
    fullRow = fullRow || full;
  }
  EXPECT_TRUE(fullRow);
  // A shown prefix underlines its letter only.
  const SImage prefixed = Coverage(u"&AB", {size.width, size.height}, 0x08);
  EXPECT_NE(plain.values, prefixed.values);
  EXPECT_EQ(plain.values, Coverage(u"&AB", {size.width, size.height}, 0x10).values);
}

TEST_F(SystemTextDrawingTest, PositionsPlaceTheFirstLetterThenFollowTheAdvances) {
  const SImage moved = Positioned(u"abc", {80, 20}, {10.4, 0, 0});
  const SImage start = Positioned(u"abc", {80, 20}, {0, 0, 0});
  const SImage laidOut = Coverage(u"abc", {80, 20});
  for (int32_t y = 0; y < 20; ++y) {
    for (int32_t x = 0; x < 70; ++x) {
      ASSERT_EQ(start.At(x, y), moved.At(x + 10, y)) << x << "," << y;
      ASSERT_EQ(laidOut.At(x, y), start.At(x, y)) << x << "," << y;
    }
  }
  // A later position restarts the pen.
  const SImage split = Positioned(u"abc", {80, 20}, {0, 40.6, 0});
  const SImage c = Positioned(u"bc", {80, 20}, {41, 0});
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 30; x < 80; ++x) ASSERT_EQ(c.At(x, y), split.At(x, y));
  // Fewer positions than letters: nothing.
  auto target = QVVOffscreen::CreateShared();
  DrawPositionedCoverage(*m_font, target, QVString(u"abc"), {80, 20}, {1.0, 2.0});
  EXPECT_EQ(0u, target->GetWidth());
}

TEST_F(SystemTextDrawingTest, TabAdvancesLikeASpaceAndLineFeedDrawsNothing) {
  const std::vector<double> zero(3, 0.0);
  const SImage tab = Positioned(u"a\tb", {60, 20}, zero);
  const SImage space = Positioned(u"a b", {60, 20}, zero);
  EXPECT_EQ(space.values, tab.values);
  const SImage feed = Positioned(u"a\nb", {60, 20}, zero);
  const SImage joined = Positioned(u"ab", {60, 20}, {0, 0});
  EXPECT_EQ(joined.values, feed.values);
  EXPECT_NE(space.values, joined.values);
}

TEST_F(SystemTextDrawingTest, EllipsisShortensToTheWidth) {
  const SImage full = Coverage(u"Wide words here", {300, 20});
  const SImage cut = Coverage(u"Wide words here", {60, 20}, 0x1);
  EXPECT_GT(full.InkColumns().second, 60);
  EXPECT_LE(cut.InkColumns().second, 59);
  EXPECT_GT(cut.InkColumns().second, 30);
}

TEST_F(SystemTextDrawingTest, MaskOfAStemIsOneVerticalRun) {
  QVBitmap1Bit mask;
  DrawGlyphMask(*m_font, mask, u"l", 1, {2, 0}, {16, 20});
  ASSERT_EQ(16, mask.GetWidth());
  SRect bounds;
  ASSERT_EQ(1, mask.GetBounds(bounds));
  EXPECT_GT(bounds.bottom - bounds.top, 8);
  EXPECT_LE(bounds.right - bounds.left, 2);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 16; ++x)
      EXPECT_EQ(x >= bounds.left && x < bounds.right && y >= bounds.top && y < bounds.bottom, mask.Get(x, y));
  // The glyph's cell starts at the origin: moving the origin moves the run.
  QVBitmap1Bit moved;
  DrawGlyphMask(*m_font, moved, u"l", 1, {5, 1}, {16, 20});
  SRect movedBounds;
  ASSERT_EQ(1, moved.GetBounds(movedBounds));
  EXPECT_EQ(bounds.left + 3, movedBounds.left);
  EXPECT_EQ(bounds.top + 1, movedBounds.top);
}

TEST_F(SystemTextDrawingTest, OutlineMaskLeavesTheInsideOpen) {
  auto big = QVLegacyFont::Create(QVString(u"DejaVu Sans"), 48.0, 0, 96.0);
  QVBitmap1Bit filled;
  QVBitmap1Bit outline;
  DrawGlyphMask(*big, filled, u"\u2588", 1, {10, 10}, {90, 110});
  DrawGlyphOutlineMask(*big, outline, u"\u2588", 1, {10, 10}, {90, 110}, 2);
  SRect box;
  ASSERT_EQ(1, filled.GetBounds(box));
  const int32_t cx = (box.left + box.right) / 2;
  const int32_t cy = (box.top + box.bottom) / 2;
  EXPECT_TRUE(filled.Get(cx, cy));
  EXPECT_FALSE(outline.Get(cx, cy));
  bool edge = false;
  for (int32_t x = std::max(0, box.left - 2); x <= box.left + 2; ++x) edge = edge || outline.Get(x, cy);
  EXPECT_TRUE(edge);
}

TEST_F(SystemTextDrawingTest, OnlyOneOrTwoUnitLettersMakeMasks) {
  QVBitmap1Bit mask;
  DrawGlyphMask(*m_font, mask, u"abc", 3, {0, 0}, {16, 20});
  EXPECT_EQ(0, mask.GetWidth());
  DrawGlyphMask(*m_font, mask, u"\xD83D\xDE00", 2, {0, 0}, {16, 20});
  EXPECT_EQ(16, mask.GetWidth());
}

class ColourTextTest : public SystemTextDrawingTest {
 protected:
  static QVVOffscreen::Pointer MakeTarget() {
    auto target = QVVOffscreen::CreateShared();
    target->Create(512, 300, 1, QVVOffscreen::kFourChannel);
    return target;
  }
  const QVRGBColor m_black = QVRGBColor::From8(0, 0, 0);
  const QVChannel m_opaque = QVChannel::From8(255);
};

TEST_F(ColourTextTest, AClipDisjointFromTheTextAllocatesNoBlock) {
  auto target = MakeTarget();
  DrawStringInRect(*m_font, target, 10, 10, 200, 40, QVString(u"Hello"), 0, 0, m_black, m_opaque,
                   SRect{300, 200, 400, 260});
  DrawStringAt(*m_font, target, 10, 10, QVString(u"Hello"), 0, 0, m_black, m_opaque,
               SRect{300, 200, 400, 260});
  SRect allocated;
  EXPECT_EQ(0, target->GetAllocatedBounds(allocated));
}

TEST_F(ColourTextTest, RightAlignmentMeetsTheRightEdge) {
  auto left = MakeTarget();
  DrawStringInRect(*m_font, left, 20, 10, 200, 40, QVString(u"Hi"), 0, 0, m_black, m_opaque,
                   left->GetBounds());
  const auto [leftFirst, leftLast] = ReadAlpha(*left).InkColumns();
  EXPECT_GE(leftFirst, 20);
  EXPECT_LT(leftFirst, 24);
  auto right = MakeTarget();
  DrawStringInRect(*m_font, right, 20, 10, 200, 40, QVString(u"Hi"), 3, 0, m_black, m_opaque,
                   right->GetBounds());
  const auto [rightFirst, rightLast] = ReadAlpha(*right).InkColumns();
  EXPECT_LE(rightLast, 200);
  EXPECT_GT(rightLast, 195);
  EXPECT_EQ(leftLast - leftFirst, rightLast - rightFirst);
}

TEST_F(ColourTextTest, TextAcrossABlockEdgeIsCutToTheClip) {
  auto target = MakeTarget();
  const SRect clip{250, 0, 262, 300};
  DrawStringAt(*m_font, target, 240, 100, QVString(u"MMMMMM"), 0, 0, m_black, m_opaque, clip);
  const SImage image = ReadAlpha(*target);
  const auto [first, last] = image.InkColumns();
  EXPECT_EQ(250, first);
  EXPECT_EQ(261, last);
  SRect allocated;
  ASSERT_EQ(1, target->GetAllocatedBounds(allocated));
  EXPECT_EQ((SRect{0, 0, 512, 256}), allocated);
}

}  // namespace
}  // namespace Quivane
