#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/render/ScaledKernels.h"
#include "raster/render/tests/ScaledKernelReference.h"
#include "raster/tests/OffscreenTestSupport.h"

namespace Quivane {
namespace {

class ScaledKernelsTest : public SwapMemoryTest {
 protected:
  // A 600 x 520 source of random pixels (3 x 3 blocks); block (1, 2) has no storage.
  void SetUp() override {
    SwapMemoryTest::SetUp();
    source = QVVOffscreen::CreateShared();
    source->SetupFourChannel(600, 520, 1);
    image.width = 600;
    image.height = 520;
    image.color.assign(600 * 520 * 4, 0);
    image.alpha.assign(600 * 520, 0);
    image.stored.assign(600 * 520, false);
    std::mt19937 random(11);
    const SBlockLayout l = source->GetBlockData();
    for (int32_t index = 0; index < source->GetBlockCount(); ++index) {
      if (index == 7) continue;
      uint8_t* bytes = source->LockBlock(index, true, nullptr);
      const SRect block = source->GetBlockRect(index);
      for (int32_t y = block.top; y < std::min(block.bottom, 520); ++y) {
        for (int32_t x = block.left; x < std::min(block.right, 600); ++x) {
          const size_t at = static_cast<size_t>(y) * 600 + x;
          // Alphas cluster at 0 and 255 as in real layers, with a band of partial values.
          const uint32_t r = random();
          image.alpha[at] = (r & 3) == 0 ? 0 : ((r & 3) == 1 ? static_cast<uint8_t>(r >> 8) : 255);
          image.stored[at] = true;
          const size_t lx = x & 255, ly = y & 255;
          bytes[ly * l.OffsetAlphaRowBytes + lx] = image.alpha[at];
          for (int k = 0; k < 4; ++k) {
            image.color[at * 4 + k] = static_cast<uint8_t>(random());
            bytes[l.OffsetImageBlockBytes + ly * l.OffsetImageRowBytes + lx * 4 + k] =
                image.color[at * 4 + k];
          }
        }
      }
      source->UnlockBlock(index, true);
    }
    for (int32_t y = 512; y < 520; ++y)
      for (int32_t x = 256; x < 512; ++x) image.stored[static_cast<size_t>(y) * 600 + x] = false;
  }

  // Runs a kernel over the whole of one 256 x 256 destination block prefilled with noise and
  // compares with the reference; `tolerance` applies to colour and alpha.
  void Check(void (*kernel)(const SScaledKernelArguments&), Kind kind, const SAffineMatrix& inverse,
             int32_t c, const SCheckerBackground* background, bool clamp, int32_t tolerance,
             const SRect& rect) {
    QVVOffscreen::Pointer destination = QVVOffscreen::CreateShared();
    destination->SetupFourChannel(512, 512, 1);
    std::mt19937 random(3);
    std::vector<SPixel> expected(512 * 512);
    {
      QVVOffscreenAccessor writing(destination.get());
      ASSERT_EQ(writing.BeginAll(1), 1);
      for (int32_t y = 0; y < 512; ++y)
        for (int32_t x = 0; x < 512; ++x) {
          SPixel& p = expected[static_cast<size_t>(y) * 512 + x];
          for (uint8_t& b : p.bgr) b = static_cast<uint8_t>(random());
          p.a = static_cast<uint8_t>(random());
          writing.MoveTo(x, y);
          std::memcpy(writing.GetPixel(), p.bgr, 4);
          *writing.GetAlpha() = p.a;
        }
    }
    // The rectangle is in render space; the destination block is (256, 256, 512, 512).
    const SPoint offset{256 - rect.left, 256 - rect.top};
    const Reference reference(image, background, c, clamp);
    const SPointD start = inverse.Apply(SPointD{rect.left + 0.5, rect.top + 0.5});
    const SPointD column = inverse.Apply(SPointD{rect.left + 1.5, rect.top + 0.5});
    const SPointD row = inverse.Apply(SPointD{rect.left + 0.5, rect.top + 1.5});
    const int64_t sx0 = Fixed(start.x), sy0 = Fixed(start.y);
    const int64_t cdx = Fixed(column.x - start.x), cdy = Fixed(column.y - start.y);
    const int64_t rdx = Fixed(row.x - start.x), rdy = Fixed(row.y - start.y);
    const auto position = [&](int32_t x, int32_t y) {
      return std::pair<int64_t, int64_t>{sx0 + (y - rect.top) * rdx + (x - rect.left) * cdx,
                                         sy0 + (y - rect.top) * rdy + (x - rect.left) * cdy};
    };
    QVVOffscreenAccessor rows(destination.get());
    ASSERT_EQ(rows.BeginAll(0), 1);
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
      // Pixels before the first 16-byte aligned colour address go alone, then groups of
      // four, classified together, then the rest alone.
      rows.MoveTo(256, y + offset.y);
      const int32_t width = rect.right - rect.left;
      const auto head = std::min<int32_t>(
          static_cast<int32_t>((0 - (reinterpret_cast<uintptr_t>(rows.GetPixel()) >> 2)) & 3), width);
      const int32_t groupEnd = rect.left + head + (width - head) / 4 * 4;
      for (int32_t x = rect.left; x < rect.right; ++x) {
        const auto [sx, sy] = position(x, y);
        Reference::SRegion region = reference.Footprint(sx, sy);
        if (x >= rect.left + head && x < groupEnd) {
          const int32_t first = x - (x - rect.left - head) % 4;
          for (int32_t i = 0; i < 4; ++i) {
            const auto [gx, gy] = position(first + i, y);
            const Reference::SRegion f = reference.Footprint(gx, gy);
            region.left = std::min(i == 0 ? f.left : region.left, f.left);
            region.top = std::min(i == 0 ? f.top : region.top, f.top);
            region.right = std::max(i == 0 ? f.right : region.right, f.right);
            region.bottom = std::max(i == 0 ? f.bottom : region.bottom, f.bottom);
          }
        }
        reference.Compute(kind, x, y, sx, sy, region,
                          expected[static_cast<size_t>(y + offset.y) * 512 + (x + offset.x)]);
      }
    }
    {
      QVVOffscreenAccessor writing(destination.get());
      QVVOffscreenAccessor reading(source.get());
      ASSERT_EQ(writing.BeginRect(1, SRect{256, 256, 512, 512}), 1);
      ASSERT_EQ(reading.BeginAll(0), 1);
      SScaledKernelArguments arguments;
      arguments.destination = &writing;
      arguments.rect = rect;
      arguments.offset = offset;
      arguments.source = &reading;
      arguments.inverse = inverse;
      arguments.background = background;
      arguments.footprint = c;
      arguments.clamp = clamp ? 1 : 0;
      kernel(arguments);
    }
    QVVOffscreenAccessor reading(destination.get());
    ASSERT_EQ(reading.BeginAll(0), 1);
    int32_t failures = 0;
    for (int32_t y = 0; y < 512 && failures < 5; ++y)
      for (int32_t x = 0; x < 512 && failures < 5; ++x) {
        reading.MoveTo(x, y);
        const SPixel& e = expected[static_cast<size_t>(y) * 512 + x];
        const uint8_t* got = reading.GetPixel();
        const uint8_t alpha = *reading.GetAlpha();
        bool same = std::abs(alpha - e.a) <= tolerance;
        // The colour of a transparent pixel carries nothing.
        if (e.a != 0 || alpha != 0)
          for (int m = 0; m < 3; ++m) same = same && std::abs(got[m] - e.bgr[m]) <= tolerance;
        if (!same) {
          ++failures;
          ADD_FAILURE() << "pixel " << x << ", " << y << ": got " << int(got[0]) << " " << int(got[1]) << " "
                        << int(got[2]) << " / " << int(alpha) << ", expected " << int(e.bgr[0]) << " "
                        << int(e.bgr[1]) << " " << int(e.bgr[2]) << " / " << int(e.a);
        }
      }
  }

  QVVOffscreen::Pointer source;
  SImage image;
};

// The inverse of a view at `zoom` percent, `angle` degrees and mirrors, with render point
// (128, 128) showing source point (cx, cy).
SAffineMatrix ViewInverse(double zoom, double angle, bool mirror, double cx, double cy) {
  SAffineMatrix forward{zoom / 100 * (mirror ? -1 : 1), 0, 0, 0, zoom / 100, 0};
  forward.Rotate(angle);
  SAffineMatrix inverse;
  EXPECT_EQ(forward.Invert(inverse), 1);
  const SPointD at = inverse.Apply(SPointD{128, 128});
  inverse.tx += cx - at.x;
  inverse.ty += cy - at.y;
  return inverse;
}

TEST_F(ScaledKernelsTest, EveryKernelMatchesTheRulesAcrossZoomsAnglesMirrorsAndBackgrounds) {
  const SCheckerBackground checker;
  const double zooms[] = {33, 75, 100, 137, 400};
  const double angles[] = {0, 17, 90, 180};
  // Centres inside a block, on a block corner, at the image edge and on the stored-less block.
  const SPointD centres[] = {{140, 120}, {256, 256}, {590, 10}, {380, 515}};
  const SRect rect{1000, 2000, 1256, 2256};
  int32_t cases = 0;
  for (const double zoom : zooms)
    for (const double angle : angles)
      for (const SPointD centre : centres) {
        const bool mirror = (cases & 1) != 0;
        const SCheckerBackground* background = (cases & 2) != 0 ? &checker : nullptr;
        const bool clamp = (cases & 4) != 0;
        ++cases;
        SCOPED_TRACE(testing::Message() << "zoom " << zoom << " angle " << angle << " centre " << centre.x
                                        << "," << centre.y << " mirror " << mirror << " background "
                                        << (background != nullptr) << " clamp " << clamp);
        const SAffineMatrix inverse = ViewInverse(zoom, angle, mirror, centre.x, centre.y);
        const auto c = static_cast<int32_t>(256 / (zoom / 100) + 0.5);
        Check(ComposeScaledNearest, Kind::kNearest, inverse, c, background, clamp, 0, rect);
        Check(ComposeScaledBilinear, Kind::kBilinear, inverse, c, background, clamp, 0, rect);
        Check(ComposeScaledBilinearSimd, Kind::kBilinear, inverse, c, background, clamp, 1, rect);
        if (c < 256) {
          Check(ComposeScaledAreaEnlarge, Kind::kEnlarge, inverse, c, background, clamp, 0, rect);
          Check(ComposeScaledAreaEnlargeSimd, Kind::kEnlarge, inverse, c, background, clamp, 1, rect);
        } else {
          Check(ComposeScaledAreaReduce, Kind::kReduce, inverse, c, background, clamp, 0, rect);
        }
        if (HasFatalFailure() || HasFailure()) return;
      }
}

TEST_F(ScaledKernelsTest, AQuarterTurnAtFullSizeIsAnExactRotation) {
  // Render (X, Y) shows source (Y, 599 - X): whole-pixel centres, every footprint aligned.
  const SAffineMatrix inverse{0, 1, 0, -1, 0, 600};
  for (const auto kernel : {ComposeScaledNearest, ComposeScaledBilinear, ComposeScaledBilinearSimd}) {
    QVVOffscreen::Pointer destination = QVVOffscreen::CreateShared();
    destination->SetupFourChannel(256, 256, 1);
    {
      QVVOffscreenAccessor writing(destination.get());
      QVVOffscreenAccessor reading(source.get());
      ASSERT_EQ(writing.BeginAll(1), 1);
      ASSERT_EQ(reading.BeginAll(0), 1);
      SScaledKernelArguments arguments;
      arguments.destination = &writing;
      arguments.rect = SRect{100, 50, 356, 306};
      arguments.offset = SPoint{-100, -50};
      arguments.source = &reading;
      arguments.inverse = inverse;
      kernel(arguments);
    }
    QVVOffscreenAccessor reading(destination.get());
    ASSERT_EQ(reading.BeginAll(0), 1);
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        const int32_t sx = y + 50, sy = 599 - (x + 100);
        const size_t at = static_cast<size_t>(sy) * 600 + sx;
        if (!image.stored[at]) continue;
        reading.MoveTo(x, y);
        ASSERT_EQ(*reading.GetAlpha(), image.alpha[at]) << x << ", " << y;
        if (image.alpha[at] == 0 && kernel == ComposeScaledBilinearSimd) continue;
        ASSERT_EQ(0, std::memcmp(reading.GetPixel(), image.Color(sx, sy), 3)) << x << ", " << y;
      }
  }
}

TEST_F(ScaledKernelsTest, TheOutsideGetsItsColourAndTheCheckerFollowsRenderCells) {
  SCheckerBackground checker;
  checker.outside[0] = 7;
  QVVOffscreen::Pointer destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(256, 256, 1);
  QVVOffscreenAccessor writing(destination.get());
  QVVOffscreenAccessor reading(source.get());
  ASSERT_EQ(writing.BeginAll(1), 1);
  ASSERT_EQ(reading.BeginAll(0), 1);
  SScaledKernelArguments arguments;
  arguments.destination = &writing;
  arguments.rect = SRect{0, 0, 64, 64};
  arguments.source = &reading;
  arguments.background = &checker;
  // Rows 12 to 19 show the last rows of the stored-less block, rows from 20 on lie below
  // the image; then a band far to the left of it.
  arguments.inverse = SAffineMatrix{1, 0, 300, 0, 1, 500};
  ComposeScaledBilinear(arguments);
  arguments.inverse = SAffineMatrix{1, 0, -5000, 0, 1, 0};
  arguments.rect = SRect{0, 0, 16, 64};
  ComposeScaledBilinear(arguments);
  for (const SPoint p : {SPoint{30, 30}, SPoint{15, 5}}) {
    writing.MoveTo(p.x, p.y);
    EXPECT_EQ(writing.GetPixel()[0], 7);
    EXPECT_EQ(*writing.GetAlpha(), 255);
  }
  // Transparent pixels take the checker of their render cell: (40, 14) lies in cell (2, 0),
  // even, the first colour; (20, 14) in cell (1, 0), odd, the second.
  writing.MoveTo(40, 14);
  EXPECT_EQ(writing.GetPixel()[0], 255);
  writing.MoveTo(20, 14);
  EXPECT_EQ(writing.GetPixel()[0], 204);
  EXPECT_EQ(*writing.GetAlpha(), 255);
}

TEST_F(ScaledKernelsTest, ArgumentsOfAnotherShapeDrawNothing) {
  QVVOffscreen::Pointer destination = QVVOffscreen::CreateShared();
  destination->SetupFourChannel(512, 256, 1);
  QVVOffscreen::Pointer gray = QVVOffscreen::CreateShared();
  gray->Create(64, 64, 1, QVVOffscreen::kGrayAlpha);
  QVVOffscreen::Pointer wide = QVVOffscreen::CreateShared();
  wide->SetupFourChannel(64, 64, 2);
  SCheckerBackground checker;
  for (int round = 0; round < 3; ++round) {
    QVVOffscreenAccessor writing(destination.get());
    QVVOffscreenAccessor reading(round == 0 ? gray.get() : (round == 1 ? wide.get() : source.get()));
    ASSERT_EQ(writing.BeginAll(1), 1);
    ASSERT_EQ(reading.BeginAll(0), 1);
    SScaledKernelArguments arguments;
    arguments.destination = &writing;
    // The third round crosses from one destination block into the next.
    arguments.rect = round == 2 ? SRect{250, 0, 260, 4} : SRect{0, 0, 8, 8};
    arguments.source = &reading;
    arguments.background = &checker;
    ComposeScaledBilinear(arguments);
    ComposeScaledAreaReduce(arguments);
    ComposeScaledNearest(arguments);
  }
  EXPECT_FALSE(destination->HasBlockMemory(0));
  EXPECT_FALSE(destination->HasBlockMemory(1));
}

}  // namespace
}  // namespace Quivane
