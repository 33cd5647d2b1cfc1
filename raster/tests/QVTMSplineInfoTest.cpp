#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "raster/QVTMSplineInfo.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

// Control points evenly spaced over the rectangle: the identity mesh.
std::vector<SPointD> EvenPoints(int32_t columns, int32_t rows, const SRect& rect) {
  std::vector<SPointD> points;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      points.push_back(SPointD{rect.left + rect.GetWidth() * c / double(columns - 1),
                               rect.top + rect.GetHeight() * r / double(rows - 1)});
  return points;
}

class QVTMSplineInfoTest : public SwapMemoryTest {};

TEST_F(QVTMSplineInfoTest, TheIdentityMeshCopiesEveryPixel) {
  const SRect rect{10, 20, 300, 290};
  QVTMSplineInfo mesh;
  ASSERT_EQ(mesh.SetMesh(4, 3, rect, EvenPoints(4, 3, rect)), 1);
  for (const int32_t channelBytes : {1, 2}) {
    for (const int32_t format : {0x21, 0x01}) {
      SCOPED_TRACE(testing::Message() << "format " << format << " bytes " << channelBytes);
      QVVOffscreen::Pointer source = QVVOffscreen::CreateShared();
      source->Create(320, 300, channelBytes, format);
      QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
      target->Create(320, 300, channelBytes, format);
      std::mt19937 random(5);
      const uint32_t max = channelBytes == 1 ? 255 : 65535;
      for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x) {
          const auto next = [&random, max] { return static_cast<uint32_t>(random() % (max + 1)); };
          const uint32_t alpha = format == 0x01 ? next() : 1 + static_cast<uint32_t>(random() % max);
          if (format == 0x01) {
            PokePixel(*source, x, y, alpha, {});
          } else {
            PokePixel(*source, x, y, alpha, {next(), next(), next(), 0});
          }
        }
      ASSERT_EQ(mesh.Render(*target, *source, source->GetBounds(), target->GetBounds(), false), 1);
      const PixelProbe from(*source);
      const PixelProbe to(*target);
      for (int32_t y = rect.top; y < rect.bottom; ++y)
        for (int32_t x = rect.left; x < rect.right; ++x) {
          ASSERT_EQ(to.Alpha(x, y), from.Alpha(x, y)) << x << ", " << y;
          if (format == 0x21) {
            for (int k = 0; k < 3; ++k) ASSERT_EQ(to.Image(x, y, k), from.Image(x, y, k)) << x << ", " << y;
          }
        }
    }
  }
}

// A mesh shifted by whole pixels gives the bytes of the general mapping, which a shift off
// by a thousandth of a pixel still takes and which lands every pixel on the same place:
// every format and sample width, both modes, transparent pixels, a source block never
// written, and source and target rectangles cutting the mesh.
TEST_F(QVTMSplineInfoTest, WholePixelShiftsMatchTheGeneralMapping) {
  const SRect rect{10, 20, 500, 270};
  const SRect sourceRect{0, 0, 470, 280};
  const SRect targetRect{30, 5, 530, 530};
  for (const int32_t channelBytes : {1, 2}) {
    for (const int32_t format : {0x01, 0x11, 0x21, 0x41}) {
      const uint32_t max = channelBytes == 1 ? 255 : 65535;
      const int32_t samples = format == 0x01 ? 0 : (format == 0x11 ? 1 : 4);
      // A pixel of the format from an alpha and random samples.
      const auto poke = [max, samples](QVVOffscreen& image, int32_t x, int32_t y, uint32_t alpha,
                                       std::mt19937& random) {
        uint32_t v[4];
        for (uint32_t& sample : v) sample = static_cast<uint32_t>(random() % (max + 1));
        if (samples == 0) {
          PokePixel(image, x, y, alpha, {});
        } else if (samples == 1) {
          PokePixel(image, x, y, alpha, {v[0]});
        } else {
          PokePixel(image, x, y, alpha, {v[0], v[1], v[2], v[3]});
        }
      };
      QVVOffscreen::Pointer source = QVVOffscreen::CreateShared();
      source->Create(520, 280, channelBytes, format);
      std::mt19937 random(7);
      for (int32_t y = 0; y < 280; ++y)
        for (int32_t x = 0; x < 520; ++x) {
          if (x >= 256 && x < 512 && y < 256) continue;  // a block never written
          const uint32_t alpha = random() % 4 == 0 ? 0 : static_cast<uint32_t>(random() % (max + 1));
          poke(*source, x, y, alpha, random);
        }
      QVVOffscreen::Pointer noise = QVVOffscreen::CreateShared();
      noise->Create(540, 530, channelBytes, format);
      for (int32_t y = 0; y < 530; ++y)
        for (int32_t x = 0; x < 540; ++x)
          poke(*noise, x, y, static_cast<uint32_t>(random() % (max + 1)), random);
      for (const bool supersample : {false, true}) {
        for (const SPoint shift : {SPoint{3, -2}, SPoint{-40, 250}}) {
          SCOPED_TRACE(testing::Message()
                       << "format " << format << " bytes " << channelBytes << " supersample " << supersample
                       << " shift " << shift.x << ", " << shift.y);
          std::vector<QVVOffscreen::Pointer> targets;
          for (const double off : {0.0, 0.001}) {
            std::vector<SPointD> points = EvenPoints(5, 4, rect);
            for (SPointD& p : points) p = SPointD{p.x + shift.x + off, p.y + shift.y + off};
            QVTMSplineInfo mesh;
            ASSERT_EQ(mesh.SetMesh(5, 4, rect, points), 1);
            targets.push_back(QVVOffscreen::CloneWithContents(noise));
            ASSERT_EQ(mesh.Render(*targets.back(), *source, sourceRect, targetRect, supersample), 1);
          }
          const PixelProbe copied(*targets[0]);
          const PixelProbe mapped(*targets[1]);
          for (int32_t y = 0; y < 530; ++y)
            for (int32_t x = 0; x < 540; ++x) {
              ASSERT_EQ(copied.Alpha(x, y), mapped.Alpha(x, y)) << x << ", " << y;
              for (int32_t k = 0; k < samples; ++k)
                ASSERT_EQ(copied.Image(x, y, k), mapped.Image(x, y, k)) << x << ", " << y << " sample " << k;
            }
        }
      }
    }
  }
}

TEST_F(QVTMSplineInfoTest, AParallelogramMeshMapsTheCorners) {
  const SRect rect{0, 0, 100, 50};
  const std::vector<SPointD> points{{20, 10}, {120, 30}, {10, 60}, {110, 80}};
  QVTMSplineInfo mesh;
  ASSERT_EQ(mesh.SetMesh(2, 2, rect, points), 1);
  const SPointD corners[4] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
  for (int i = 0; i < 4; ++i) {
    const SPointD p = mesh.MapPoint(corners[i].x, corners[i].y);
    EXPECT_NEAR(p.x, points[i].x, 1e-9);
    EXPECT_NEAR(p.y, points[i].y, 1e-9);
  }
  const SPointD centre = mesh.MapPoint(50, 25);
  EXPECT_NEAR(centre.x, 65, 1e-9);
  EXPECT_NEAR(centre.y, 45, 1e-9);
}

TEST_F(QVTMSplineInfoTest, PointsOutsideTheMeshExtrapolateFromTheBorderCells) {
  const SRect rect{10, 20, 110, 70};
  QVTMSplineInfo mesh;
  ASSERT_EQ(mesh.SetMesh(3, 3, rect, EvenPoints(3, 3, rect)), 1);
  for (const SPointD p :
       {SPointD{-500, -300}, SPointD{1000, 20}, SPointD{60, 900}, SPointD{109.999, 69.999}}) {
    const SPointD q = mesh.MapPoint(p.x, p.y);
    EXPECT_NEAR(q.x, p.x, 1e-6);
    EXPECT_NEAR(q.y, p.y, 1e-6);
  }
}

TEST_F(QVTMSplineInfoTest, AHalfCoveredSupersampledPixelTakesTheMean) {
  // One source pixel mapped onto the left half of target pixel (3, 4).
  const SRect rect{0, 0, 1, 1};
  QVTMSplineInfo mesh;
  ASSERT_EQ(mesh.SetMesh(2, 2, rect, {{3, 4}, {3.5, 4}, {3, 5}, {3.5, 5}}), 1);
  QVVOffscreen::Pointer source = QVVOffscreen::CreateShared();
  source->SetupSingleChannel(8, 8, 1);
  PokePixel(*source, 0, 0, 200, {});
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->SetupSingleChannel(8, 8, 1);
  PokePixel(*target, 3, 4, 100, {});
  ASSERT_EQ(mesh.Render(*target, *source, SRect{0, 0, 1, 1}, target->GetBounds(), true), 1);
  EXPECT_EQ(PixelProbe(*target).Alpha(3, 4), 150u);
  EXPECT_EQ(PixelProbe(*target).Alpha(4, 4), 0u);
}

TEST_F(QVTMSplineInfoTest, TransparentPixelsLeaveNoTrace) {
  const SRect rect{0, 0, 4, 1};
  QVTMSplineInfo mesh;
  // Four source pixels squeezed onto two target pixels, half a pixel each: (0, 1) onto 0,
  // (2, 3) onto 1; supersampled, so each half counts.
  ASSERT_EQ(mesh.SetMesh(2, 2, rect, {{0, 0}, {2, 0}, {0, 1}, {2, 1}}), 1);
  QVVOffscreen::Pointer source = QVVOffscreen::CreateShared();
  source->SetupFourChannel(8, 8, 1);
  PokePixel(*source, 0, 0, 0, {90, 90, 90, 0});
  PokePixel(*source, 1, 0, 0, {90, 90, 90, 0});
  PokePixel(*source, 2, 0, 0, {250, 250, 250, 0});
  PokePixel(*source, 3, 0, 255, {10, 20, 30, 0});
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->SetupFourChannel(8, 8, 1);
  PokePixel(*target, 0, 0, 77, {1, 2, 3, 4});
  ASSERT_EQ(mesh.Render(*target, *source, source->GetBounds(), target->GetBounds(), true), 1);
  const PixelProbe probe(*target);
  EXPECT_EQ(probe.Alpha(0, 0), 77u);
  EXPECT_EQ(probe.Image(0, 0, 2), 3u);
  // Only the opaque half counts: its colour undiluted, half its alpha.
  EXPECT_EQ(probe.Alpha(1, 0), 127u);
  EXPECT_EQ(probe.Image(1, 0, 0), 10u);
  EXPECT_EQ(probe.Image(1, 0, 2), 30u);
}

TEST_F(QVTMSplineInfoTest, ManyLayersOnOnePixelDoNotWrapTheSums) {
  QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->SetupSingleChannel(4, 4, 2);
  SMeshAccumulators sums;
  sums.Reset(SRect{0, 0, 4, 4}, 1);
  // 100,000 sub-pixel hits of the largest sample: past 16-bit counts and 32-bit sums.
  sums.counts[sums.At(1, 1)] = 100000;
  sums.values[sums.At(1, 1)] = int64_t{65535} * 100000;
  QVVOffscreenAccessor writing(target.get());
  ASSERT_EQ(writing.BeginAll(1), 1);
  ResolveMeshAccumulators(sums, target->GetBounds(), writing, 0, 2, true);
  writing.End();
  EXPECT_EQ(PixelProbe(*target).Alpha(1, 1), 65535u);
}

TEST_F(QVTMSplineInfoTest, ACachedMeshIsRecognisedExactly) {
  const SRect rect{0, 0, 10, 10};
  std::vector<SPointD> points = EvenPoints(2, 2, rect);
  QVTMSplineInfo mesh;
  ASSERT_EQ(mesh.SetMesh(2, 2, rect, points), 1);
  EXPECT_EQ(mesh.IsSameMesh(2, 2, rect, points), 1);
  EXPECT_EQ(mesh.IsSameMesh(2, 2, SRect{0, 0, 10, 11}, points), 0);
  points[3].x += 1e-12;
  EXPECT_EQ(mesh.IsSameMesh(2, 2, rect, points), 0);
  std::vector<SPointD> bad = EvenPoints(2, 2, rect);
  bad[1].y = std::numeric_limits<double>::quiet_NaN();
  ASSERT_EQ(mesh.SetMesh(2, 2, rect, bad), 1);
  EXPECT_EQ(mesh.IsSameMesh(2, 2, rect, bad), 0);
  EXPECT_EQ(mesh.SetMesh(1, 2, rect, {{0, 0}, {0, 1}}), 0);
  std::vector<SPointD> grid;
  EXPECT_EQ(BuildExtendedControlGrid(2, 1, points, grid), 0);
}

}  // namespace
}  // namespace Quivane
