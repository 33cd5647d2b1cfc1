#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "raster/OffscreenFill.h"
#include "raster/OffscreenLinePlot.h"
#include "raster/QVChannel.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using Pixels = std::set<std::pair<int32_t, int32_t>>;

const QVRGBColor kInk = QVRGBColor::From8(40, 120, 200);
const QVRGBColor kWhite = QVRGBColor::From8(255, 255, 255);
constexpr int32_t kSide = 40;

// The pixels nearest the ideal line, ties stepping across: Bresenham's walk in closed
// form. Each step adds the pen's pixels across the major axis.
Pixels ModelLine(SPoint a, SPoint b, int32_t width) {
  const int32_t dx = b.x - a.x;
  const int32_t dy = b.y - a.y;
  const bool steep = std::abs(dy) > std::abs(dx);
  const int32_t major = steep ? std::abs(dy) : std::abs(dx);
  const int32_t minor = steep ? std::abs(dx) : std::abs(dy);
  const int32_t sMajor = (steep ? dy : dx) > 0 ? 1 : (steep ? dy : dx) < 0 ? -1 : 0;
  const int32_t sMinor = (steep ? dx : dy) > 0 ? 1 : (steep ? dx : dy) < 0 ? -1 : 0;
  Pixels pixels;
  for (int32_t i = 0; i <= major; ++i) {
    const int32_t across = major == 0 ? 0 : (2 * minor * i + major) / (2 * major);
    const int32_t along = i * sMajor;
    for (int32_t k = -2; k <= 2; ++k) {
      // Width n covers offsets -(n-1)/2 .. n/2.
      if (k < -(width - 1) / 2 || k > width / 2) continue;
      const int32_t u = along;
      const int32_t v = across * sMinor + k;
      pixels.insert(steep ? std::make_pair(a.x + v, a.y + u) : std::make_pair(a.x + u, a.y + v));
    }
  }
  return pixels;
}

uint8_t Blend(uint8_t old, uint8_t value, uint8_t weight) {
  return static_cast<uint8_t>((weight * value + (255 - weight) * old) / 255);
}

class OffscreenLinePlotTest : public SwapMemoryTest {
 protected:
  void SetUp() override {
    SwapMemoryTest::SetUp();
    Reset();
  }

  // A new white image.
  void Reset() {
    image = QVVOffscreen::CreateShared();
    image->SetupFourChannel(kSide, kSide, 1);
    ASSERT_EQ(1, FillOffscreenRect(*image, image->GetBounds(), kWhite, nullptr));
  }

  // Every pixel whose red sample left white.
  Pixels Inked() const {
    Pixels pixels;
    const PixelProbe probe(*image);
    for (int32_t y = 0; y < kSide; ++y) {
      for (int32_t x = 0; x < kSide; ++x) {
        if (probe.Image(x, y, 2) != 255) pixels.insert({x, y});
      }
    }
    return pixels;
  }

  void Draw(SPoint from, SPoint to, int32_t width, const SRect& clip, uint8_t opacity = 255) {
    QVVOffscreenAccessor accessor(image.get());
    ASSERT_EQ(1, accessor.BeginAll(1));
    DrawOffscreenThickLine(accessor, from, to, clip, kInk, QVChannel::From8(opacity), width);
  }

  QVVOffscreen::Pointer image;
  const SRect everywhere{0, 0, kSide, kSide};
};

TEST_F(OffscreenLinePlotTest, ShallowLineOfWidthOneSetsTheBresenhamPixels) {
  Draw({0, 0}, {4, 2}, 1, everywhere);
  EXPECT_EQ((Pixels{{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}), Inked());
}

TEST_F(OffscreenLinePlotTest, LinesOfEveryDirectionAndWidthFollowTheModel) {
  const std::pair<SPoint, SPoint> lines[] = {
      {{5, 5}, {30, 12}},  {{30, 12}, {5, 5}},  {{8, 30}, {14, 6}}, {{20, 4}, {6, 33}},
      {{3, 20}, {35, 20}}, {{18, 3}, {18, 34}}, {{6, 6}, {30, 30}}, {{30, 6}, {6, 30}},
  };
  for (const auto& [from, to] : lines) {
    for (int32_t width = 1; width <= 5; ++width) {
      Reset();
      Draw(from, to, width, everywhere);
      EXPECT_EQ(ModelLine(from, to, width), Inked())
          << from.x << "," << from.y << " to " << to.x << "," << to.y << " width " << width;
    }
  }
}

TEST_F(OffscreenLinePlotTest, WidthsAboveFiveDrawAsFiveAndNoneDrawsNothing) {
  Draw({4, 7}, {33, 19}, 9, everywhere);
  EXPECT_EQ(ModelLine({4, 7}, {33, 19}, 5), Inked());
  for (const int32_t width : {0, -3}) {
    Reset();
    Draw({4, 7}, {33, 19}, width, everywhere);
    EXPECT_TRUE(Inked().empty()) << width;
  }
  Reset();
  Draw({4, 7}, {33, 19}, 2, everywhere, 0);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(OffscreenLinePlotTest, LineStopsAtTheClipEdge) {
  // Clipping a level or diagonal line leaves its path as it was.
  struct Case {
    SPoint from, to;
    int32_t width;
  };
  const SRect clip{10, 8, 24, 30};
  for (const Case& c :
       {Case{{-50, 15}, {90, 15}, 3}, Case{{0, 0}, {39, 39}, 1}, Case{{17, -100}, {17, 100}, 2}}) {
    Reset();
    Draw(c.from, c.to, c.width, clip);
    Pixels expected;
    for (const auto& p : ModelLine(c.from, c.to, c.width)) {
      if (p.first >= clip.left && p.first < clip.right && p.second >= clip.top && p.second < clip.bottom)
        expected.insert(p);
    }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(expected, Inked()) << c.from.x << "," << c.from.y;
  }
  Reset();
  Draw({0, 0}, {5, 5}, 5, clip);  // the clip grown by the width still misses it
  EXPECT_TRUE(Inked().empty());
}

TEST_F(OffscreenLinePlotTest, OpaqueWritesTheColourAndOtherOpacitiesBlend) {
  Draw({2, 3}, {12, 3}, 1, everywhere);
  Draw({2, 9}, {12, 9}, 1, everywhere, 128);
  const PixelProbe probe(*image);
  EXPECT_EQ(200u, probe.Image(5, 3, 0));
  EXPECT_EQ(120u, probe.Image(5, 3, 1));
  EXPECT_EQ(40u, probe.Image(5, 3, 2));
  EXPECT_EQ(Blend(255, 200, 128), probe.Image(5, 9, 0));
  EXPECT_EQ(Blend(255, 120, 128), probe.Image(5, 9, 1));
  EXPECT_EQ(Blend(255, 40, 128), probe.Image(5, 9, 2));
  EXPECT_EQ(255u, probe.Alpha(5, 9));
}

TEST_F(OffscreenLinePlotTest, CoincidentEndsBlendTheirPixelTwice) {
  Draw({6, 6}, {6, 6}, 2, everywhere, 100);
  EXPECT_EQ((Pixels{{6, 6}, {6, 7}}), Inked());
  const PixelProbe probe(*image);
  for (const int32_t y : {6, 7}) EXPECT_EQ(Blend(Blend(255, 40, 100), 40, 100), probe.Image(6, y, 2));
}

TEST_F(OffscreenLinePlotTest, NothingWithoutAnOffscreen) {
  QVVOffscreenAccessor accessor(nullptr);
  DrawOffscreenThickLine(accessor, {0, 0}, {5, 5}, everywhere, kInk, QVChannel::From8(255), 1);
  EXPECT_TRUE(Inked().empty());
}

TEST_F(OffscreenLinePlotTest, WidePointAddsNeighboursInOrderInsideTheClip) {
  struct Case {
    int32_t width;
    SPoint step;
    Pixels expected;
  };
  const Case cases[] = {
      {1, {0, 1}, {{10, 10}}},
      {2, {0, 1}, {{10, 10}, {10, 11}}},
      {3, {1, 0}, {{9, 10}, {10, 10}, {11, 10}}},
      {4, {0, 1}, {{10, 9}, {10, 10}, {10, 11}, {10, 12}}},
      {5, {1, 0}, {{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}}},
      {7, {1, 0}, {{8, 10}, {9, 10}, {10, 10}, {11, 10}, {12, 10}}},
      {0, {1, 0}, {}},
  };
  for (const Case& c : cases) {
    Reset();
    QVVOffscreenAccessor accessor(image.get());
    ASSERT_EQ(1, accessor.BeginAll(1));
    PlotWidePoint(accessor, 10, 10, c.width, c.step, kInk, QVChannel::From8(255), everywhere, false);
    accessor.End();
    EXPECT_EQ(c.expected, Inked()) << c.width;
  }
  Reset();
  QVVOffscreenAccessor accessor(image.get());
  ASSERT_EQ(1, accessor.BeginAll(1));
  PlotWidePoint(accessor, 10, 10, 5, {1, 0}, kInk, QVChannel::From8(90), SRect{10, 0, 12, 40}, true);
  accessor.End();
  EXPECT_EQ((Pixels{{10, 10}, {11, 10}}), Inked());
  EXPECT_EQ(Blend(255, 40, 90), PixelProbe(*image).Image(11, 10, 2));
}

TEST(ClipLineToRectTest, KeepsInsideEndsAndMovesOutsideOnesToTheBorder) {
  SPointD a;
  SPointD b;
  ASSERT_TRUE(ClipLineToRect({1.25, 2.5}, {7.75, 3.0}, SRect{0, 0, 10, 10}, 0, a, b));
  EXPECT_EQ((SPointD{1.25, 2.5}), a);
  EXPECT_EQ((SPointD{7.75, 3.0}), b);
  ASSERT_TRUE(ClipLineToRect({-10, 5}, {30, 5}, SRect{0, 0, 10, 10}, 2, a, b));
  EXPECT_EQ((SPointD{-2, 5}), a);
  EXPECT_EQ((SPointD{12, 5}), b);
  // A diagonal entering through the top and leaving through the right side.
  ASSERT_TRUE(ClipLineToRect({2, -4}, {16, 10}, SRect{0, 0, 8, 8}, 0, a, b));
  EXPECT_DOUBLE_EQ(6.0, a.x);
  EXPECT_DOUBLE_EQ(0.0, a.y);
  EXPECT_DOUBLE_EQ(8.0, b.x);
  EXPECT_DOUBLE_EQ(2.0, b.y);
  EXPECT_FALSE(ClipLineToRect({-5, 0}, {0, -5}, SRect{0, 0, 8, 8}, 0, a, b));
  EXPECT_FALSE(ClipLineToRect({20, 20}, {20, 20}, SRect{0, 0, 8, 8}, 1, a, b));
  EXPECT_TRUE(ClipLineToRect({9, 9}, {9, 9}, SRect{0, 0, 8, 8}, 1, a, b));
}

TEST(ClipLineToRectTest, IntegerFormRoundsMovedEndsHalfAwayFromZero) {
  SPoint a;
  SPoint b;
  ASSERT_TRUE(ClipLineToRectInt({0, 0}, {10, 5}, SRect{0, 0, 5, 5}, 0, a, b));
  EXPECT_EQ((SPoint{0, 0}), a);
  EXPECT_EQ((SPoint{5, 3}), b);  // the crossing (5, 2.5)
  ASSERT_TRUE(ClipLineToRectInt({0, 0}, {-10, -5}, SRect{-5, -5, 5, 5}, 0, a, b));
  EXPECT_EQ((SPoint{-5, -3}), b);  // (-5, -2.5)
  EXPECT_FALSE(ClipLineToRectInt({-9, 0}, {-7, 3}, SRect{0, 0, 5, 5}, 2, a, b));
}

}  // namespace
}  // namespace Quivane
