#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "raster/QVBrushWaterEdge.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

constexpr int32_t kWidth = 600;
constexpr int32_t kHeight = 300;  // 3 x 2 blocks of 256

// Coverage painted into blocks 0, 1 and 3 only (block 2, the top right, and block 4 stay
// unallocated), with a copy kept in a plain array for the reference scan.
class QVBrushWaterEdgeTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    m_image = QVVOffscreen::CreateShared();
    m_image->Create(kWidth, kHeight, 2, QVVOffscreen::kSingleChannel);
    m_mirror.assign(kWidth * kHeight, 0);
    std::mt19937 random(7);
    QVVOffscreenAccessor writer(m_image.get());
    ASSERT_EQ(writer.BeginAll(1), 1);
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const int32_t block = m_image->GetBlockIndex(x, y);
        if (block == 2 || block == 4) continue;
        // Mostly covered, with scattered holes.
        const uint16_t v = random() % 7 == 0 ? 0 : static_cast<uint16_t>(1 + random() % 0x8000);
        ASSERT_EQ(writer.MoveTo(x, y), 1);
        writer.SetAlpha(v);
        m_mirror[y * kWidth + x] = v;
      }
    }
    writer.End();
  }

  SWaterEdgeColumn Reference(int32_t x, int32_t y, int32_t r, const SRect& stroke) const {
    SWaterEdgeColumn out{r + 1, 0};
    if (x < stroke.left || x >= stroke.right) return out;
    for (int32_t row = y - r; row <= y + r; ++row) {
      if (row < stroke.top || row >= stroke.bottom) continue;
      const uint16_t v = (x < kWidth && row < kHeight && x >= 0 && row >= 0) ? m_mirror[row * kWidth + x] : 0;
      if (v == 0 && std::abs(row - y) < out.distance) out.distance = std::abs(row - y);
      if (v > out.largest) out.largest = v;
    }
    return out;
  }

  QVVOffscreen::Pointer m_image;
  std::vector<uint16_t> m_mirror;
};

TEST_F(QVBrushWaterEdgeTest, ColumnsMatchAPlainScanAcrossBlocks) {
  QVBrushWaterEdge edge;
  edge.SetParameters(5.5, 0.5, 0.5);
  ASSERT_EQ(edge.GetWindowRadius(), 6);
  const SRect stroke{230, 220, 560, 290};
  edge.BindSource(m_image, stroke);
  edge.PrepareArea(stroke);
  SWaterEdgeBlockCache cache;
  for (int32_t y = stroke.top; y < stroke.bottom; y += 3) {
    for (int32_t x = stroke.left - 8; x < stroke.right + 8; ++x) {
      const SWaterEdgeColumn got = edge.ScanColumn(x, y, 6, cache);
      const SWaterEdgeColumn want = Reference(x, y, 6, stroke);
      ASSERT_EQ(got.distance, want.distance) << x << "," << y;
      ASSERT_EQ(got.largest, want.largest) << x << "," << y;
    }
  }
}

TEST_F(QVBrushWaterEdgeTest, WindowIsCutToTheStrokeRectangleOnEverySide) {
  QVBrushWaterEdge edge;
  edge.SetParameters(4.0, 1.0, 0.0);
  const SRect stroke{10, 10, 20, 20};
  edge.BindSource(m_image, stroke);
  edge.PrepareArea(stroke);
  SWaterEdgeBlockCache cache;
  // Left of the rectangle and at its right edge: nothing is read.
  for (int32_t x : {9, 20}) {
    const SWaterEdgeColumn c = edge.ScanColumn(x, 15, 4, cache);
    EXPECT_EQ(c.distance, 5);
    EXPECT_EQ(c.largest, 0u);
  }
  // A hole on the rectangle's first row and one on its last row are both within reach.
  QVVOffscreenAccessor writer(m_image.get());
  ASSERT_EQ(writer.BeginAll(1), 1);
  for (int32_t y = 10; y < 20; ++y) {
    writer.MoveTo(12, y);
    writer.SetAlpha(y == 10 || y == 19 ? 0 : 100);
  }
  writer.End();
  edge.PrepareArea(stroke);
  cache = SWaterEdgeBlockCache{};
  EXPECT_EQ(edge.ScanColumn(12, 12, 4, cache).distance, 2);  // the window starts at the top row
  EXPECT_EQ(edge.ScanColumn(12, 17, 4, cache).distance, 2);  // and reaches the last row
  EXPECT_EQ(edge.ScanColumn(12, 14, 4, cache).distance, 4);
  EXPECT_EQ(edge.ScanColumn(12, 14, 4, cache).largest, 100u);
}

TEST_F(QVBrushWaterEdgeTest, UnallocatedBlocksCountAsUncovered) {
  QVBrushWaterEdge edge;
  edge.SetParameters(3.0, 1.0, 0.0);
  const SRect stroke{500, 250, 600, 270};  // straddles the unallocated top-right block
  edge.BindSource(m_image, stroke);
  edge.PrepareArea(stroke);
  SWaterEdgeBlockCache cache;
  EXPECT_EQ(edge.ScanColumn(520, 258, 3, cache).distance, 3);  // rows 255 and below are empty
  EXPECT_EQ(edge.ScanColumn(520, 252, 3, cache).distance, 0);
}

TEST(QVBrushWaterEdge, SwitchesOnOnlyWithAWindow) {
  QVBrushWaterEdge edge;
  edge.SetEnabled(true);
  EXPECT_FALSE(edge.IsEnabled());
  edge.SetParameters(0.5, 2.0, 0.0);
  EXPECT_EQ(edge.GetWindowRadius(), 1);
  edge.SetEnabled(true);
  EXPECT_TRUE(edge.IsEnabled());
  edge.SetParameters(1e-9, 1.0, 1.0);  // acts as a reset
  EXPECT_FALSE(edge.IsEnabled());
  EXPECT_EQ(edge.GetWindowRadius(), 0);
  edge.SetEnabled(false);
  EXPECT_FALSE(edge.IsEnabled());
}

}  // namespace
}  // namespace Quivane
