#include <gtest/gtest.h>

#include <vector>

#include "raster/OneBitBlock.h"

namespace Quivane {
namespace {

TEST(OneBitBlockTest, PackSetsBitsFromTheTopBitInOrder) {
  struct Case {
    std::vector<uint8_t> samples;
    uint8_t packed;
  };
  const Case cases[] = {
      {{255, 0, 0, 0, 0, 0, 0, 0}, 0x80},
      {{0, 0, 0, 0, 0, 0, 0, 128}, 0x01},
      {{127, 127, 127, 127, 127, 127, 127, 127}, 0x00},
      {{128, 0, 200, 0, 129, 0, 255, 1}, 0xAA},
  };
  for (const Case& c : cases) {
    uint8_t packed = 0x5A;
    PackOneBitSamples(&packed, c.samples.data(), 8);
    EXPECT_EQ(c.packed, packed);
  }
}

TEST(OneBitBlockTest, UnpackGivesFullOrEmptySamples) {
  const uint8_t packed[2] = {0xA0, 0x01};
  uint8_t samples[16];
  UnpackOneBitSamples(samples, packed, 16);
  const uint8_t expected[16] = {255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(expected[i], samples[i]) << i;
}

TEST(OneBitBlockTest, GrayBlockRoundTripsBothPlanes) {
  const int32_t side = 16;
  const int32_t packedColor = side * side / 8;
  const int32_t workingColor = side * side;
  std::vector<uint8_t> working(2 * side * side);
  for (size_t i = 0; i < working.size(); ++i) working[i] = (i * 7 % 3 == 0) ? 200 : 20;
  std::vector<uint8_t> packed(2 * side * side / 8);
  PackOneBitBlock(packed.data(), packedColor, working.data(), 0x11, workingColor, side, side);
  std::vector<uint8_t> back(working.size(), 7);
  UnpackOneBitBlock(back.data(), workingColor, packed.data(), 0x11, packedColor, side, side);
  for (size_t i = 0; i < working.size(); ++i) ASSERT_EQ(working[i] >= 128 ? 255 : 0, back[i]) << i;
}

TEST(OneBitBlockTest, SingleChannelBlockLeavesTheRestAlone) {
  std::vector<uint8_t> working(64, 255);
  std::vector<uint8_t> packed(16, 0x33);
  PackOneBitBlock(packed.data(), 8, working.data(), 1, 64, 8, 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0xFF, packed[i]);
  for (int i = 8; i < 16; ++i) EXPECT_EQ(0x33, packed[i]);
  PackOneBitBlock(nullptr, 8, working.data(), 1, 64, 8, 8);  // nothing to write into
}

}  // namespace
}  // namespace Quivane
