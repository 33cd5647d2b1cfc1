#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/SmoothFillEdges.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

class SmoothFillEdgesTest : public SwapMemoryTest {};

constexpr int32_t kW = 64, kH = 20;

uint32_t Alpha(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor read(&image);
  read.BeginAll(0);
  if (read.MoveTo(x, y) == 0 || read.GetAlpha() == nullptr) return 0;
  return *read.GetAlpha();
}

// A coverage image, full where the shape holds.
QVVOffscreen::Pointer Coverage(const std::function<bool(int32_t, int32_t)>& shape) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(kW, kH, 1);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      if (shape(x, y)) PokePixel(*image, x, y, 255, {});
    }
  }
  return image;
}

QVVOffscreen::Pointer Smoothed(QVVOffscreen& source, bool keep) {
  auto output = QVVOffscreen::CreateShared();
  output->SetupSingleChannel(kW, kH, 1);
  SmoothFillEdges(*output, source, {0, 0, kW, kH}, keep);
  return output;
}

TEST_F(SmoothFillEdgesTest, StraightEdgesStayAsTheyAre) {
  for (const auto& shape : std::vector<std::function<bool(int32_t, int32_t)>>{
           [](int32_t, int32_t y) { return y < 10; }, [](int32_t x, int32_t) { return x < 20; },
           [](int32_t x, int32_t y) { return x >= 10 && x < 40 && y >= 4 && y < 15; }}) {
    const auto source = Coverage(shape);
    const auto output = Smoothed(*source, false);
    for (int32_t y = 0; y < kH; ++y) {
      for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(Alpha(*output, x, y), Alpha(*source, x, y)) << x << "," << y;
    }
  }
}

TEST_F(SmoothFillEdgesTest, AOnePixelStairRampsAlongHalfTheRun) {
  // The shape's edge steps down by one row at x = 20 and ends at x = 30 on the lower row: the
  // lower row's last ten pixels form the step, and the half of it next to the step's end
  // ramps up from there in steps of a tenth.
  const auto source = Coverage([](int32_t x, int32_t y) { return y < 10 ? x < 20 : x < 30; });
  const auto output = Smoothed(*source, false);
  const uint32_t ramp[5] = {242, 217, 191, 166, 140};  // 255 x (0.95, 0.85, ..., 0.55), rounded
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      const uint32_t expected = y == 10 && x >= 25 && x < 30 ? ramp[x - 25] : Alpha(*source, x, y);
      EXPECT_EQ(Alpha(*output, x, y), expected) << x << "," << y;
    }
  }
}

TEST_F(SmoothFillEdgesTest, KeepingTheSourceAlphaKeepsItEverywhere) {
  std::mt19937 rng(8);
  auto source = QVVOffscreen::CreateShared();
  source->SetupFourChannel(kW, kH, 1);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) {
      if (x + (y % 3) * 4 > 25) continue;
      PokePixel(*source, x, y, 255 - rng() % 3, {rng() % 256, 40, 200});
    }
  }
  auto output = QVVOffscreen::CreateShared();
  output->SetupFourChannel(kW, kH, 1);
  SmoothFillEdges(*output, *source, {0, 0, kW, kH}, true);
  for (int32_t y = 0; y < kH; ++y) {
    for (int32_t x = 0; x < kW; ++x) ASSERT_EQ(Alpha(*output, x, y), Alpha(*source, x, y)) << x << "," << y;
  }
}

TEST_F(SmoothFillEdgesTest, ARectangleBesideTheImageChangesNothing) {
  const auto source = Coverage([](int32_t x, int32_t y) { return x + y < 30; });
  auto output = QVVOffscreen::CreateShared();
  output->SetupSingleChannel(kW, kH, 1);
  SmoothFillEdges(*output, *source, {kW, 0, kW + 10, kH}, false);
  EXPECT_FALSE(output->HasBlockMemoryAt(0, 0));
}

}  // namespace
}  // namespace Quivane
