#include <gtest/gtest.h>

#include <functional>

#include "foundation/QVException.h"
#include "foundation/tests/ExceptionCode.h"
#include "raster/QVChannel.h"

namespace Quivane {
namespace {

using Quivane::Testing::CodeOf;

struct SReplicationCase {
  uint32_t value;
  int depth;
  uint32_t stored;
};

// Expected words worked out by writing the value's bits out and repeating them by hand.
constexpr SReplicationCase kReplicationCases[] = {
    {0x1, 1, 0xFFFFFFFF},         {0x0, 1, 0x00000000},         {0x2, 2, 0xAAAAAAAA},
    {0x1, 2, 0x55555555},         {0x5, 3, 0xB6DB6DB6},         {0x5, 4, 0x55555555},
    {0xE, 4, 0xEEEEEEEE},         {0x13, 5, 0x9CE739CE},        {0x2A, 6, 0xAAAAAAAA},
    {0x55, 7, 0xAB56AD5A},        {0x80, 8, 0x80808080},        {0xFF, 8, 0xFFFFFFFF},
    {0x1A5, 9, 0xD2E974BA},       {0x2F1, 10, 0xBC6F1BC6},      {0xABC, 12, 0xABCABCAB},
    {0x1FFF, 13, 0xFFFFFFFF},     {0x1234, 16, 0x12341234},     {0x80FF, 16, 0x80FF80FF},
    {0x1ABCD, 17, 0xD5E6EAF3},    {0xABCDEF, 24, 0xABCDEFAB},   {0x7FFFFFFF, 31, 0xFFFFFFFF},
    {0x40000001, 31, 0x80000003}, {0x89ABCDEF, 32, 0x89ABCDEF},
};

TEST(QVChannelTest, SetBitsStoresTheValueRepeatedFromTheTop) {
  for (const SReplicationCase& c : kReplicationCases) {
    SCOPED_TRACE(::testing::Message() << "value " << std::hex << c.value << " depth " << std::dec << c.depth);
    QVChannel channel;
    channel.SetBits(c.value, c.depth);
    EXPECT_EQ(channel.GetRaw(), c.stored);
    EXPECT_EQ(QVChannel::FromBits(c.value, c.depth).GetRaw(), c.stored);
    EXPECT_EQ(channel.GetBits(c.depth), c.value);
  }
}

// At every depth a written value reads back unchanged, and at every lower depth as its
// top bits.
TEST(QVChannelTest, EveryDepthReadsBackItsValueAndTruncatesBelow) {
  for (int depth = 1; depth <= 32; ++depth) {
    const uint32_t full = depth == 32 ? 0xFFFFFFFFu : (1u << depth) - 1;
    for (uint32_t value : {0u, 1u, full, full & 0x5A5A5A5Au, full & 0xC3C3C3C3u, (full >> 1) + 1}) {
      SCOPED_TRACE(::testing::Message() << "depth " << depth << " value " << value);
      const QVChannel channel = QVChannel::FromBits(value, depth);
      EXPECT_EQ(channel.GetBits(depth), value);
      for (int lower = 1; lower < depth; ++lower) {
        EXPECT_EQ(channel.GetBits(lower), value >> (depth - lower));
      }
      if (value == full) {
        EXPECT_EQ(channel.GetRaw(), 0xFFFFFFFFu);
      }
    }
  }
}

TEST(QVChannelTest, FixedDepthSettersReplicateAndGettersTakeTopBits) {
  QVChannel channel;
  channel.Set8(0xFF);
  EXPECT_EQ(channel.GetRaw(), 0xFFFFFFFFu);
  EXPECT_EQ(channel.Get16(), 0xFFFF);
  channel.Set16(0x1234);
  EXPECT_EQ(channel.GetRaw(), 0x12341234u);
  EXPECT_EQ(channel.Get8(), 0x12);
  channel.Set16(0x80FF);
  EXPECT_EQ(channel.Get8(), 0x80);  // truncated, not rounded
  EXPECT_EQ(QVChannel::From8(0x5C).GetRaw(), 0x5C5C5C5Cu);
  EXPECT_EQ(QVChannel::From16(0xBEEF).GetRaw(), 0xBEEFBEEFu);
  EXPECT_EQ(QVChannel::FromRaw(0x01020304).GetRaw(), 0x01020304u);
  EXPECT_EQ(QVChannel::FromRaw(0x01020304).GetBits(12), 0x010u);
  EXPECT_EQ(QVChannel().GetRaw(), 0u);
}

TEST(QVChannelTest, AssignAndIsEqualUseTheRawValue) {
  QVChannel a = QVChannel::From8(7);
  QVChannel b = QVChannel::FromRaw(7);
  EXPECT_FALSE(a.IsEqual(b));
  b.Assign(a);
  EXPECT_TRUE(a.IsEqual(b));
  EXPECT_EQ(b.GetRaw(), 0x07070707u);
}

TEST(QVChannelTest, BadDepthOrOversizedValueIsRefusedAndChangesNothing) {
  QVChannel channel = QVChannel::FromRaw(0x11223344);
  EXPECT_EQ(CodeOf([&] { channel.SetBits(0, 0); }), 2);
  EXPECT_EQ(CodeOf([&] { channel.SetBits(0, 33); }), 2);
  EXPECT_EQ(CodeOf([&] { channel.SetBits(2, 1); }), 2);
  EXPECT_EQ(CodeOf([&] { channel.SetBits(0x1000, 12); }), 2);
  EXPECT_EQ(CodeOf([&] { channel.SetBits(0x100, 8); }), 2);
  EXPECT_EQ(CodeOf([&] { channel.GetBits(0); }), 2);
  EXPECT_EQ(CodeOf([&] { channel.GetBits(33); }), 2);
  EXPECT_EQ(channel.GetRaw(), 0x11223344u);
}

}  // namespace
}  // namespace Quivane
