#pragma once

#include <gtest/gtest.h>

#include "foundation/swap/QVSwapAllocator.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"

namespace Quivane {

// Offscreen pixels live in the process's swap memory.
class SwapMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(1, InitializeSwapMemory()); }
  void TearDown() override { TerminateSwapMemory(); }

  static int64_t RawBytesInUse() { return GetSwapMemoryAllocator()->GetRawAllocator()->GetBytesInUse(); }
};

}  // namespace Quivane
