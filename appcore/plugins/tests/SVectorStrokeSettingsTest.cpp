#include <gtest/gtest.h>

#include <cstring>

#include "appcore/plugins/SVectorStrokeSettings.h"

namespace Quivane {
namespace {

// Read back as a plug-in would: raw little-endian bytes at the fixed offsets.
template <class T>
T At(const unsigned char* bytes, size_t offset) {
  T value;
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

TEST(SVectorStrokeSettingsTest, DefaultsAtTheirOffsets) {
  SVectorStrokeSettings settings;
  unsigned char bytes[48];
  std::memcpy(bytes, &settings, sizeof(bytes));
  const unsigned char head[8] = {48, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(bytes, head, sizeof(head)), 0);
  EXPECT_EQ(At<uint32_t>(bytes, 8), 0u);
  EXPECT_EQ(At<int32_t>(bytes, 12), 2);
  EXPECT_EQ(At<double>(bytes, 16), 1.0);
  EXPECT_EQ(At<double>(bytes, 24), 1.0);
  EXPECT_EQ(At<double>(bytes, 32), 0.0);
  EXPECT_EQ(At<double>(bytes, 40), 1.0);
}

}  // namespace
}  // namespace Quivane
