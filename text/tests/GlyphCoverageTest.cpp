#include <gtest/gtest.h>

#include "text/GlyphCoverage.h"

using namespace Quivane;

namespace {

QVBitmap1Bit OneBit(int32_t width, int32_t height) {
  QVBitmap1Bit bits;
  bits.Create(width, height);
  bits.Clear();
  return bits;
}

}  // namespace

TEST(GlyphCoverage, FourTimesOversamplingCountsEachBlock) {
  QVBitmap1Bit bits = OneBit(8, 4);
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) bits.Set(x, y);
  }
  bits.Set(6, 1);
  const QVBitmap::Pointer coverage = MakeCoverageBitmap(bits, 8, 4, 4);
  ASSERT_EQ(coverage->GetWidth(), 2);
  ASSERT_EQ(coverage->GetHeight(), 1);
  EXPECT_EQ(*coverage->GetPixelAddress(0, 0), 255);
  EXPECT_EQ(*coverage->GetPixelAddress(1, 0), 15);
}

TEST(GlyphCoverage, ASmallImageStillGivesOnePixel) {
  QVBitmap1Bit bits = OneBit(3, 5);
  bits.Set(0, 0);
  bits.Set(2, 3);
  bits.Set(1, 4);  // below the first block: not counted
  const QVBitmap::Pointer coverage = MakeCoverageBitmap(bits, 3, 5, 4);
  ASSERT_EQ(coverage->GetWidth(), 1);
  ASSERT_EQ(coverage->GetHeight(), 1);
  EXPECT_EQ(*coverage->GetPixelAddress(0, 0), 2 * 255 / 16);
}

TEST(GlyphCoverage, WithoutOversamplingEachBitIsFullOrEmpty) {
  QVBitmap1Bit bits = OneBit(10, 2);
  bits.Set(9, 1);
  bits.Set(0, 0);
  const QVBitmap::Pointer coverage = MakeCoverageBitmap(bits, 10, 2, 1);
  ASSERT_EQ(coverage->GetWidth(), 10);
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const bool set = (x == 9 && y == 1) || (x == 0 && y == 0);
      EXPECT_EQ(*coverage->GetPixelAddress(x, y), set ? 255 : 0) << x << "," << y;
    }
  }
}
