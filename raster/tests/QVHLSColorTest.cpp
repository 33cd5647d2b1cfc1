#include <gtest/gtest.h>

#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVHLSColor.h"

namespace Quivane {
namespace {

TEST(QVHLSColorTest, EightBitValueFillsAllBitsAndReadsBackAt16) {
  const QVHLSColor c(255, 0, 0x80, 8);
  EXPECT_EQ(c.GetHue(), 0xFFFFFFFFu);
  EXPECT_EQ(c.GetHueBits(16), 0xFFFFu);
  EXPECT_EQ(c.GetSaturation(), 0x80808080u);
}

TEST(QVHLSColorTest, SecondChannelAtEightBitsOfSixteenBitColour) {
  const QVHLSColor c(0, 0x1234, 0xABCD, 16);
  EXPECT_EQ(c.GetLightnessBits(8), 0x12u);
  EXPECT_EQ(c.GetLightness(), 0x12341234u);
  EXPECT_EQ(c.GetSaturation16(), 0xABCD);
}

TEST(QVHLSColorTest, RawAndSixteenBitSettersKeepMemberOrder) {
  QVHLSColor c(1, 2, 3);
  EXPECT_EQ(c.GetHue(), 1u);
  EXPECT_EQ(c.GetLightness(), 2u);
  EXPECT_EQ(c.GetSaturation(), 3u);
  c.Set16(0x0001, 0x8000, 0xFFFF);
  EXPECT_EQ(c.GetHue(), 0x00010001u);
  EXPECT_EQ(c.GetLightness(), 0x80008000u);
  EXPECT_EQ(c.GetSaturation(), 0xFFFFFFFFu);
  const QVHLSColor copy = c;
  EXPECT_EQ(copy.GetLightness(), 0x80008000u);
}

TEST(QVHLSColorTest, OddDepthReplicatesBits) {
  // 3 bits 101 repeated from bit 31 down: 101101...10 (the last copy cut to two bits).
  const QVHLSColor c(5, 0, 7, 3);
  EXPECT_EQ(c.GetHue(), 0xB6DB6DB6u);
  EXPECT_EQ(c.GetHueBits(3), 5u);
  EXPECT_EQ(c.GetSaturation(), 0xFFFFFFFFu);
}

TEST(QVHLSColorTest, BadDepthOrValueChangesNothing) {
  QVHLSColor c(7, 8, 9);
  EXPECT_EQ(Testing::CodeOf([&] { c.SetBits(1, 2, 3, 0); }), 2);
  EXPECT_EQ(Testing::CodeOf([&] { c.SetBits(1, 256, 3, 8); }), 2);
  EXPECT_EQ(c.GetHue(), 7u);
  EXPECT_EQ(c.GetLightness(), 8u);
  EXPECT_EQ(c.GetSaturation(), 9u);
}

}  // namespace
}  // namespace Quivane
