#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "document/canvas/QVLayerManager.h"
#include "document/model/tests/CanvasModelFixture.h"
#include "document/render/QVCanvasRenderSource.h"
#include "document/render/QVLayerRender.h"
#include "document/render/RefreshLayerArea.h"
#include "raster/QVBlockRender.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 270;

// Every block a recording layer was composed into, with the layer.
std::vector<std::pair<const QVLayer*, SRect>> g_composed;
int32_t g_drawCount = 0;

void RecordComposition(QVLayer& layer, const SRect& rect, int32_t /*opacity*/,
                       QVVOffscreenAccessor& /*target*/, QVBlockRender& /*compositor*/, double /*scale*/,
                       int32_t /*composite*/, int32_t /*clipped*/, int32_t /*usesMask*/,
                       const QVLayer::MipmapPointer& /*mipmap*/) {
  g_composed.emplace_back(&layer, rect);
}

// A layer kind drawing its level 0 in opaque red.
void DrawRed(QVLayer& layer, const SRect& rect, const std::shared_ptr<QVProgress>& /*progress*/) {
  ++g_drawCount;
  QVVOffscreen& pixels = *layer.GetRenderOffscreen();
  SRect area = rect;
  area.Intersect(pixels.GetBounds());
  for (int32_t y = area.top; y < area.bottom; ++y)
    for (int32_t x = area.left; x < area.right; ++x) PokePixel(pixels, x, y, 255, {255, 0, 0});
  pixels.MarkRectUpToDate(rect);
}

// The model fixture's layers stay; the composition runs on a canvas of several blocks with a
// model of its own.
class QVCanvasModelRenderTest : public Testing::CanvasModelTest {
 protected:
  void SetUp() override {
    CanvasModelTest::SetUp();
    g_composed.clear();
    g_drawCount = 0;
    big = PixelCanvas(kWidth, kHeight);
    manager = big->GetLayerManager();
    bigRoot = manager->GetRootFolder();
    Stale(bigRoot);
    bigModel = QVCanvasModel::Create(big);
  }
  void TearDown() override {
    bigModel.reset();
    manager.reset();
    bigRoot.reset();
    big.reset();
    CanvasModelTest::TearDown();
  }

  static void Stale(const QVLayer::Pointer& layer) {
    QVLayer::ResetMipmap(layer->GetRenderMipmap(), kWidth, kHeight);
    layer->GetRenderMipmap()->InvalidateAll(layer->TestLayerType(0x1) != 0);
  }
  // A canvas-sized colour layer, opaque in the colour over the area and empty elsewhere.
  QVLayer::Pointer Patch(const QVLayer::Pointer& folder, const SRect& area, uint32_t r, uint32_t g,
                         uint32_t b) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(big, kWidth, kHeight, {0, 0, 0}, 1);
    for (int32_t y = area.top; y < area.bottom; ++y)
      for (int32_t x = area.left; x < area.right; ++x)
        PokePixel(*layer->GetRenderOffscreen(), x, y, 255, {r, g, b});
    Stale(layer);
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer Folder(const QVLayer::Pointer& parent) {
    QVLayer::Pointer folder = QVLayer::CreateFolder(big, kWidth, kHeight, 1);
    Stale(folder);
    parent->AppendChild(folder);
    return folder;
  }
  // A layer without pixels whose kind composes it: it records each block it is composed into.
  QVLayer::Pointer Recorder(const QVLayer::Pointer& folder) {
    QVLayer::Pointer layer = QVLayer::Create(big);
    layer->SetStatusFlags(QVLayerRender::kStatusBlockRenderHook, 1);
    layer->SetParameter<QVLayerRender::BlockRenderHook>(QVLayerRender::kHookBlockRender, &RecordComposition);
    folder->AppendChild(layer);
    return layer;
  }
  static std::vector<SRect> Blocks(const QVVOffscreen& level) {
    std::vector<SRect> blocks;
    for (int32_t i = 0; i < level.GetBlockCount(); ++i) {
      SRect block = level.GetBlockRect(i);
      block.Intersect(level.GetBounds());
      blocks.push_back(block);
    }
    return blocks;
  }
  // The blocks of a folder's cache that wait to be composed.
  static std::vector<SRect> StaleBlocks(const QVLayer::Pointer& folder) {
    const QVVOffscreen& cache = *folder->GetRenderOffscreen();
    std::vector<SRect> stale;
    for (const SRect& block : Blocks(cache))
      if (!cache.IsUpToDateAt(block.left, block.top)) stale.push_back(block);
    return stale;
  }
  // The blocks the recording layer was composed into since the last call.
  static std::vector<SRect> ComposedFor(const QVLayer::Pointer& recorder) {
    std::vector<SRect> blocks;
    for (const auto& [layer, rect] : g_composed)
      if (layer == recorder.get()) blocks.push_back(rect);
    return blocks;
  }
  void RenderAll(QVLayerRender& renderer) {
    for (const SRect& block : Blocks(*bigRoot->GetRenderOffscreen())) {
      QVBlockRender compositor;
      renderer.RenderCanvasBlock(*manager, block, compositor, 100);
    }
  }

  QVCanvas::Pointer big;
  std::shared_ptr<QVLayerManager> manager;
  QVLayer::Pointer bigRoot;
  QVCanvasModel::Pointer bigModel;
};

TEST_F(QVCanvasModelRenderTest, AModelEditMarksExactlyTheBlocksTheRendererThenComposes) {
  Patch(bigRoot, {0, 0, kWidth, kHeight}, 255, 255, 255);
  const QVLayer::Pointer folder = Folder(bigRoot);
  const QVLayer::Pointer inFolder = Recorder(folder);
  const QVLayer::Pointer inkLayer = Patch(folder, {260, 10, 270, 20}, 0, 0, 255);
  const QVLayer::Pointer inRoot = Recorder(bigRoot);
  const QVLayer::Pointer skyLayer = Patch(bigRoot, {10, 260, 20, 270}, 0, 255, 0);
  QVLayerRender renderer;
  RenderAll(renderer);
  PixelProbe before(*bigRoot->GetRenderOffscreen());
  ASSERT_EQ(before.Image(265, 15, 2), 255u);
  ASSERT_EQ(before.Image(265, 15, 0), 0u);
  // Nothing changed: nothing composes again.
  g_composed.clear();
  RenderAll(renderer);
  EXPECT_TRUE(g_composed.empty());

  bigModel->SetLayerVisible(inkLayer, 0);
  const std::vector<SRect> folderStale = StaleBlocks(folder);
  const std::vector<SRect> rootStale = StaleBlocks(bigRoot);
  EXPECT_FALSE(folderStale.empty());
  EXPECT_FALSE(rootStale.empty());
  RenderAll(renderer);
  EXPECT_EQ(ComposedFor(inFolder), folderStale);
  EXPECT_EQ(ComposedFor(inRoot), rootStale);
  EXPECT_TRUE(StaleBlocks(bigRoot).empty());
  // The hidden layer is gone from the picture: the paper shows.
  PixelProbe after(*bigRoot->GetRenderOffscreen());
  EXPECT_EQ(after.Alpha(265, 15), 255u);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(after.Image(265, 15, k), 255u) << k;

  // A layer of the root: the folder's cache stays as it is.
  g_composed.clear();
  bigModel->SetLayerVisible(skyLayer, 0);
  EXPECT_TRUE(StaleBlocks(folder).empty());
  const std::vector<SRect> rootOnly = StaleBlocks(bigRoot);
  RenderAll(renderer);
  EXPECT_TRUE(ComposedFor(inFolder).empty());
  EXPECT_EQ(ComposedFor(inRoot), rootOnly);
  EXPECT_EQ(PixelProbe(*bigRoot->GetRenderOffscreen()).Image(15, 265, 1), 255u);
  EXPECT_EQ(PixelProbe(*bigRoot->GetRenderOffscreen()).Image(15, 265, 0), 255u);
}

TEST_F(QVCanvasModelRenderTest, APendingFloatingLayersPixelsShowOnTheDisplay) {
  Patch(bigRoot, {0, 0, kWidth, kHeight}, 255, 255, 255);
  // A layer its kind draws in red; the floating layer has put blue pixels into its level 0.
  const QVLayer::Pointer generated = QVLayer::CreateRasterLayer(big, kWidth, kHeight, {0, 0, 0}, 1);
  generated->SetLayerTypeFlags(0x1, 0);
  generated->SetParameter<DrawLayerAreaHook>(kHookDrawPixels, &DrawRed);
  bigRoot->AppendChild(generated);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) PokePixel(*generated->GetRenderOffscreen(), x, y, 255, {0, 0, 255});
  auto floating = std::make_shared<Testing::TestFloatingLayer>();
  floating->carried = generated.get();
  big->SetFloatingLayer(floating);

  const QVMipmap::Pointer display = QVMipmap::Create(nullptr);
  const QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->Create(kWidth, kHeight, 1, QVVOffscreen::kFourChannel);
  display->SetBaseOffscreen(base);
  display->AllocateLevels(kWidth, kHeight, 0);
  QVCanvasRenderSource source(big);
  const auto show = [&] {
    Stale(generated);
    Stale(bigRoot);
    display->InvalidateAll(false);
    QVBlockRender compositor;
    source.ComposeBlock({0, 0, 16, 16}, compositor, 100, nullptr, display, nullptr);
    return PixelProbe(*base);
  };

  const PixelProbe pending = show();
  EXPECT_EQ(g_drawCount, 0);
  EXPECT_EQ(pending.Alpha(4, 4), 255u);
  EXPECT_EQ(pending.Image(4, 4, 0), 0u);
  EXPECT_EQ(pending.Image(4, 4, 2), 255u);
  // Where the floating layer put nothing, its level 0 is empty: the paper shows.
  EXPECT_EQ(pending.Image(40, 40, 1), 255u);

  // Once the floating layer is no longer active the kind draws the layer again.
  floating->active = 0;
  const PixelProbe ended = show();
  EXPECT_GT(g_drawCount, 0);
  EXPECT_EQ(ended.Image(4, 4, 0), 255u);
  EXPECT_EQ(ended.Image(4, 4, 2), 0u);
  EXPECT_EQ(ended.Image(40, 40, 1), 0u);
}

}  // namespace
}  // namespace Quivane
