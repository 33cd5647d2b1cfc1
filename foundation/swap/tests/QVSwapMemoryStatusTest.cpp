#include <gtest/gtest.h>

#include "foundation/swap/QVSwapMemoryStatus.h"

namespace Quivane {
namespace {

TEST(QVSwapMemoryStatusTest, AlignUpToMultiple) {
  struct Case {
    int64_t value, step, expected;
  };
  const Case cases[] = {{0, 8192, 0},        {1, 8192, 8192},          {8192, 8192, 8192},
                        {8193, 8192, 16384}, {1310720, 8192, 1310720}, {67108864, 1310720, 68157440}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.expected, AlignUpToMultiple(c.value, c.step)) << c.value << " by " << c.step;
  }
}

TEST(QVSwapMemoryStatusTest, CompressedCopyIsKeptOnlyWhenItSavesAFifth) {
  struct Case {
    int64_t compressed, raw;
    bool keep;
  };
  const Case cases[] = {
      {100, 8192, false},                               // one step can never save a fifth of one step
      {0, 8192, false},          {49152, 65536, true},  // six steps of eight
      {49153, 65536, false},                            // seven steps
      {8192, 16384, true},                              // the copy takes at least one step
      {8193, 16384, false},      {100, 10000, true},    // the raw size counts in steps too: 16384
      {1048576, 1310720, false}, {1040384, 1310720, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.keep, IsCompressedCopyWorthKeeping(c.compressed, c.raw)) << c.compressed << " of " << c.raw;
  }
}

TEST(QVSwapMemoryStatusTest, MemoryFiguresAreConsistent) {
  SMemoryHolder chunk;
  QVAllocator::AllocateVirtualMemory(chunk, QVAllocator::GetShared(), 1 << 20);
  const int64_t used = GetUsedVirtualMemory();
  EXPECT_GE(used, 1 << 20);
  EXPECT_TRUE(IsVirtualMemoryUseWithin(used + (int64_t{1} << 40)));
  EXPECT_FALSE(IsVirtualMemoryUseWithin(0));
  QVAllocator::ReleaseVirtualMemory(chunk);
  const int64_t all = GetPhysicalMemoryHeadroom(0);
  EXPECT_GE(all, 268435456);
  EXPECT_EQ(all - 67108864, GetPhysicalMemoryHeadroom(67108864));
  EXPECT_NEAR(static_cast<double>(all) * 0.8, static_cast<double>(GetPhysicalMemoryShare(0.8)), 1.0);
}

}  // namespace
}  // namespace Quivane
