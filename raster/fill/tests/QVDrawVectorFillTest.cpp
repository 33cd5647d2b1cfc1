#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/QVDrawVectorFill.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class QVDrawVectorFillTest : public SwapMemoryTest {
 protected:
  static std::shared_ptr<QVVOffscreen> MakeCoverage(uint32_t width, uint32_t height) {
    auto coverage = QVVOffscreen::CreateShared();
    coverage->SetupSingleChannel(width, height, 2);
    return coverage;
  }

  static uint16_t At(QVVOffscreen& coverage, int32_t x, int32_t y) {
    QVVOffscreenAccessor reader(&coverage);
    EXPECT_EQ(reader.BeginRect(0, {x, y, x + 1, y + 1}), 1);
    if (reader.MoveTo(x, y) == 0 || reader.GetAlpha() == nullptr) return 0;
    return *reinterpret_cast<const uint16_t*>(reader.GetAlpha());
  }

  static std::shared_ptr<QVVOffscreen> Fill(const std::vector<SPointD>& points, uint32_t width,
                                            uint32_t height, const SRect& area, int32_t antiAlias) {
    auto coverage = MakeCoverage(width, height);
    QVDrawVectorFill fill;
    fill.SetPoints(points);
    fill.SetTarget(coverage, area);
    fill.SetAntiAlias(antiAlias);
    fill.Fill();
    return coverage;
  }

  // The even-odd rule by ray casting to the right of a point.
  static bool Inside(const std::vector<SPointD>& polygon, double x, double y) {
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const SPointD& a = polygon[i];
      const SPointD& b = polygon[j];
      if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
  }

  static std::vector<SPointD> Star(double cx, double cy, double radius) {
    std::vector<SPointD> points;
    for (int i = 0; i < 5; ++i) {
      // Every second tip of a pentagon: the one-stroke star.
      const double angle = -std::numbers::pi / 2 + i * 4 * std::numbers::pi / 5;
      points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return points;
  }

  // Every pixel of the area is full where its sample point lies inside, else empty.
  static void ExpectEvenOdd(QVVOffscreen& coverage, const std::vector<SPointD>& polygon, const SRect& area) {
    int mismatches = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        const uint16_t expected = Inside(polygon, x + 0.501, y + 0.501) ? 0x8000 : 0;
        if (At(coverage, x, y) != expected && ++mismatches < 5) {
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << At(coverage, x, y);
        }
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
};

TEST_F(QVDrawVectorFillTest, HardEdgedRectangleFillsItsPixels) {
  const std::vector<SPointD> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  auto coverage = Fill(square, 16, 16, {0, 0, 16, 16}, 0);
  EXPECT_EQ(At(*coverage, 0, 0), 0x8000);
  EXPECT_EQ(At(*coverage, 9, 9), 0x8000);
  EXPECT_EQ(At(*coverage, 10, 5), 0);
  EXPECT_EQ(At(*coverage, 5, 10), 0);
}

TEST_F(QVDrawVectorFillTest, HardEdgedFillFollowsTheEvenOddRuleAcrossBlocks) {
  const std::vector<SPointD> star = Star(300.3, 280.7, 270.2);
  const SRect area{0, 0, 600, 560};
  auto coverage = Fill(star, 600, 560, area, 0);
  EXPECT_EQ(At(*coverage, 300, 280), 0);  // the centre is crossed twice
  EXPECT_EQ(At(*coverage, 300, 60), 0x8000);
  ExpectEvenOdd(*coverage, star, area);
}

TEST_F(QVDrawVectorFillTest, PointsAboveTheAreaAreSteppedThrough) {
  const std::vector<SPointD> slanted = {{5.2, -40.3}, {30.7, -35.1}, {60.4, 50.6}, {2.9, 45.2}};
  const SRect whole{0, 0, 64, 64};
  const SRect lower{0, 10, 64, 64};
  auto full = Fill(slanted, 64, 64, whole, 0);
  auto part = Fill(slanted, 64, 64, lower, 0);
  for (int32_t y = 0; y < 64; ++y) {
    for (int32_t x = 0; x < 64; ++x) {
      ASSERT_EQ(At(*part, x, y), y < 10 ? 0 : At(*full, x, y)) << x << "," << y;
    }
  }
  ExpectEvenOdd(*full, slanted, {0, 0, 64, 51});
}

TEST_F(QVDrawVectorFillTest, ShapesWithoutTwoCrossingsFillNothing) {
  for (const auto& points :
       {std::vector<SPointD>{{2, 5}, {12, 5}}, std::vector<SPointD>{{4.5, 4.5}}, std::vector<SPointD>{}}) {
    for (int32_t antiAlias : {0, 1}) {
      auto coverage = Fill(points, 16, 16, {0, 0, 16, 16}, antiAlias);
      for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(At(*coverage, x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST_F(QVDrawVectorFillTest, AntiAliasedCoverageAddsPerSubRow) {
  const std::vector<SPointD> rect = {{10.5, 0}, {20, 0}, {20, 4}, {10.5, 4}};
  auto coverage = Fill(rect, 32, 8, {0, 0, 32, 8}, 1);
  // (1 - 0.499) x 8192 truncated, on each of the four sub-rows.
  EXPECT_EQ(At(*coverage, 10, 0), 4 * 4104);
  EXPECT_EQ(At(*coverage, 10, 3), 4 * 4104);
  EXPECT_EQ(At(*coverage, 15, 2), 0x8000);
  EXPECT_EQ(At(*coverage, 9, 1), 0);
  EXPECT_EQ(At(*coverage, 15, 4), 0);

  // A span inside one pixel from a quarter to three quarters: half of 8192 a sub-row.
  const std::vector<SPointD> sliver = {{3.251, 0}, {3.751, 0}, {3.751, 1}, {3.251, 1}};
  auto thin = Fill(sliver, 8, 2, {0, 0, 8, 2}, 1);
  EXPECT_NEAR(At(*thin, 3, 0), 4 * 4096, 4);
  EXPECT_EQ(At(*thin, 4, 0), 0);
}

TEST_F(QVDrawVectorFillTest, AntiAliasedSpansAreCutToTheArea) {
  const std::vector<SPointD> wide = {{-20, 0}, {50, 0}, {50, 2}, {-20, 2}};
  auto coverage = Fill(wide, 64, 4, {4, 0, 40, 4}, 1);
  EXPECT_EQ(At(*coverage, 3, 0), 0);
  EXPECT_EQ(At(*coverage, 4, 0), 0x8000);
  EXPECT_EQ(At(*coverage, 39, 1), 0x8000);
  EXPECT_EQ(At(*coverage, 40, 1), 0);
  EXPECT_EQ(At(*coverage, 20, 2), 0);
}

TEST_F(QVDrawVectorFillTest, OnlyOneChannelSixteenBitTargetsAreFilled) {
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(8, 8, 1);
  QVDrawVectorFill fill;
  fill.SetPoints({{0, 0}, {8, 0}, {8, 8}, {0, 8}});
  fill.SetTarget(mask, {0, 0, 8, 8});
  fill.Fill();
  EXPECT_FALSE(mask->HasBlockMemory(0));
}

}  // namespace
}  // namespace Quivane
