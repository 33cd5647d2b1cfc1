#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "raster/OffscreenFill.h"
#include "raster/mipmap/QVLayerColorConversion.h"
#include "raster/mipmap/QVLayerColorParameter.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

class QVMipmapTest : public SwapMemoryTest {
 protected:
  // A free-standing mip-map over an unwritten one-channel base of the given size.
  static QVMipmap::Pointer Over(uint32_t width, uint32_t height) {
    QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
    base->SetupSingleChannel(width, height, 1);
    QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
    mipmap->SetBaseOffscreen(base);
    return mipmap;
  }

  // Every block of every level current, as after an update of all of them.
  static void MarkAllUpToDate(const QVMipmap& mipmap) {
    for (int32_t level = 0; level < mipmap.GetLevelCount(); ++level) {
      const QVVOffscreen::Pointer image = mipmap.GetLevelOffscreen(level);
      image->MarkRectUpToDate(image->GetBounds());
    }
  }

  static void ExpectLevelSize(const QVMipmap& mipmap, int32_t level, uint32_t width, uint32_t height) {
    const QVVOffscreen::Pointer image = mipmap.GetLevelOffscreen(level);
    EXPECT_EQ(image->GetWidth(), width) << "level " << level;
    EXPECT_EQ(image->GetHeight(), height) << "level " << level;
  }
};

struct SCountCase {
  uint32_t width, height;
  int32_t coarse;
  int32_t reductions;
};

TEST_F(QVMipmapTest, TheReductionCountFollowsTheLargerSideAndStopsAtEight) {
  const SCountCase cases[] = {{4096, 4096, 0, 6}, {127, 127, 0, 0},       {128, 10, 0, 1},
                              {1000, 1000, 0, 3}, {100000, 100000, 0, 8}, {10, 128, 0, 1},
                              {3, 100, 1, 0},     {4, 4, 1, 2},           {4096, 4096, 1, 2}};
  for (const SCountCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " coarse " << c.coarse);
    const QVMipmap::Pointer mipmap = Over(c.width, c.height);
    mipmap->AllocateLevels(0, 0, c.coarse);
    ASSERT_EQ(mipmap->GetReducedLevelCount(), c.reductions);
    uint32_t w = c.width, h = c.height;
    for (int32_t level = 1; level <= c.reductions; ++level) {
      w = w / 2;
      h = h / 2;
      ExpectLevelSize(*mipmap, level, w, h);
      EXPECT_DOUBLE_EQ(mipmap->GetLevel(level)->GetScale(), 100.0 / (1 << level));
      EXPECT_EQ(mipmap->GetLevelOffscreen(level)->GetPixelFormat(), 1);
    }
  }
}

TEST_F(QVMipmapTest, OddSidesTruncateAndAThinRasterReachesAnEmptyLevel) {
  const QVMipmap::Pointer odd = Over(101, 7);
  odd->AllocateLevels(0, 0, 1);
  ExpectLevelSize(*odd, 1, 50, 3);
  ExpectLevelSize(*odd, 2, 25, 1);

  for (const bool contents : {false, true}) {
    const QVMipmap::Pointer thin = Over(10000, 1);
    PokePixel(*thin->GetBaseOffscreen(), 17, 0, 200, {});
    if (contents) {
      thin->BuildLevels(0, 0, 0);
    } else {
      thin->AllocateLevels(0, 0, 0);
    }
    ASSERT_EQ(thin->GetReducedLevelCount(), 7);
    ExpectLevelSize(*thin, 1, 5000, 0);
    ExpectLevelSize(*thin, 7, 78, 0);
    thin->InvalidateAll(false);
    thin->UpdateLevel(SRect{0, 0, 5000, 1}, 1);
  }
}

TEST_F(QVMipmapTest, BuildingToASmallerTargetDropsLevelsFromTheEnd) {
  const QVMipmap::Pointer mipmap = Over(1000, 1000);
  mipmap->AllocateLevels(0, 0, 0);
  const QVVOffscreen::Pointer first = mipmap->GetLevelOffscreen(1);
  mipmap->AllocateLevels(200, 200, 0);
  ASSERT_EQ(mipmap->GetReducedLevelCount(), 1);
  EXPECT_EQ(mipmap->GetLevelOffscreen(1), first);
  mipmap->ClearReducedLevels();
  EXPECT_EQ(mipmap->GetLevelCount(), 1);
}

TEST_F(QVMipmapTest, TheLevelForAScaleIsTheSmallestStillLargeEnough) {
  const QVMipmap::Pointer three = Over(256, 256);
  three->AllocateLevels(0, 0, 0);
  ASSERT_EQ(three->GetLevelCount(), 3);
  const QVMipmap::Pointer four = Over(512, 512);
  four->AllocateLevels(0, 0, 0);
  ASSERT_EQ(four->GetLevelCount(), 4);
  const struct {
    const QVMipmap* mipmap;
    double percent;
    int32_t level;
  } cases[] = {{three.get(), 0.001, 2},      {three.get(), 100, 0}, {three.get(), 100.5, 0},
               {three.get(), 0.00390625, 2}, {four.get(), 30, 1},   {four.get(), 25, 2},
               {four.get(), 5, 3},           {four.get(), 150, 0},  {four.get(), 50.0001, 0},
               {four.get(), 12.5, 3}};
  for (const auto& c : cases) EXPECT_EQ(c.mipmap->GetLevelForScale(c.percent), c.level) << c.percent;
  EXPECT_EQ(four->GetLevelOffscreenForScale(30), four->GetLevelOffscreen(1));
  for (const double percent : {50.0, 0.001, 150.0})
    EXPECT_EQ(QVMipmap::Create(nullptr)->GetLevelForScale(percent), -1);
}

TEST_F(QVMipmapTest, LevelIndexesAreCheckedAndScalesFollowThePowersOfTwo) {
  const QVMipmap::Pointer empty = QVMipmap::Create(nullptr);
  EXPECT_THROW(empty->GetBaseOffscreen(), std::out_of_range);
  EXPECT_EQ(empty->GetReducedLevelCount(), 0);
  const QVMipmap::Pointer mipmap = Over(256, 256);
  mipmap->AllocateLevels(0, 0, 0);
  EXPECT_THROW(mipmap->GetLevelOffscreen(3), std::out_of_range);
  EXPECT_DOUBLE_EQ(mipmap->GetScaleOfOffscreen(mipmap->GetLevelOffscreen(2).get()), 25.0);
  const QVVOffscreen::Pointer stranger = QVVOffscreen::CreateShared();
  EXPECT_DOUBLE_EQ(mipmap->GetScaleOfOffscreen(stranger.get()), 100.0);
  EXPECT_DOUBLE_EQ(GetLevelScale(3), 0.125);
  EXPECT_DOUBLE_EQ(GetLevelScalePercent(35), 12.5);
}

TEST_F(QVMipmapTest, AnInvalidatedRectangleIsHalvedOutwardFromLevelToLevel) {
  const QVMipmap::Pointer mipmap = Over(1024, 1024);
  mipmap->AllocateLevels(0, 0, 0);
  MarkAllUpToDate(*mipmap);
  // Within the image, block 0 records what the rectangle covers of it.
  mipmap->InvalidateRect(SRect{-3, -3, 5, 5}, false);
  EXPECT_TRUE(mipmap->GetBaseOffscreen()->IsBlockUpToDate(0));
  EXPECT_EQ(mipmap->GetLevelOffscreen(1)->GetBlockChangedRect(0), (SRect{0, 0, 3, 3}));
  EXPECT_EQ(mipmap->GetLevelOffscreen(2)->GetBlockChangedRect(0), (SRect{0, 0, 2, 2}));

  const QVMipmap::Pointer inside = Over(1024, 1024);
  inside->AllocateLevels(0, 0, 0);
  MarkAllUpToDate(*inside);
  inside->InvalidateRect(SRect{5, 7, 13, 14}, true);
  EXPECT_EQ(inside->GetBaseOffscreen()->GetBlockChangedRect(0), (SRect{5, 7, 13, 14}));
  EXPECT_EQ(inside->GetLevelOffscreen(1)->GetBlockChangedRect(0), (SRect{2, 3, 7, 7}));
  EXPECT_EQ(inside->GetLevelOffscreen(2)->GetBlockChangedRect(0), (SRect{1, 1, 4, 4}));
  EXPECT_EQ(inside->GetLevelOffscreen(3)->GetBlockChangedRect(0), (SRect{0, 0, 2, 2}));

  inside->InvalidateAll(true);
  EXPECT_FALSE(inside->GetLevelOffscreen(1)->IsBlockUpToDate(3));
  EXPECT_TRUE(inside->GetBaseOffscreen()->IsBlockUpToDate(3));
}

// The mean of the 2^level square of level 0 under each pixel, truncated.
uint32_t BoxMean(const PixelProbe& base, int32_t x, int32_t y, int32_t level) {
  uint64_t sum = 0;
  for (int32_t v = y << level; v < (y + 1) << level; ++v)
    for (int32_t u = x << level; u < (x + 1) << level; ++u) sum += base.Alpha(u, v);
  return static_cast<uint32_t>(sum >> (2 * level));
}

TEST_F(QVMipmapTest, AChangeRecomputesOneBlockPerLevelFromLevelZero) {
  const QVMipmap::Pointer mipmap = Over(4096, 4096);
  QVVOffscreen& base = *mipmap->GetBaseOffscreen();
  std::mt19937 random(7);
  for (int32_t index = 0; index < base.GetBlockCount(); ++index) {
    uint8_t* bytes = base.LockBlock(index, true, nullptr);
    for (int32_t i = 0; i < 256 * 256; ++i) bytes[i] = static_cast<uint8_t>(random());
    base.UnlockBlock(index, true);
  }
  mipmap->BuildLevels(0, 0, 0);
  ASSERT_EQ(mipmap->GetReducedLevelCount(), 6);
  base.MarkRectUpToDate(base.GetBounds());
  const SRect change{1100, 1100, 1132, 1132};
  for (int32_t y = change.top; y < change.bottom; ++y)
    for (int32_t x = change.left; x < change.right; ++x) PokePixel(base, x, y, (x * 7 + y * 3) & 255, {});
  mipmap->InvalidateRect(change, false);

  const PixelProbe source(base);
  for (int32_t level = 1; level <= 6; ++level) {
    SCOPED_TRACE(level);
    QVVOffscreen& image = *mipmap->GetLevelOffscreen(level);
    int32_t pending = 0;
    for (int32_t i = 0; i < image.GetBlockCount(); ++i) pending += image.IsBlockUpToDate(i) ? 0 : 1;
    EXPECT_EQ(pending, 1);
    const int32_t block = image.GetBlockIndex(change.left >> level, change.top >> level);
    const SRect dirty = image.GetBlockChangedRect(block);
    const SRect blockArea = image.GetBlockRect(block);
    const PixelProbe probe(image);
    std::vector<uint32_t> outside;
    for (int32_t y = blockArea.top; y < std::min<int32_t>(blockArea.bottom, image.GetHeight()); ++y)
      for (int32_t x = blockArea.left; x < std::min<int32_t>(blockArea.right, image.GetWidth()); ++x)
        if (!(x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom))
          outside.push_back(probe.Alpha(x, y));

    mipmap->UpdateLevel(image.GetBounds(), level);
    for (int32_t i = 0; i < image.GetBlockCount(); ++i) ASSERT_TRUE(image.IsBlockUpToDate(i));
    size_t k = 0;
    for (int32_t y = blockArea.top; y < std::min<int32_t>(blockArea.bottom, image.GetHeight()); ++y)
      for (int32_t x = blockArea.left; x < std::min<int32_t>(blockArea.right, image.GetWidth()); ++x) {
        if (x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom) {
          ASSERT_EQ(probe.Alpha(x, y), BoxMean(source, x, y, level)) << x << ", " << y;
        } else {
          ASSERT_EQ(probe.Alpha(x, y), outside[k++]) << x << ", " << y;
        }
      }
  }
}

TEST_F(QVMipmapTest, UpdatingReadsLevelZeroNotTheLevelAbove) {
  const QVMipmap::Pointer mipmap = Over(512, 512);
  PokePixel(*mipmap->GetBaseOffscreen(), 0, 0, 255, {});
  mipmap->BuildLevels(0, 0, 0);
  ASSERT_EQ(mipmap->GetReducedLevelCount(), 3);
  // Level 1 no longer agrees with level 0; level 2 is recomputed from level 0 regardless.
  PokePixel(*mipmap->GetLevelOffscreen(1), 0, 0, 0, {});
  mipmap->InvalidateRect(SRect{0, 0, 4, 4}, false);
  mipmap->UpdateLevel(SRect{0, 0, 128, 128}, 2);
  EXPECT_EQ(PixelProbe(*mipmap->GetLevelOffscreen(2)).Alpha(0, 0), 255u / 16);
  EXPECT_FALSE(mipmap->GetLevelOffscreen(1)->IsBlockUpToDate(0));
  // Level 0 is never reduced onto itself.
  mipmap->InvalidateRect(SRect{0, 0, 4, 4}, true);
  mipmap->UpdateLevel(SRect{0, 0, 512, 512}, 0);
  EXPECT_FALSE(mipmap->GetBaseOffscreen()->IsBlockUpToDate(0));
}

TEST_F(QVMipmapTest, BlocksHoldingOnlyTheFillAreReleased) {
  QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  SInitColor fill;
  fill.DoInitialize = 1;
  base->SetInitColor(fill);
  base->SetupSingleChannel(1024, 1024, 1);
  PokePixel(*base, 0, 0, 0, {});
  PokePixel(*base, 600, 600, 200, {});
  const QVMipmap::Pointer mipmap = QVMipmap::Create(nullptr);
  mipmap->SetBaseOffscreen(base);
  mipmap->BuildLevels(0, 0, 0);
  const QVVOffscreen& level = *mipmap->GetLevelOffscreen(1);
  EXPECT_FALSE(level.HasBlockMemoryAt(0, 0));
  EXPECT_TRUE(level.HasBlockMemoryAt(300, 300));
  EXPECT_EQ(level.GetInitColor(), fill);

  PokePixel(*base, 600, 600, 0, {});
  mipmap->InvalidateRect(SRect{600, 600, 601, 601}, false);
  mipmap->UpdateLevel(SRect{0, 0, 512, 512}, 1);
  EXPECT_FALSE(level.HasBlockMemoryAt(300, 300));
}

TEST_F(QVMipmapTest, ContentsAreCopiedOnlyBetweenEqualPyramids) {
  const QVMipmap::Pointer source = Over(512, 512);
  PokePixel(*source->GetBaseOffscreen(), 10, 10, 99, {});
  source->BuildLevels(0, 0, 0);
  const QVMipmap::Pointer shorter = Over(512, 512);
  shorter->AllocateLevels(0, 0, 1);
  const QVMipmap::Pointer longer = Over(1024, 1024);
  longer->AllocateLevels(0, 0, 0);
  shorter->CopyContentsFrom(source.get());
  longer->CopyContentsFrom(source.get());
  EXPECT_EQ(PixelProbe(*shorter->GetBaseOffscreen()).Alpha(10, 10), 0u);
  EXPECT_EQ(longer->GetBaseOffscreen()->GetWidth(), 1024u);

  const QVMipmap::Pointer same = Over(512, 512);
  same->AllocateLevels(0, 0, 0);
  same->CopyContentsFrom(source.get());
  EXPECT_EQ(PixelProbe(*same->GetBaseOffscreen()).Alpha(10, 10), 99u);
  EXPECT_EQ(PixelProbe(*same->GetLevelOffscreen(1)).Alpha(5, 5), 99u / 4);

  const QVMipmap::Pointer taken = Over(64, 64);
  taken->CopyFrom(source.get(), false);
  ASSERT_EQ(taken->GetLevelCount(), 4);
  EXPECT_NE(taken->GetBaseOffscreen(), source->GetBaseOffscreen());
  EXPECT_EQ(PixelProbe(*taken->GetBaseOffscreen()).Alpha(10, 10), 99u);
  EXPECT_DOUBLE_EQ(taken->GetLevel(2)->GetScale(), 25.0);
  const QVMipmap::Pointer kept = Over(64, 64);
  const QVVOffscreen::Pointer ownBase = kept->GetBaseOffscreen();
  kept->CopyFrom(source.get(), true);
  EXPECT_EQ(kept->GetBaseOffscreen(), ownBase);
  EXPECT_EQ(kept->GetLevelCount(), 4);
}

// A conversion of one-channel images that halves every alpha of the rectangle, recording
// the rectangles it is asked to convert; it can be made to fail.
class HalvingConversion : public QVLayerColorConversion {
 public:
  HalvingConversion(int32_t kind, int32_t alternate, bool fails = false)
      : m_kind(kind), m_alternate(alternate), m_fails(fails) {}
  int32_t GetKind() const override { return m_kind; }
  int32_t GetAlternateSwitch() const override { return m_alternate; }
  int32_t ConvertRect(QVVOffscreen& offscreen, const SRect& rect, int32_t amount,
                      int32_t useAlternate) const override {
    asked.push_back(rect);
    if (log) log->emplace_back(amount, useAlternate);
    if (m_fails) return 0;
    const PixelProbe probe(offscreen);
    for (int32_t y = rect.top; y < rect.bottom; ++y)
      for (int32_t x = rect.left; x < rect.right; ++x) PokePixel(offscreen, x, y, probe.Alpha(x, y) / 2, {});
    return 1;
  }

  mutable std::vector<SRect> asked;
  std::vector<std::pair<int32_t, int32_t>>* log = nullptr;  // amount and alternate of each call

 private:
  int32_t m_kind;
  int32_t m_alternate;
  bool m_fails;
};

class QVMipmapConvertedTest : public QVMipmapTest {
 protected:
  // A 1024 x 1024 mip-map of random alphas, every level current, then a 40 x 40 change of
  // level 0 made dirty on the reduced levels.
  void SetUp() override {
    QVMipmapTest::SetUp();
    mipmap = Over(1024, 1024);
    QVVOffscreen& base = *mipmap->GetBaseOffscreen();
    std::mt19937 random(3);
    for (int32_t index = 0; index < base.GetBlockCount(); ++index) {
      uint8_t* bytes = base.LockBlock(index, true, nullptr);
      for (int32_t i = 0; i < 256 * 256; ++i) bytes[i] = static_cast<uint8_t>(random());
      base.UnlockBlock(index, true);
    }
    mipmap->BuildLevels(0, 0, 0);
    MarkAllUpToDate(*mipmap);
    for (int32_t y = kChange.top; y < kChange.bottom; ++y)
      for (int32_t x = kChange.left; x < kChange.right; ++x) PokePixel(base, x, y, (x * 5 + y) & 255, {});
    mipmap->InvalidateRect(kChange, false);
  }

  // Level 2 over the change against the truncated means of level 0, halved first or not.
  void ExpectLevelTwoFromBase(bool halved) const {
    const PixelProbe base(*mipmap->GetBaseOffscreen());
    const PixelProbe level(*mipmap->GetLevelOffscreen(2));
    for (int32_t y = kChange.top / 4; y < kChange.bottom / 4; ++y)
      for (int32_t x = kChange.left / 4; x < kChange.right / 4; ++x) {
        uint32_t sum = 0;
        for (int32_t v = 4 * y; v < 4 * y + 4; ++v)
          for (int32_t u = 4 * x; u < 4 * x + 4; ++u) sum += halved ? base.Alpha(u, v) / 2 : base.Alpha(u, v);
        ASSERT_EQ(level.Alpha(x, y), sum / 16) << x << ", " << y;
      }
  }

  static constexpr SRect kChange{300, 300, 340, 340};
  QVMipmap::Pointer mipmap;
};

TEST_F(QVMipmapConvertedTest, TheLevelIsReducedFromAConvertedCopyOfLevelZero) {
  const HalvingConversion conversion(1, 0);
  const uint32_t before = PixelProbe(*mipmap->GetBaseOffscreen()).Alpha(310, 320);
  mipmap->UpdateLevelConverted(mipmap->GetLevelOffscreen(2)->GetBounds(), 2, conversion, 256, 0);
  // The level's dirty rectangle, (75, 75, 85, 85), in level 0 coordinates.
  ASSERT_EQ(conversion.asked.size(), 1u);
  EXPECT_EQ(conversion.asked[0], kChange);
  ExpectLevelTwoFromBase(true);
  EXPECT_TRUE(mipmap->GetLevelOffscreen(2)->IsBlockUpToDate(0));
  EXPECT_EQ(PixelProbe(*mipmap->GetBaseOffscreen()).Alpha(310, 320), before);
  // Only the level asked for is brought up to date.
  EXPECT_FALSE(mipmap->GetLevelOffscreen(1)->IsBlockUpToDate(0));
}

TEST_F(QVMipmapConvertedTest, AConversionWithNothingToDoUpdatesPlainly) {
  const struct {
    int32_t kind, alternate, useAlternate;
    bool converts;
  } cases[] = {{0, 1, 0, false}, {0, 0, 1, false}, {0, 1, 1, true}, {2, 0, 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.alternate << " " << c.useAlternate);
    mipmap->InvalidateRect(kChange, false);
    const HalvingConversion conversion(c.kind, c.alternate);
    mipmap->UpdateLevelConverted(SRect{0, 0, 256, 256}, 2, conversion, 256, c.useAlternate);
    EXPECT_EQ(conversion.asked.empty(), !c.converts);
    ExpectLevelTwoFromBase(c.converts);
  }
}

TEST_F(QVMipmapConvertedTest, ABlockWhoseConversionFailsStaysDirty) {
  const PixelProbe level(*mipmap->GetLevelOffscreen(2));
  const uint32_t before = level.Alpha(80, 80);
  mipmap->UpdateLevelConverted(SRect{0, 0, 256, 256}, 2, HalvingConversion(1, 0, true), 256, 0);
  EXPECT_FALSE(mipmap->GetLevelOffscreen(2)->IsBlockUpToDate(0));
  EXPECT_EQ(level.Alpha(80, 80), before);
}

// A colour parameter making a halving conversion, or none; the amounts and switches its
// conversions were asked with outlive them here.
class HalvingParameter : public QVLayerColorParameter {
 public:
  explicit HalvingParameter(bool makes) : m_makes(makes) {}
  std::unique_ptr<QVLayerColorConversion> MakeColorConversion() const override {
    if (!m_makes) return nullptr;
    auto conversion = std::make_unique<HalvingConversion>(1, 1);
    conversion->log = &askedWith;
    return conversion;
  }
  mutable std::vector<std::pair<int32_t, int32_t>> askedWith;

 private:
  bool m_makes;
};

TEST_F(QVMipmapConvertedTest, ColourParametersPassTheirAmountOrTheWholeAlternate) {
  const HalvingParameter parameter(true);
  mipmap->UpdateLevelWithColorParameter(SRect{0, 0, 256, 256}, 2, parameter, 77);
  ExpectLevelTwoFromBase(true);
  mipmap->InvalidateRect(kChange, false);
  mipmap->UpdateLevelWithLayerColor(SRect{0, 0, 256, 256}, 2, parameter);
  ExpectLevelTwoFromBase(true);
  const std::vector<std::pair<int32_t, int32_t>> expected{{77, 0}, {256, 1}};
  EXPECT_EQ(parameter.askedWith, expected);
}

TEST_F(QVMipmapConvertedTest, AParameterWithoutConversionUpdatesPlainly) {
  mipmap->UpdateLevelWithLayerColor(SRect{0, 0, 256, 256}, 2, HalvingParameter(false));
  ExpectLevelTwoFromBase(false);
  EXPECT_TRUE(mipmap->GetLevelOffscreen(2)->IsBlockUpToDate(0));
}

TEST_F(QVMipmapTest, EveryLevelTakesTheChannelOrderSettings) {
  const QVMipmap::Pointer mipmap = Over(512, 512);
  mipmap->AllocateLevels(0, 0, 0);
  const QVVOffscreen::Pointer settings = QVVOffscreen::CreateShared();
  SInitColor fill;
  fill.DoInitialize = 1;
  fill.AlphaValue = 0xFFFFFFFF;
  settings->SetInitColor(fill);
  mipmap->CopyChannelOrderToLevels(*settings);
  for (int32_t level = 0; level < mipmap->GetLevelCount(); ++level)
    EXPECT_EQ(mipmap->GetLevelOffscreen(level)->GetInitColor(), fill) << level;
}

}  // namespace
}  // namespace Quivane
