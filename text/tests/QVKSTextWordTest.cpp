#include <gtest/gtest.h>

#include "text/QVKSTextRubi.h"
#include "text/QVKSTextWord.h"

using namespace Quivane;

namespace {

QVBitmap::Pointer Coverage(int32_t width, int32_t height, uint8_t value) {
  QVBitmap::Pointer bitmap = QVBitmap::CreateShared();
  EXPECT_TRUE(bitmap->Init(width, height, 1, 1));
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) *bitmap->GetPixelAddress(x, y) = static_cast<uint8_t>(value + x + y);
  }
  return bitmap;
}

QVKSTextWord DrawnWord() {
  QVKSTextWord word;
  word.text = QVString(u"\u6F22");
  word.fontName = QVString(u"IPAGothic");
  word.substituteFontName = QVString(u"DejaVu Sans");
  word.wordColor = QVRGBColor::From8(10, 20, 30);
  word.cellRect = {1, 2, 3, 4};
  word.hitRect = {5, 6, 7, 8};
  word.cachedWidth = 9;
  word.bitmap = Coverage(3, 2, 40);
  word.bitmapOffsetX = 1;
  word.bitmapOffsetY = 2;
  word.bitmapFlags = QVKSTextWord::kBitmapUpright;
  word.SetNeedCopyInfo(10, 20, false);
  word.copied = 1;
  return word;
}

}  // namespace

TEST(QVKSTextWord, CopyWithoutDrawStateDropsTheGlyphButKeepsColourAndSubstitute) {
  const QVKSTextWord source = DrawnWord();
  const QVKSTextWord copy(source, false);
  EXPECT_EQ(copy.bitmap, nullptr);
  EXPECT_EQ(copy.copied, 0);
  EXPECT_EQ(copy.drawnRect, SRect{});
  EXPECT_EQ(copy.clearRect, SRect{});
  EXPECT_EQ(copy.bitmapOffsetX, 0);
  EXPECT_EQ(copy.bitmapFlags, 0);
  EXPECT_EQ(copy.GetWordColor().GetBlue8(), 30);
  EXPECT_EQ(copy.GetWordColor().GetRed8(), 10);
  EXPECT_EQ(copy.substituteFontName, source.substituteFontName);
  EXPECT_EQ(copy.GetText(), source.text);
  EXPECT_EQ(copy.hitRect, source.hitRect);
  EXPECT_EQ(copy.cachedWidth, 0) << "measurements kept between layouts are never copied";
}

TEST(QVKSTextWord, CopyWithDrawStateOwnsItsOwnGlyph) {
  const QVKSTextWord source = DrawnWord();
  const QVKSTextWord copy(source);
  ASSERT_NE(copy.bitmap, nullptr);
  EXPECT_NE(copy.bitmap, source.bitmap);
  EXPECT_EQ(copy.drawnRect, (SRect{9, 18, 12, 20}));
  EXPECT_EQ(copy.copied, 1);
  EXPECT_EQ(copy.bitmapFlags, QVKSTextWord::kBitmapUpright);
  EXPECT_EQ(*copy.bitmap->GetPixelAddress(2, 1), 43);
  *copy.bitmap->GetPixelAddress(2, 1) = 0;
  EXPECT_EQ(*source.bitmap->GetPixelAddress(2, 1), 43);
}

TEST(QVKSTextWord, CopyInfoFollowsMovesAndForce) {
  QVKSTextWord word = DrawnWord();
  word.SetNeedCopyInfo(10, 20, false);
  EXPECT_EQ(word.copied, 1);
  EXPECT_EQ(word.drawnRect, (SRect{9, 18, 12, 20}));
  word.SetNeedCopyInfo(15, 20, false);
  EXPECT_EQ(word.copied, 0);
  EXPECT_EQ(word.clearRect, (SRect{9, 18, 12, 20}));
  EXPECT_EQ(word.drawnRect, (SRect{14, 18, 17, 20}));
  word.copied = 1;
  word.SetNeedCopyInfo(15, 20, true);
  EXPECT_EQ(word.copied, 0);
  EXPECT_EQ(word.clearRect, SRect{});
  QVKSTextWord blank;
  blank.SetNeedCopyInfo(3, 3, true);
  EXPECT_EQ(blank.drawnRect, SRect{});
}

TEST(QVKSTextWord, SubstituteNameOnlyWhenItDiffers) {
  QVKSTextWord word = DrawnWord();
  word.SetUseFontName(QVString(u"IPAGothic"));
  EXPECT_EQ(word.substituteFontName.GetLength(), 0);
  word.SetUseFontName(QVString(u"Other"));
  EXPECT_EQ(word.substituteFontName, QVString(u"Other"));
  word.styleFlags = QVKSTextWord::kHorizontalInVertical;
  EXPECT_TRUE(word.IsHorizontalInVerticalMember());
  word.styleFlags |= QVKSTextWord::kLineBreak;
  EXPECT_FALSE(word.IsHorizontalInVerticalMember());
}

TEST(QVKSTextRubi, CopiesAndPlacementAsWordsWithoutOffset) {
  QVKSTextRubi rubi;
  EXPECT_FALSE(rubi.IsValid());
  rubi.text = QVString(u"\u304B\u3093");
  rubi.firstWord = 3;
  rubi.bitmap = Coverage(4, 2, 1);
  rubi.SetNeedCopyInfo(5, 6, false);
  EXPECT_EQ(rubi.drawnRect, (SRect{5, 6, 9, 8}));
  rubi.copied = 1;
  const QVKSTextRubi bare(rubi, false);
  EXPECT_TRUE(bare.IsValid());
  EXPECT_EQ(bare.bitmap, nullptr);
  EXPECT_EQ(bare.copied, 0);
  EXPECT_EQ(bare.firstWord, 3);
  const QVKSTextRubi full(rubi);
  ASSERT_NE(full.bitmap, nullptr);
  EXPECT_NE(full.bitmap, rubi.bitmap);
  EXPECT_EQ(full.drawnRect, rubi.drawnRect);
  QVKSTextRubi earlier;
  earlier.firstWord = 1;
  EXPECT_TRUE(QVKSTextRubi::SortRubiProc(&earlier, &rubi));
  EXPECT_FALSE(QVKSTextRubi::SortRubiProc(&rubi, &earlier));
}
