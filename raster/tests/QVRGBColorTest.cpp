#include <gtest/gtest.h>

#include <array>

#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVRGBColor.h"

namespace Quivane {
namespace {

using Bytes = std::array<int, 3>;

Bytes Of(const QVRGBColor& c) { return {c.GetRed8(), c.GetGreen8(), c.GetBlue8()}; }
QVRGBColor C8(const Bytes& b) {
  return QVRGBColor::From8(static_cast<uint8_t>(b[0]), static_cast<uint8_t>(b[1]),
                           static_cast<uint8_t>(b[2]));
}

// Every result of the arithmetic is stored through the 8-bit setter.
void ExpectStoredAt8Bits(const QVRGBColor& c) {
  EXPECT_EQ(c.GetRed(), c.GetRed8() * 0x01010101u);
  EXPECT_EQ(c.GetGreen(), c.GetGreen8() * 0x01010101u);
  EXPECT_EQ(c.GetBlue(), c.GetBlue8() * 0x01010101u);
}

TEST(QVRGBColorTest, SettersAndGettersAtEachDepth) {
  EXPECT_EQ(QVRGBColor().GetRed(), 0u);
  EXPECT_EQ(QVRGBColor().GetBlue(), 0u);

  const QVRGBColor c8 = QVRGBColor::From8(0xFF, 0x12, 0x80);
  EXPECT_EQ(c8.GetRed(), 0xFFFFFFFFu);
  EXPECT_EQ(c8.GetGreen(), 0x12121212u);
  EXPECT_EQ(c8.GetBlue(), 0x80808080u);
  EXPECT_EQ(c8.GetRed16(), 0xFFFF);

  const QVRGBColor c16 = QVRGBColor::From16(0x1234, 0x80FF, 0xFFFF);
  EXPECT_EQ(c16.GetRed(), 0x12341234u);
  EXPECT_EQ(c16.GetRed8(), 0x12);
  EXPECT_EQ(c16.GetGreen8(), 0x80);
  EXPECT_EQ(c16.GetBlue(), 0xFFFFFFFFu);

  const QVRGBColor raw = QVRGBColor::FromRaw(0x89ABCDEF, 1, 0xF0000000);
  EXPECT_EQ(raw.GetRed16(), 0x89AB);
  EXPECT_EQ(raw.GetGreen(), 1u);
  EXPECT_EQ(raw.GetBlueBits(4), 0xFu);
  EXPECT_EQ(raw.GetRedBits(12), 0x89Au);
  EXPECT_EQ(raw.GetGreenBits(32), 1u);
}

TEST(QVRGBColorTest, SetBitsMatchesTheFixedSettersAndReplicatesOtherDepths) {
  EXPECT_TRUE(QVRGBColor(1, 2, 3, 8).IsEqual(QVRGBColor::From8(1, 2, 3)));
  EXPECT_TRUE(QVRGBColor(0x1234, 2, 0xFFFF, 16).IsEqual(QVRGBColor::From16(0x1234, 2, 0xFFFF)));
  EXPECT_TRUE(QVRGBColor(1, 2, 3, 32).IsEqual(QVRGBColor::FromRaw(1, 2, 3)));

  QVRGBColor c;
  c.SetBits(0xABC, 0x5, 0x0, 12);
  EXPECT_EQ(c.GetRed(), 0xABCABCABu);
  EXPECT_EQ(c.GetGreen(), 0x00500500u);
  EXPECT_EQ(c.GetBlue(), 0u);
  c.SetBits(1, 0, 1, 1);
  EXPECT_EQ(c.GetRed(), 0xFFFFFFFFu);
  EXPECT_EQ(c.GetGreen(), 0u);
}

TEST(QVRGBColorTest, IsEqualComparesRawValues) {
  QVRGBColor a = QVRGBColor::From8(1, 2, 3);
  QVRGBColor b = QVRGBColor::FromRaw(1, 2, 3);
  EXPECT_FALSE(a.IsEqual(b));
  b = a;
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_FALSE(a.IsEqual(QVRGBColor::From8(1, 2, 4)));
  EXPECT_FALSE(a.IsEqual(QVRGBColor::From8(0, 2, 3)));
}

TEST(QVRGBColorTest, BadComponentLeavesTheColourUnchanged) {
  QVRGBColor c = QVRGBColor::From8(9, 8, 7);
  EXPECT_EQ(Testing::CodeOf([&] { c.SetBits(1, 2, 0x100, 8); }), 2);
  EXPECT_TRUE(c.IsEqual(QVRGBColor::From8(9, 8, 7)));
}

struct SMixCase {
  Bytes a;
  Bytes b;
  int weight;
  Bytes expected;
};

TEST(QVRGBColorTest, MixTruncatesPerChannel) {
  const SMixCase cases[] = {
      {{200, 100, 50}, {10, 20, 30}, 77, {67, 44, 36}},
      {{255, 255, 255}, {0, 0, 0}, 1, {1, 1, 1}},
      {{0, 0, 0}, {255, 255, 255}, 254, {1, 1, 1}},
      {{12, 34, 56}, {250, 240, 230}, 96, {160, 162, 164}},
      {{1, 2, 3}, {4, 5, 6}, 128, {2, 3, 4}},
      {{255, 255, 255}, {0, 0, 0}, 128, {128, 128, 128}},
      {{0, 0, 0}, {255, 255, 255}, 128, {127, 127, 127}},
  };
  for (const SMixCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "weight " << c.weight);
    const QVRGBColor mixed = QVRGBColor::Mix(C8(c.a), C8(c.b), static_cast<uint8_t>(c.weight));
    EXPECT_EQ(Of(mixed), c.expected);
    ExpectStoredAt8Bits(mixed);
  }
}

TEST(QVRGBColorTest, FullAndZeroWeightGiveExactlyOneSide) {
  for (int v = 0; v < 256; v += 17) {
    const Bytes a = {v, 255 - v, (v * 7) % 256};
    const Bytes b = {(v * 3) % 256, v / 2, 255};
    EXPECT_EQ(Of(QVRGBColor::Mix(C8(a), C8(b), 255)), a);
    EXPECT_EQ(Of(QVRGBColor::Mix(C8(a), C8(b), 0)), b);
  }
}

TEST(QVRGBColorTest, MixUsesOnlyTheTopByteOfDeeperChannels) {
  const QVRGBColor deep = QVRGBColor::From16(0x80FF, 0x00FF, 0xFFFE);
  const QVRGBColor same = QVRGBColor::Mix(deep, QVRGBColor(), 255);
  EXPECT_EQ(same.GetRed(), 0x80808080u);
  EXPECT_EQ(same.GetGreen(), 0u);
  EXPECT_EQ(same.GetBlue(), 0xFFFFFFFFu);
}

TEST(QVRGBColorTest, NamedMixesUseTheirFixedWeights) {
  const QVRGBColor a = C8({12, 34, 56});
  const QVRGBColor b = C8({250, 240, 230});
  EXPECT_EQ(Of(QVRGBColor::MixFixed96(a, b)), (Bytes{160, 162, 164}));
  EXPECT_EQ(Of(QVRGBColor::MixHalf(C8({255, 255, 255}), QVRGBColor())), (Bytes{128, 128, 128}));
  EXPECT_EQ(Of(QVRGBColor::MixHalf(QVRGBColor(), C8({255, 255, 255}))), (Bytes{127, 127, 127}));
  // The channel's top byte is the weight of the first colour; its lower bits play no part.
  EXPECT_EQ(Of(QVRGBColor::MixByChannel(C8({200, 100, 50}), C8({10, 20, 30}), QVChannel::From16(0x4DFF))),
            (Bytes{67, 44, 36}));
  EXPECT_EQ(Of(QVRGBColor::MixByChannel(a, b, QVChannel::From8(255))), (Bytes{12, 34, 56}));
}

TEST(QVRGBColorTest, LightenAndLightenSlightly) {
  const struct {
    Bytes c;
    Bytes lighten;
    Bytes slightly;
  } cases[] = {
      {{0, 0, 0}, {63, 63, 63}, {31, 31, 31}},
      {{255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
      {{100, 150, 200}, {138, 175, 213}, {118, 162, 206}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Of(QVRGBColor::Lighten(C8(c.c))), c.lighten);
    EXPECT_EQ(Of(QVRGBColor::LightenSlightly(C8(c.c))), c.slightly);
    ExpectStoredAt8Bits(QVRGBColor::Lighten(C8(c.c)));
  }
}

struct SShadeCase {
  Bytes base;
  std::array<Bytes, 4> shades;
};

TEST(QVRGBColorTest, ShadeGivesTheFourBevelShades) {
  const SShadeCase cases[] = {
      {{128, 128, 128}, {{{159, 159, 159}, {143, 143, 143}, {112, 112, 112}, {96, 96, 96}}}},
      // Luminance above 224: the highlights mix towards grey 160.
      {{255, 255, 255}, {{{231, 231, 231}, {243, 243, 243}, {224, 224, 224}, {192, 192, 192}}}},
      {{225, 225, 225}, {{{208, 208, 208}, {217, 217, 217}, {197, 197, 197}, {169, 169, 169}}}},
      {{224, 224, 224}, {{{231, 231, 231}, {227, 227, 227}, {196, 196, 196}, {168, 168, 168}}}},
      // Luminance below 32: the shadows mix towards grey 96 with their weights swapped.
      {{0, 0, 0}, {{{63, 63, 63}, {31, 31, 31}, {23, 23, 23}, {11, 11, 11}}}},
      {{31, 31, 31}, {{{86, 86, 86}, {58, 58, 58}, {47, 47, 47}, {38, 38, 38}}}},
      {{32, 32, 32}, {{{87, 87, 87}, {59, 59, 59}, {28, 28, 28}, {24, 24, 24}}}},
      {{0, 0, 255}, {{{63, 63, 255}, {31, 31, 255}, {23, 23, 215}, {11, 11, 235}}}},
      {{255, 0, 0}, {{{255, 63, 63}, {255, 31, 31}, {224, 0, 0}, {192, 0, 0}}}},
      {{10, 200, 30}, {{{70, 213, 85}, {39, 206, 57}, {8, 175, 26}, {7, 150, 22}}}},
  };
  for (const SShadeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "base " << c.base[0] << "," << c.base[1] << "," << c.base[2]);
    const QVBevelShades shades = QVRGBColor::Shade(C8(c.base));
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(Of(shades[i]), c.shades[i]) << "shade " << i;
      ExpectStoredAt8Bits(shades[i]);
    }
  }
}

}  // namespace
}  // namespace Quivane
