#include <gtest/gtest.h>

#include <functional>

#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVCMYKColor.h"
#include "raster/QVRGBColor.h"

using namespace Quivane;

namespace {

using Quivane::Testing::CodeOf;

}  // namespace

TEST(QVCMYKColor, EightBitValuesReadBackAtEveryDepth) {
  const QVCMYKColor c = QVCMYKColor::From8(255, 128, 0, 1);
  EXPECT_EQ(c.GetCyan(), 0xFFFFFFFFu);
  EXPECT_EQ(c.GetMagenta16(), 0x8080);
  EXPECT_EQ(c.GetYellow8(), 0);
  EXPECT_EQ(c.GetBlack8(), 1);
  EXPECT_EQ(c.GetBlackBits(32), 0x01010101u);
  EXPECT_EQ(c.GetMagentaBits(4), 8u);
}

TEST(QVCMYKColor, SmallDepthsRepeatEachChannelsOwnValue) {
  QVCMYKColor c;
  c.SetBits(15, 8, 0, 1, 4);
  EXPECT_EQ(c.GetCyan(), 0xFFFFFFFFu);
  EXPECT_EQ(c.GetMagenta(), 0x88888888u);
  EXPECT_EQ(c.GetYellow(), 0u);
  EXPECT_EQ(c.GetBlack(), 0x11111111u);
}

TEST(QVCMYKColor, FixedDepthsActAsTheirSetters) {
  QVCMYKColor a, b;
  a.SetBits(0x1234, 0xFFFF, 0, 7, 16);
  b.Set16(0x1234, 0xFFFF, 0, 7);
  EXPECT_TRUE(a == b);
  a.SetBits(0xDEADBEEF, 1, 2, 3, 32);
  EXPECT_EQ(a.GetCyanBits(32), 0xDEADBEEFu);
  EXPECT_EQ(a.GetBlack(), 3u);
}

TEST(QVCMYKColor, ABadComponentChangesNothing) {
  QVCMYKColor c = QVCMYKColor::From8(1, 2, 3, 4);
  const QVCMYKColor before = c;
  EXPECT_EQ(CodeOf([&] { c.SetBits(1, 2, 3, 16, 4); }), 2);
  EXPECT_EQ(CodeOf([&] { c.SetBits(1, 2, 3, 4, 0); }), 2);
  EXPECT_TRUE(c == before);
}

// Code that reads colours by channel position gets the same answers from a CMYK colour as
// the RGB getters give for an RGB colour with the same first three channels.
TEST(QVCMYKColor, PositionGettersMatchTheRgbGettersOfTheSameChannels) {
  const QVCMYKColor cmyk = QVCMYKColor::FromRaw(0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00);
  const QVRGBColor rgb = QVRGBColor::FromRaw(0x11223344, 0x55667788, 0x99AABBCC);
  EXPECT_EQ(cmyk.GetChannel(0).GetBits(5), rgb.GetRedBits(5));
  EXPECT_EQ(cmyk.GetChannel(1).GetRaw(), rgb.GetGreen());
  EXPECT_EQ(cmyk.GetChannel(2).Get8(), rgb.GetBlue8());
  EXPECT_EQ(cmyk.GetChannel(3).GetRaw(), 0xDDEEFF00u);
  EXPECT_EQ(CodeOf([&] { cmyk.GetChannel(4); }), 2);
}
