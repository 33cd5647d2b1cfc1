#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include "raster/QVProgress.h"
#include "raster/mask/MaskExpandShrink.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

// A progress whose stop request comes once its position reaches a set value.
class ScriptedProgress : public QVProgress {
 public:
  explicit ScriptedProgress(int32_t stopAt) : m_stopAt(stopAt) {}
  int32_t GetLimit() const override { return m_limit; }
  void SetLimit(int32_t limit) override { m_limit = limit; }
  int32_t GetPosition() const override { return m_position; }
  void SetPosition(int32_t position) override { m_position = position; }
  bool IsStopRequested() const override { return m_position >= m_stopAt; }

 private:
  int32_t m_stopAt;
  int32_t m_limit = 0;
  int32_t m_position = 0;
};

// A flat copy of a mask: one byte per pixel, row by row.
struct Flat {
  int32_t w = 0;
  int32_t h = 0;
  std::vector<uint8_t> v;
  uint8_t At(int32_t x, int32_t y) const { return v[static_cast<size_t>(y) * w + x]; }
};

Flat Read(QVVOffscreen& image) {
  PixelProbe probe(image);
  Flat flat{static_cast<int32_t>(image.GetWidth()), static_cast<int32_t>(image.GetHeight()), {}};
  for (int32_t y = 0; y < flat.h; ++y) {
    for (int32_t x = 0; x < flat.w; ++x) flat.v.push_back(static_cast<uint8_t>(probe.Alpha(x, y)));
  }
  return flat;
}

// The disc rows the midpoint walk is documented to give.
std::vector<int32_t> KnownDisc(int32_t r) {
  switch (r) {
    case 2:
      return {2, 2, 2, 2, 2};
    case 4:
      return {3, 4, 4, 4, 4, 4, 4, 4, 3};
    default:
      return std::vector<int32_t>(static_cast<size_t>(2 * r + 1), r);
  }
}

// Plain max or min over the neighbourhood; with `outsideEmpty` pixels beyond the image
// count as 0, otherwise they are ignored.
Flat Filter(const Flat& in, int32_t r, int32_t shape, bool max, bool outsideEmpty) {
  const std::vector<int32_t> disc = KnownDisc(r);
  Flat out{in.w, in.h, std::vector<uint8_t>(in.v.size())};
  for (int32_t y = 0; y < in.h; ++y) {
    for (int32_t x = 0; x < in.w; ++x) {
      int32_t best = max ? 0 : 255;
      for (int32_t k = -r; k <= r; ++k) {
        const int32_t half = shape == 0 ? r : disc[static_cast<size_t>(k + r)];
        for (int32_t j = -half; j <= half; ++j) {
          const int32_t u = x + j, w = y + k;
          const bool inside = u >= 0 && w >= 0 && u < in.w && w < in.h;
          if (!inside && !outsideEmpty) continue;
          const int32_t s = inside ? in.At(u, w) : 0;
          best = max ? std::max(best, s) : std::min(best, s);
        }
      }
      out.v[static_cast<size_t>(y) * in.w + x] = static_cast<uint8_t>(best);
    }
  }
  return out;
}

class MaskExpandShrinkTest : public SwapMemoryTest {
 protected:
  // Two blocks across and two down; the lower right block is left without storage.
  static QVVOffscreen::Pointer MakeBlobs(uint32_t seed) {
    auto image = QVVOffscreen::CreateShared();
    image->SetupSingleChannel(300, 270, 1);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pos(0, 299);
    std::uniform_int_distribution<int> size(1, 40);
    std::uniform_int_distribution<int> value(0, 3);
    for (int i = 0; i < 40; ++i) {
      const int x0 = pos(rng), y0 = pos(rng) % 270, w = size(rng), h = size(rng);
      const uint32_t v = std::array<uint32_t, 4>{255, 255, 100, 0}[static_cast<size_t>(value(rng))];
      for (int y = y0; y < std::min(y0 + h, 270); ++y) {
        for (int x = x0; x < std::min(x0 + w, 300); ++x) {
          if (x >= 256 && y >= 256) continue;
          PokePixel(*image, x, y, v, {});
        }
      }
    }
    // A full run across the shared edge of the upper blocks and up to the empty block.
    for (int y = 200; y < 256; ++y) {
      for (int x = 240; x < 300; ++x) PokePixel(*image, x, y, 255, {});
    }
    return image;
  }
};

TEST_F(MaskExpandShrinkTest, DiscProfilesFollowTheMidpointWalk) {
  EXPECT_EQ(BuildDiscProfile(0), (std::vector<int32_t>{0}));
  EXPECT_EQ(BuildDiscProfile(1), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(BuildDiscProfile(3), (std::vector<int32_t>(7, 3)));
  EXPECT_EQ(BuildDiscProfile(4), KnownDisc(4));
  EXPECT_EQ(BuildDiscProfile(8), (std::vector<int32_t>{4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4}));
}

TEST_F(MaskExpandShrinkTest, ExpandAndShrinkEqualAPlainMaxMinFilter) {
  struct Case {
    int32_t radius;
    int32_t shape;
    int32_t margin;
  };
  const Case cases[] = {{1, 0, 0}, {3, 0, 0}, {4, 1, 0}, {2, 1, 0}, {3, 0, 1}, {4, 1, 1}};
  uint32_t seed = 1;
  for (const Case& c : cases) {
    for (int expand = 0; expand < 2; ++expand) {
      auto image = MakeBlobs(seed++);
      const Flat before = Read(*image);
      const SRect all{0, 0, 300, 270};
      const int32_t done = expand != 0 ? ExpandMask(image, all, all, c.radius, c.shape, nullptr)
                                       : ShrinkMask(image, all, all, c.radius, c.shape, c.margin, nullptr);
      ASSERT_EQ(done, 1);
      const Flat want = Filter(before, c.radius, c.shape, expand != 0, c.margin != 0);
      const Flat got = Read(*image);
      for (int32_t y = 0; y < 270; ++y) {
        for (int32_t x = 0; x < 300; ++x) {
          ASSERT_EQ(got.At(x, y), want.At(x, y))
              << "radius " << c.radius << " shape " << c.shape << " margin " << c.margin << " expand "
              << expand << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(MaskExpandShrinkTest, DiscOnAnImageShorterThanTheDiscKeepsItsRowsInPlace) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(20, 3, 1);
  PokePixel(*image, 10, 1, 255, {});
  const SRect all{0, 0, 20, 3};
  ASSERT_EQ(ExpandMask(image, all, all, 4, 1, nullptr), 1);
  Flat before{20, 3, std::vector<uint8_t>(60, 0)};
  before.v[30] = 255;
  EXPECT_EQ(Read(*image).v, Filter(before, 4, 1, true, false).v);
}

TEST_F(MaskExpandShrinkTest, SinglePixelGrowsToTheDocumentedShapes) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(32, 32, 1);
  PokePixel(*image, 16, 16, 255, {});
  const SRect all{0, 0, 32, 32};
  ASSERT_EQ(ExpandMask(image, all, all, 4, 1, nullptr), 1);
  PixelProbe probe(*image);
  int32_t topRow = 0;
  for (int32_t x = 0; x < 32; ++x) topRow += probe.Alpha(x, 12) == 255 ? 1 : 0;
  EXPECT_EQ(topRow, 7);
}

TEST_F(MaskExpandShrinkTest, WrongFormatsAreRefusedAndLeftAlone) {
  const SRect all{0, 0, 16, 16};
  auto gray = QVVOffscreen::CreateShared();
  gray->SetupGrayAlpha(16, 16, 1);
  PokePixel(*gray, 3, 3, 255, {7});
  EXPECT_EQ(ExpandMask(gray, all, all, 2, 0, nullptr), 0);
  EXPECT_EQ(ShrinkMask(gray, all, all, 2, 0, 0, nullptr), 0);
  EXPECT_EQ(PixelProbe(*gray).Alpha(4, 4), 0u);
  auto wide = QVVOffscreen::CreateShared();
  wide->SetupSingleChannel(16, 16, 2);
  PokePixel(*wide, 3, 3, 65535, {});
  EXPECT_EQ(ExpandMask(wide, all, all, 2, 0, nullptr), 0);
  EXPECT_EQ(PixelProbe(*wide).Alpha(4, 4), 0u);
  auto mask = QVVOffscreen::CreateShared();
  mask->SetupSingleChannel(16, 16, 1);
  PokePixel(*mask, 3, 3, 255, {});
  EXPECT_EQ(ExpandMask(mask, all, all, 2, 2, nullptr), 0);
  EXPECT_EQ(PixelProbe(*mask).Alpha(4, 4), 0u);
}

TEST_F(MaskExpandShrinkTest, StopRequestLeavesTheMaskUnchangedAndBlocksAreCounted) {
  auto image = MakeBlobs(99);
  const Flat before = Read(*image);
  const SRect all{0, 0, 300, 270};
  EXPECT_EQ(CountMaskBlocks(image, all, all, 3), 3);
  auto progress = std::make_shared<ScriptedProgress>(2);
  EXPECT_EQ(ExpandMask(image, all, all, 3, 0, progress), 0);
  EXPECT_EQ(progress->GetPosition(), 2);
  EXPECT_EQ(Read(*image).v, before.v);
  EXPECT_EQ(ShrinkMask(image, all, all, 3, 1, 1, std::make_shared<ScriptedProgress>(1)), 0);
  EXPECT_EQ(Read(*image).v, before.v);
}

}  // namespace
}  // namespace Quivane
