#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/render/QVRenderVOffscreen.h"
#include "raster/tests/OffscreenTestSupport.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

class QVRenderVOffscreenTest : public SwapMemoryTest {
 protected:
  // A 2000 x 1500 picture with (100, 100, 700, 500) exposed and drawn: every block clean.
  QVRenderVOffscreen::Pointer Drawn() {
    QVRenderVOffscreen::Pointer cache = QVRenderVOffscreen::CreateShared(1, 0x21);
    cache->SetSize(2000, 1500);
    cache->Expose(SRect{100, 100, 700, 500}, 0, 0);
    CleanAll(*cache);
    return cache;
  }

  static void CleanAll(QVRenderVOffscreen& cache) {
    const QVVOffscreen& image = *cache.GetOffscreen();
    for (int32_t i = 0; i < image.GetBlockCount(); ++i) {
      const SRect block = cache.GetBlockRect(i);
      ASSERT_EQ(cache.MarkBlockClean(block.left, block.top), 1);
    }
  }

  // Each block's dirty rectangle in render space, by the block's render position.
  static std::vector<std::string> DirtyBlocks(const QVRenderVOffscreen& cache) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < cache.GetOffscreen()->GetBlockCount(); ++i) {
      const SRect block = cache.GetBlockRect(i);
      const SRect dirty = cache.GetDirtyRect(i);
      if (dirty.IsEmpty()) continue;
      out.push_back(std::to_string(block.left) + "," + std::to_string(block.top) + ": " +
                    std::to_string(dirty.left) + "," + std::to_string(dirty.top) + "," +
                    std::to_string(dirty.right) + "," + std::to_string(dirty.bottom));
    }
    return out;
  }
};

TEST_F(QVRenderVOffscreenTest, AFreshExposureDirtiesExactlyItsRectangle) {
  QVRenderVOffscreen::Pointer cache = QVRenderVOffscreen::CreateShared(1, 0x21);
  cache->SetSize(2000, 1500);
  EXPECT_EQ(cache->GetBlockIndexAt(0, 0), -1);
  EXPECT_EQ(cache->IsClean(SRect{0, 0, 1, 1}), 0);
  cache->Expose(SRect{100, 100, 300, 300}, 0, 0);
  EXPECT_EQ(cache->GetOrigin(), (SPoint{0, 0}));
  EXPECT_EQ(cache->GetOffscreen()->GetWidth(), 512u);
  EXPECT_EQ(DirtyBlocks(*cache),
            (std::vector<std::string>{"0,0: 100,100,256,256", "256,0: 256,100,300,256",
                                      "0,256: 100,256,256,300", "256,256: 256,256,300,300"}));
  EXPECT_EQ(cache->IsClean(SRect{0, 0, 50, 50}), 1);
  EXPECT_EQ(cache->IsClean(SRect{90, 90, 110, 110}), 0);
  EXPECT_EQ(cache->GetBlockIndexAt(-1, 0), -1);
  cache->Expose(SRect{5, 5, 5, 50}, 1, 0);  // empty: nothing
  EXPECT_EQ(DirtyBlocks(*cache).size(), 4u);
}

struct SExposeCase {
  const char* name;
  SRect rect;
  int32_t force, move;
  std::vector<std::string> dirty;
  SRect exposedAfter;
};

TEST_F(QVRenderVOffscreenTest, ExposureCasesDirtyWhatTheyMust) {
  const SExposeCase cases[] = {
      {"forced inside one block",
       {300, 300, 310, 320},
       1,
       0,
       {"256,256: 300,300,310,320"},
       {100, 100, 700, 500}},
      {"forced over a whole block",
       {256, 256, 512, 512},
       1,
       0,
       {"256,256: 256,256,512,512"},
       {100, 100, 700, 500}},
      {"forced past the picture", {1990, 1490, 2100, 1600}, 1, 0, {}, {100, 100, 700, 500}},
      {"scroll within the held blocks",
       {50, 100, 650, 500},
       0,
       0,
       {"0,0: 50,100,100,256", "0,256: 50,256,100,500"},
       {100, 100, 700, 500}},
      {"held but not exposed", {0, 0, 90, 90}, 0, 0, {"0,0: 0,0,90,90"}, {100, 100, 700, 500}},
      {"exposed already", {200, 200, 400, 400}, 0, 0, {}, {100, 100, 700, 500}},
      {"moved onto the same area", {100, 100, 700, 500}, 0, 1, {}, {100, 100, 700, 500}},
      {"moved off every block",
       {1100, 900, 1200, 1000},
       0,
       1,
       {"1024,768: 1100,900,1200,1000"},
       {1100, 900, 1200, 1000}},
  };
  for (const SExposeCase& c : cases) {
    SCOPED_TRACE(c.name);
    QVRenderVOffscreen::Pointer cache = Drawn();
    cache->Expose(c.rect, c.force, c.move);
    EXPECT_EQ(DirtyBlocks(*cache), c.dirty);
    EXPECT_EQ(cache->GetExposedRect(), c.exposedAfter);
  }
}

TEST_F(QVRenderVOffscreenTest, InvalidatingAddsOrReplaces) {
  QVRenderVOffscreen::Pointer cache = Drawn();
  cache->Invalidate(SRect{300, 300, 310, 310}, 1);
  cache->Invalidate(SRect{400, 280, 420, 290}, 1);
  EXPECT_EQ(DirtyBlocks(*cache), (std::vector<std::string>{"256,256: 300,280,420,310"}));
  cache->Invalidate(SRect{260, 400, 270, 410}, 0);
  EXPECT_EQ(DirtyBlocks(*cache), (std::vector<std::string>{"256,256: 260,400,270,410"}));
  cache->Invalidate(SRect{-50, -50, 10, 10}, 1);
  EXPECT_EQ(DirtyBlocks(*cache).front(), "0,0: 0,0,10,10");
  PokePixel(*cache->GetOffscreen(), 5, 5, 1, {});
  ASSERT_TRUE(cache->GetOffscreen()->HasBlockMemory(0));
  cache->Reset();
  EXPECT_EQ(DirtyBlocks(*cache).size(), 6u);
  EXPECT_FALSE(cache->GetOffscreen()->HasBlockMemory(0));
}

TEST_F(QVRenderVOffscreenTest, AScrollOfThreeHundredPixelsKeepsTheOverlap) {
  QVRenderVOffscreen::Pointer cache = Drawn();
  QVVOffscreen& before = *cache->GetOffscreen();
  // Marks in render blocks (512, 256) and (256, 0), both inside the scrolled area.
  PokePixel(before, 600, 300, 77, {1, 2, 3, 0});
  PokePixel(before, 400, 200, 88, {4, 5, 6, 0});
  cache->Invalidate(SRect{520, 270, 530, 280}, 1);
  cache->Expose(SRect{400, 100, 1000, 500}, 0, 0);
  EXPECT_EQ(cache->GetOrigin(), (SPoint{256, 0}));
  const QVVOffscreen& after = *cache->GetOffscreen();
  EXPECT_NE(&after, &before);
  const PixelProbe probe(const_cast<QVVOffscreen&>(after));
  EXPECT_EQ(probe.Alpha(600 - 256, 300), 77u);
  EXPECT_EQ(probe.Image(600 - 256, 300, 2), 3u);
  EXPECT_EQ(probe.Alpha(400 - 256, 200), 88u);
  // The overlap keeps its state, dirty mark included; only the new strip is dirty besides.
  EXPECT_EQ(DirtyBlocks(*cache),
            (std::vector<std::string>{"512,0: 700,100,768,256", "768,0: 768,100,1000,256",
                                      "512,256: 520,256,768,500", "768,256: 768,256,1000,500"}));
}

TEST_F(QVRenderVOffscreenTest, ReallocatingDisjointAreasCopiesNothing) {
  QVRenderVOffscreen::Pointer cache = Drawn();
  PokePixel(*cache->GetOffscreen(), 10, 10, 99, {});
  SRect overlap{1, 1, 2, 2};
  const QVVOffscreen::Pointer fresh =
      cache->Reallocate(SRect{1000, 1000, 1100, 1100}, SRect{100, 100, 700, 500}, overlap);
  EXPECT_TRUE(overlap.IsEmpty());
  EXPECT_EQ(fresh->GetWidth(), 512u);
  EXPECT_FALSE(fresh->HasBlockMemory(0));
  EXPECT_TRUE(fresh->IsBlockUpToDate(0));
}

}  // namespace
}  // namespace Quivane
