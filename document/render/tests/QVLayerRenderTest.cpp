#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "document/layer/SPreviewRenderColorType.h"
#include "document/render/QVCanvasRenderSource.h"
#include "document/render/QVLayerRender.h"
#include "document/render/RefreshLayerArea.h"
#include "document/render/RenderColorType.h"
#include "document/render/tests/LayerRenderReference.h"
#include "raster/QVBlockRender.h"
#include "raster/QVColorTranslator.h"
#include "raster/QVVBlockGetter.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

using Testing::RefCompositor;
using Testing::RefImage;
using Testing::RefPixel;

// What the recording hooks saw.
std::vector<SRect> g_composed;
std::vector<double> g_scales;
std::vector<SRect> g_drawn;
std::vector<std::pair<SRect, int32_t>> g_levelDrawn;

void RecordComposition(QVLayer& /*layer*/, const SRect& rect, int32_t /*opacity*/,
                       QVVOffscreenAccessor& /*target*/, QVBlockRender& /*compositor*/, double scale,
                       int32_t /*composite*/, int32_t /*clipped*/, int32_t /*usesMask*/,
                       const QVLayer::MipmapPointer& /*mipmap*/) {
  g_composed.push_back(rect);
  g_scales.push_back(scale);
}
// Draws level 0 of a generated layer: marks the blocks current, as a layer kind does.
void RecordDraw(QVLayer& layer, const SRect& rect, const std::shared_ptr<QVProgress>& /*progress*/) {
  g_drawn.push_back(rect);
  layer.GetRenderOffscreen()->MarkRectUpToDate(rect);
}
void RecordLevelDraw(QVLayer& /*layer*/, const SRect& rect, int32_t level) {
  g_levelDrawn.emplace_back(rect, level);
}

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 270;

class QVLayerRenderTest : public Testing::CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    g_composed.clear();
    g_scales.clear();
    g_drawn.clear();
    g_levelDrawn.clear();
    canvas = PixelCanvas(kWidth, kHeight);
    manager = canvas->GetLayerManager();
    root = manager->GetRootFolder();
    Stale(root);
  }

  // The reduced levels recomputed from level 0 (and, for caches, level 0 too) when asked.
  static void Stale(const QVLayer::Pointer& layer) {
    QVLayer::ResetMipmap(layer->GetRenderMipmap(), kWidth, kHeight);
    layer->GetRenderMipmap()->InvalidateAll(layer->TestLayerType(0x1) != 0);
  }

  // A colour layer over the whole canvas with pixels from the seed: a quarter transparent,
  // a quarter opaque, the rest translucent.
  QVLayer::Pointer Raster(const QVLayer::Pointer& folder, uint32_t seed, SPoint offset = {}) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kWidth, kHeight, {0, 0, 0}, 1);
    QVVOffscreen& pixels = *layer->GetRenderOffscreen();
    uint32_t state = seed * 2654435761u + 1;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        state = state * 1664525u + 1013904223u;
        const uint32_t kind = (state >> 28) & 3;
        const uint32_t alpha = kind == 0 ? 0 : (kind == 1 ? 255 : ((state >> 8) & 255));
        PokePixel(pixels, x, y, alpha, {(state >> 5) & 255, (state >> 13) & 255, (state >> 21) & 255});
      }
    }
    layer->SetOffset(offset);
    Stale(layer);
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer Paper(const QVLayer::Pointer& folder) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kWidth, kHeight, {0, 0, 0}, 1);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        PokePixel(*layer->GetRenderOffscreen(), x, y, 255, {255, 255, 255});
    Stale(layer);
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer SubFolder(const QVLayer::Pointer& folder) {
    QVLayer::Pointer layer = QVLayer::CreateFolder(canvas, kWidth, kHeight, 1);
    Stale(layer);
    folder->AppendChild(layer);
    return layer;
  }
  // A mask over the left half of the layer with values from the seed, zeros among them.
  static void LeftHalfMask(QVLayer& layer, uint32_t seed) {
    QVLayer::OffscreenPointer mask = layer.NewOffscreen();
    mask->SetupSingleChannel(kWidth / 2, kHeight, 1);
    uint32_t state = seed;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth / 2; ++x) {
        state = state * 1664525u + 1013904223u;
        PokePixel(*mask, x, y, (state >> 24) < 40 ? 0 : (state >> 16) & 255, {});
      }
    }
    layer.SetMaskOffscreen(mask, 1);
    QVLayer::ResetMipmap(layer.GetMaskMipmap(), kWidth / 2, kHeight);
    layer.GetMaskMipmap()->InvalidateAll(true);
  }

  int32_t LevelOf(double scale) const { return root->GetRenderMipmap()->GetLevelForScale(scale); }
  QVVOffscreen& RootLevel(double scale) const {
    return *root->GetRenderMipmap()->GetLevelOffscreen(LevelOf(scale));
  }
  std::vector<SRect> Blocks(double scale) const {
    QVVOffscreen& level = RootLevel(scale);
    std::vector<SRect> blocks;
    for (int32_t i = 0; i < level.GetBlockCount(); ++i) {
      SRect block = level.GetBlockRect(i);
      block.Intersect(level.GetBounds());
      blocks.push_back(block);
    }
    return blocks;
  }
  // A layer without pixels whose kind composes it: it records every composition.
  QVLayer::Pointer Recorder(const QVLayer::Pointer& folder) {
    QVLayer::Pointer layer = QVLayer::Create(canvas);
    layer->SetStatusFlags(QVLayerRender::kStatusBlockRenderHook, 1);
    layer->SetParameter<QVLayerRender::BlockRenderHook>(QVLayerRender::kHookBlockRender, &RecordComposition);
    folder->AppendChild(layer);
    return layer;
  }
  void RenderAll(QVLayerRender& renderer, double scale) {
    for (const SRect& block : Blocks(scale)) Render(renderer, block, scale);
  }
  void Render(QVLayerRender& renderer, const SRect& block, double scale) {
    QVBlockRender compositor;
    renderer.RenderCanvasBlock(*manager, block, compositor, scale);
  }
  // Pixels of the root level inside the area that differ from the reference (alpha, and the
  // colour where the alpha is not 0), described for the first few.
  std::string Differences(double scale, const SRect& area) const {
    const RefImage expected =
        RefCompositor(LevelOf(scale))
            .ComposeFolder(*root, RootLevel(scale).GetWidth(), RootLevel(scale).GetHeight(), nullptr, false);
    PixelProbe probe(RootLevel(scale));
    std::string report;
    int32_t count = 0;
    for (int32_t y = area.top; y < area.bottom; ++y) {
      for (int32_t x = area.left; x < area.right; ++x) {
        const Testing::RefPixel& e = expected.At(x, y);
        bool same = probe.Alpha(x, y) == static_cast<uint32_t>(e.a);
        for (int k = 0; k < 3 && same && e.a != 0; ++k)
          same = probe.Image(x, y, k) == static_cast<uint32_t>(e.c[k]);
        if (same) continue;
        if (++count <= 3) {
          report += "(" + std::to_string(x) + "," + std::to_string(y) + ") a " +
                    std::to_string(probe.Alpha(x, y)) + " want " + std::to_string(e.a);
          if (e.a != 0)
            report += " c " + std::to_string(probe.Image(x, y, 0)) + " want " + std::to_string(e.c[0]);
          report += "; ";
        }
      }
    }
    return count == 0 ? std::string() : std::to_string(count) + " differ: " + report;
  }
  void ExpectMatchesReference(double scale) {
    // One block alone first, then all of them together.
    QVLayerRender renderer;
    const std::vector<SRect> blocks = Blocks(scale);
    Render(renderer, blocks.back(), scale);
    EXPECT_EQ(Differences(scale, blocks.back()), "") << "scale " << scale << ", last block alone";
    for (const SRect& block : blocks) Render(renderer, block, scale);
    EXPECT_EQ(Differences(scale, RootLevel(scale).GetBounds()), "") << "scale " << scale;
  }
  void ExpectMatchesAtEveryScale() {
    for (const double scale : {100.0, 50.0, 25.0}) ExpectMatchesReference(scale);
  }

  QVCanvas::Pointer canvas;
  std::shared_ptr<QVLayerManager> manager;
  QVLayer::Pointer root;
};

TEST_F(QVLayerRenderTest, PaperNormalAndMultiplyLayers) {
  Paper(root);
  Raster(root, 1);
  Raster(root, 2)->SetComposite(2);
  Raster(root, 3)->SetOpacity(128);
  ExpectMatchesAtEveryScale();
}

TEST_F(QVLayerRenderTest, ClippingGroupComposesInTheBaseBuffer) {
  Raster(root, 1);
  const QVLayer::Pointer base = Raster(root, 2);
  base->SetOpacity(100);
  base->SetComposite(3);
  base->CreateClipGroupOffscreen(kWidth, kHeight, 1);
  Raster(root, 3)->SetClipping(1);
  const QVLayer::Pointer second = Raster(root, 4);
  second->SetClipping(1);
  second->SetComposite(2);
  Raster(root, 5)->SetOpacity(200);
  ExpectMatchesAtEveryScale();
}

TEST_F(QVLayerRenderTest, AHiddenBaseHidesItsClippedLayers) {
  Paper(root);
  const QVLayer::Pointer base = Raster(root, 2);
  base->CreateClipGroupOffscreen(kWidth, kHeight, 1);
  base->SetVisible(0);
  Raster(root, 3)->SetClipping(1);
  Raster(root, 4)->SetClipping(1);
  Raster(root, 5)->SetOpacity(90);
  ExpectMatchesReference(100);
  // Nothing of the group shows: the top layer alone over the paper.
  base->SetVisible(1);
  EXPECT_NE(Differences(100, RootLevel(100).GetBounds()), "");
}

TEST_F(QVLayerRenderTest, AMaskOverTheLeftHalfWithAndWithoutOutsideShown) {
  for (const int32_t outside : {1, 0}) {
    SCOPED_TRACE(outside);
    for (int32_t i = root->GetChildCount() - 1; i >= 0; --i) root->RemoveChild(root->GetChild(i).get(), 0);
    Stale(root);
    Paper(root);
    const QVLayer::Pointer layer = Raster(root, 7);
    LeftHalfMask(*layer, 11);
    layer->SetMasking(outside);
    ExpectMatchesAtEveryScale();
  }
}

TEST_F(QVLayerRenderTest, FolderAtHalfOpacityAndAPassThroughFolderWithADerivedLayer) {
  Paper(root);
  Raster(root, 1)->SetComposite(2);
  const QVLayer::Pointer folder = SubFolder(root);
  folder->SetOpacity(128);
  Raster(folder, 2);
  Raster(folder, 3)->SetComposite(2);
  const QVLayer::Pointer through = SubFolder(root);
  through->SetComposite(QVLayer::kCompositePassThrough);
  through->SetOpacity(180);
  Raster(through, 4)->SetComposite(2);
  Raster(through, 5)->SetLayerTypeFlags(QVLayer::kTypeDerived, 1);
  ExpectMatchesAtEveryScale();
}

TEST_F(QVLayerRenderTest, LayersOffTheGridOnEitherSide) {
  Paper(root);
  Raster(root, 1, SPoint{13, 0});
  Raster(root, 2, SPoint{-13, 0})->SetComposite(2);
  const QVLayer::Pointer masked = Raster(root, 3, SPoint{13, 5});
  LeftHalfMask(*masked, 5);
  masked->SetMasking(1);
  ExpectMatchesAtEveryScale();
}

TEST_F(QVLayerRenderTest, APaintedRectComposesOnlyTheBlocksItMeets) {
  Paper(root);
  const QVLayer::Pointer folder = SubFolder(root);
  Recorder(folder);
  const QVLayer::Pointer painted = Raster(folder, 3);
  Recorder(root);
  QVLayerRender renderer;
  RenderAll(renderer, 100);
  EXPECT_EQ(g_composed.size(), 8u);
  g_composed.clear();

  for (int32_t y = 100; y < 110; ++y)
    for (int32_t x = 250; x < 260; ++x) PokePixel(*painted->GetRenderOffscreen(), x, y, 255, {1, 2, 3});
  painted->NotifyPaintedRect({250, 100, 260, 110}, painted->GetRenderOffscreen().get());
  RenderAll(renderer, 100);
  // The two blocks that meet the rectangle, in the folder and then in the root; no other.
  const std::vector<SRect> expected = {
      {0, 0, 256, 256}, {0, 0, 256, 256}, {256, 0, 300, 256}, {256, 0, 300, 256}};
  EXPECT_EQ(g_composed, expected);
  EXPECT_EQ(Differences(100, RootLevel(100).GetBounds()), "");
  g_composed.clear();
  RenderAll(renderer, 100);
  EXPECT_TRUE(g_composed.empty());
}

TEST_F(QVLayerRenderTest, LevelZeroHooksRunOncePerStaleBlock) {
  const QVLayer::Pointer generated = Raster(root, 4);
  generated->SetLayerTypeFlags(0x1, 0);
  generated->GetRenderMipmap()->InvalidateAll(false);
  generated->SetParameter<DrawLayerAreaHook>(kHookDrawPixels, &RecordDraw);
  QVLayerRender renderer;
  RenderAll(renderer, 100);
  const std::vector<SRect> blocks = {
      {0, 0, 256, 256}, {256, 0, 512, 256}, {0, 256, 256, 512}, {256, 256, 512, 512}};
  EXPECT_EQ(g_drawn, blocks);
  EXPECT_EQ(Differences(100, RootLevel(100).GetBounds()), "");
  g_drawn.clear();
  // The reduced level comes from the current level 0: no hook again.
  RenderAll(renderer, 50);
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(Differences(50, RootLevel(50).GetBounds()), "");
}

// A floating layer that carries the one layer it was given.
class CarryingFloatingLayer : public QVRenderFloatingLayer {
 public:
  explicit CarryingFloatingLayer(const QVLayer* carried) : m_carried(carried) {}
  int32_t IsActive() const override { return active; }
  bool CarriesPixels(const QVLayer& layer) const override { return &layer == m_carried; }
  bool CarriesMask(const QVLayer& /*layer*/) const override { return false; }
  int32_t active = 1;

 private:
  const QVLayer* m_carried;
};

TEST_F(QVLayerRenderTest, ALayerTheFloatingLayerCarriesRunsNoHooks) {
  const QVLayer::Pointer generated = Raster(root, 4);
  generated->SetLayerTypeFlags(0x1, 0);
  generated->GetRenderMipmap()->InvalidateAll(false);
  generated->SetParameter<DrawLayerAreaHook>(kHookDrawPixels, &RecordDraw);
  const auto floating = std::make_shared<CarryingFloatingLayer>(generated.get());
  QVLayerRender renderer;
  renderer.SetFloatingLayer(floating);
  RenderAll(renderer, 50);
  EXPECT_TRUE(g_drawn.empty());
  // Only the reduced level was rebuilt from what level 0 holds.
  EXPECT_EQ(Differences(50, RootLevel(50).GetBounds()), "");
  floating->active = 0;
  root->GetRenderMipmap()->InvalidateAll(false);
  RenderAll(renderer, 50);
  // Now the kind draws level 0: once, over the level's block taken back to level 0.
  ASSERT_EQ(g_drawn.size(), 1u);
  SRect covered = g_drawn[0];
  covered.Intersect(generated->GetRenderOffscreen()->GetBounds());
  EXPECT_EQ(covered, generated->GetRenderOffscreen()->GetBounds());
}

// What the effect hooks saw.
std::vector<SRect> g_prepared;
int32_t g_effectAnswer = 0;

TEST_F(QVLayerRenderTest, AnEffectThatDrawsTheLayerReplacesThePlainPath) {
  Paper(root);
  const QVLayer::Pointer layer = Raster(root, 5, SPoint{13, 0});
  g_prepared.clear();
  layer->SetParameter<QVLayerRender::EffectPrepareHook>(
      QVLayerRender::kHookEffectPrepare, [](QVLayer&, const QVLayer::MipmapPointer&, const SRect& rect,
                                            int32_t, uint32_t) { g_prepared.push_back(rect); });
  layer->SetParameter<QVLayerRender::EffectRenderHook>(QVLayerRender::kHookEffectRender,
                                                       [](const QVLayerRender::SEffectDrawing& drawing) {
                                                         // The layer's own geometry reaches the effect.
                                                         EXPECT_EQ(drawing.origin, (SPoint{7, 0}));
                                                         EXPECT_EQ(drawing.withMask, 0);
                                                         return g_effectAnswer;
                                                       });
  g_effectAnswer = 1;
  QVLayerRender renderer;
  RenderAll(renderer, 50);
  EXPECT_EQ(g_prepared, (std::vector<SRect>{{0, 0, 150, 135}}));
  // Drawn by the effect, which drew nothing: only the paper shows.
  layer->SetVisible(0);
  EXPECT_EQ(Differences(50, RootLevel(50).GetBounds()), "");
  layer->SetVisible(1);
  g_effectAnswer = 0;
  root->GetRenderMipmap()->InvalidateAll(false);
  RenderAll(renderer, 50);
  EXPECT_EQ(Differences(50, RootLevel(50).GetBounds()), "");
}

TEST_F(QVLayerRenderTest, AFoldersEffectsWidenWhatItComposes) {
  const QVLayer::Pointer folder = SubFolder(root);
  Recorder(folder);
  folder->SetParameter<QVLayerRender::EffectExtentHook>(
      QVLayerRender::kHookEffectExtent, [](QVLayer&, const SRect& rect, int32_t) {
        return SRect{rect.left, rect.top, rect.right + 10, rect.bottom};
      });
  QVLayerRender renderer;
  Render(renderer, {0, 0, 256, 256}, 100);
  // Without status bit 8 the hook is not asked.
  EXPECT_EQ(g_composed, (std::vector<SRect>{{0, 0, 256, 256}}));
  g_composed.clear();
  folder->SetStatusFlags(QVLayerRender::kStatusEffectExtent, 1);
  root->GetRenderMipmap()->InvalidateAll(false);
  folder->GetRenderMipmap()->InvalidateAll(false);
  Render(renderer, {0, 0, 256, 256}, 100);
  EXPECT_EQ(g_composed, (std::vector<SRect>{{0, 0, 256, 256}, {256, 0, 300, 256}}));
}

TEST_F(QVLayerRenderTest, AreaRefreshRunsTheDirectLevelHookAloneOrLevelZeroWidened) {
  const QVLayer::Pointer layer = Raster(root, 4);
  layer->SetLayerTypeFlags(0x1, 0);
  layer->GetRenderMipmap()->InvalidateAll(false);
  layer->SetParameter<DrawLayerAreaHook>(kHookDrawPixels, &RecordDraw);
  layer->SetParameter<DrawLayerLevelHook>(kHookDrawPixelLevel, &RecordLevelDraw);
  RefreshLayerAreaAt(*layer, {10, 10, 20, 20}, 2, 0);
  RefreshLayerAreaAt(*layer, {10, 10, 20, 20}, 2, 0);
  EXPECT_EQ(g_levelDrawn.size(), 2u);
  EXPECT_EQ(g_levelDrawn[0], std::make_pair(SRect{10, 10, 20, 20}, 2));
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_TRUE(layer->GetRenderMipmap()->GetLevelOffscreen(2)->IsUpToDateAt(10, 10) == false);

  layer->RemoveParameter(kHookDrawPixelLevel);
  RefreshLayerAreaAt(*layer, {10, 60, 20, 70}, 2, 0);
  // 40..80 x 240..280 at level 0, widened to the blocks it meets.
  EXPECT_EQ(g_drawn, (std::vector<SRect>{{0, 0, 256, 512}}));
  EXPECT_TRUE(layer->GetRenderMipmap()->GetLevelOffscreen(2)->IsRectUpToDate({10, 60, 20, 67}));
  RefreshLayerAreaAt(*layer, {10, 60, 20, 70}, 2, 0);
  EXPECT_EQ(g_drawn.size(), 1u);
}

TEST_F(QVLayerRenderTest, APassThroughFolderComposedAloneDoesNotPileUp) {
  const QVLayer::Pointer folder = SubFolder(root);
  folder->SetComposite(QVLayer::kCompositePassThrough);
  Raster(folder, 6);
  QVLayerRender renderer;
  QVBlockRender compositor;
  const SRect block{0, 0, 256, 256};
  renderer.RenderFolderBlock(folder, block, compositor, 100);
  QVVOffscreen& cache = *folder->GetRenderOffscreen();
  RefImage first(256, 256);
  PixelProbe probe(cache);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) first.At(x, y).a = probe.Alpha(x, y);
  folder->GetRenderMipmap()->InvalidateAll(false);
  renderer.RenderFolderBlock(folder, block, compositor, 100);
  int32_t changed = 0;
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) changed += first.At(x, y).a != probe.Alpha(x, y) ? 1 : 0;
  EXPECT_EQ(changed, 0);
}

TEST_F(QVLayerRenderTest, AnOpacityOutOfRangeReachesTheCompositorClamped) {
  Paper(root);
  const QVLayer::Pointer layer = Raster(root, 8);
  layer->SetOpacity(300);
  EXPECT_EQ(layer->GetOpacity(), 300);
  QVLayerRender renderer;
  RenderAll(renderer, 100);
  layer->SetOpacity(256);
  EXPECT_EQ(Differences(100, RootLevel(100).GetBounds()), "");
}

TEST_F(QVLayerRenderTest, OneLayerAloneIntoAnOffscreen) {
  const QVLayer::Pointer layer = Raster(root, 9, SPoint{13, -7});
  LeftHalfMask(*layer, 3);
  const QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
  target->Create(kWidth, kHeight, 1, QVVOffscreen::kFourChannel);
  RenderLayerToOffscreen(*layer, *target);
  layer->SetMaskShown(0);  // drawn without its mask
  RefImage expected(kWidth, kHeight);
  RefCompositor(0).Draw(*layer, expected, 256, 0, false);
  PixelProbe probe(*target);
  int32_t differ = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const RefPixel& e = expected.At(x, y);
      bool same = probe.Alpha(x, y) == static_cast<uint32_t>(e.a);
      for (int k = 0; k < 3 && same && e.a != 0; ++k)
        same = probe.Image(x, y, k) == static_cast<uint32_t>(e.c[k]);
      differ += same ? 0 : 1;
    }
  }
  EXPECT_EQ(differ, 0);
}

// Inverts every colour: a translation whose effect cannot be mistaken.
class InvertingTranslator : public QVColorTranslator {
 public:
  int32_t TranslateRGB(uint8_t& r, uint8_t& g, uint8_t& b) override {
    r = static_cast<uint8_t>(255 - r);
    g = static_cast<uint8_t>(255 - g);
    b = static_cast<uint8_t>(255 - b);
    return 1;
  }
};

// A mask over the whole canvas, opaque but for a 10 x 10 square at the corner.
void MaskHidingSquare(QVLayer& layer, SPoint corner) {
  QVLayer::OffscreenPointer mask = layer.NewOffscreen();
  mask->SetupSingleChannel(kWidth, kHeight, 1);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const bool hidden = x >= corner.x && x < corner.x + 10 && y >= corner.y && y < corner.y + 10;
      PokePixel(*mask, x, y, hidden ? 0 : 255, {});
    }
  layer.SetMaskOffscreen(mask, 1);
  QVLayer::ResetMipmap(layer.GetMaskMipmap(), kWidth, kHeight);
  layer.SetMaskingFlag2(1);
}

TEST_F(QVLayerRenderTest, DisplayLevelAddsStoryLayersTranslationSelectionAndMaskOverlays) {
  Paper(root);
  Raster(root, 1)->SetComposite(2);
  const QVLayer::Pointer story = Raster(root, 2);
  story->SetParameter<int32_t>(QVLayerRender::kParamRenderClass, 3);
  story->SetOpacity(200);
  const QVLayer::Pointer outer = SubFolder(root);
  outer->SetOpacity(128);
  const QVLayer::Pointer selection = Raster(outer, 3);
  selection->SetParameter<int32_t>(QVLayerRender::kParamRenderClass, 2);
  selection->SetComposite(2);
  const QVLayer::Pointer inner = SubFolder(outer);
  const QVLayer::Pointer current = QVLayer::CreateRasterLayer(canvas, kWidth, kHeight, {0, 0, 0}, 1);
  inner->AppendChild(current);
  MaskHidingSquare(*current, {0, 0});
  MaskHidingSquare(*inner, {20, 0});
  MaskHidingSquare(*outer, {40, 0});
  int32_t changed = 0;
  manager->SetCurrentLayer(current, 1, changed);

  const QVMipmap::Pointer display = QVMipmap::Create(nullptr);
  const QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->Create(kWidth, kHeight, 1, QVVOffscreen::kFourChannel);
  display->SetBaseOffscreen(base);
  display->AllocateLevels(kWidth, kHeight, 0);
  QVLayerRender renderer;
  InvertingTranslator translator;
  QVBlockRender compositor;
  for (const SRect& block : Blocks(100))
    renderer.RenderDisplayBlock(*manager, block, compositor, 100, &translator, display);

  // The root level leaves both excluded classes out.
  story->SetVisible(0);
  selection->SetVisible(0);
  EXPECT_EQ(Differences(100, RootLevel(100).GetBounds()), "");
  RefImage expected = RefCompositor(0).ComposeFolder(*root, kWidth, kHeight, nullptr, false);
  story->SetVisible(1);
  selection->SetVisible(1);
  RefCompositor(0).Draw(*story, expected, 200, 0, false);
  for (RefPixel& p : expected.pixels)
    for (int64_t& c : p.c) c = 255 - c;
  RefCompositor(0).Draw(*selection, expected, 256, 2, false);
  const RefPixel blue{255, {255, 0, 0}};
  for (const auto& [x0, strength] : {std::pair{0, 128}, std::pair{20, 64}, std::pair{40, 32}})
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = x0; x < x0 + 10; ++x)
        Testing::RefBlendPixel(expected.At(x, y), blue, (strength * 255) / 256, 0, false);
  PixelProbe probe(*base);
  int32_t differ = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const RefPixel& e = expected.At(x, y);
      bool same = probe.Alpha(x, y) == static_cast<uint32_t>(e.a);
      for (int k = 0; k < 3 && same && e.a != 0; ++k)
        same = probe.Image(x, y, k) == static_cast<uint32_t>(e.c[k]);
      differ += same ? 0 : 1;
    }
  EXPECT_EQ(differ, 0);

  // Both levels are current now: a second request changes nothing.
  Recorder(root);
  for (const SRect& block : Blocks(100))
    renderer.RenderDisplayBlock(*manager, block, compositor, 100, &translator, display);
  EXPECT_TRUE(g_composed.empty());
}

TEST_F(QVLayerRenderTest, MaskOverlaysNeverPaintEmptyBlocks) {
  const QVLayer::Pointer current = QVLayer::CreateRasterLayer(canvas, kWidth, kHeight, {0, 0, 0}, 1);
  root->AppendChild(current);
  MaskHidingSquare(*current, {0, 0});
  int32_t changed = 0;
  manager->SetCurrentLayer(current, 1, changed);
  const QVMipmap::Pointer display = QVMipmap::Create(nullptr);
  const QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->Create(kWidth, kHeight, 1, QVVOffscreen::kFourChannel);
  display->SetBaseOffscreen(base);
  display->AllocateLevels(kWidth, kHeight, 0);
  QVLayerRender renderer;
  QVBlockRender compositor;
  for (const SRect& block : Blocks(100))
    renderer.RenderDisplayBlock(*manager, block, compositor, 100, nullptr, display);
  EXPECT_EQ(PixelProbe(*base).Alpha(5, 5), 0u);
  EXPECT_EQ(PixelProbe(*base).BlocksWithMemory(), 0);
}

TEST_F(QVLayerRenderTest, ARendererThatNeverComposedACanvasExcludesNothing) {
  const QVLayer::Pointer folder = SubFolder(root);
  const QVLayer::Pointer selection = Raster(folder, 3);
  selection->SetParameter<int32_t>(QVLayerRender::kParamRenderClass, 2);
  QVLayerRender renderer;
  QVBlockRender compositor;
  renderer.RenderFolderBlock(folder, {0, 0, 256, 256}, compositor, 100);
  EXPECT_GT(PixelProbe(*folder->GetRenderOffscreen()).BlocksWithMemory(), 0);
  renderer.RenderCanvasBlock(*manager, {0, 0, 256, 256}, compositor, 100);
  EXPECT_EQ(renderer.IsExcludedLayer(*selection), 1);
  EXPECT_EQ(renderer.IsLayerRendered(*selection), 0);
}

TEST_F(QVLayerRenderTest, TheDisplaysCanvasComposesThroughTheLayerRenderer) {
  Paper(root);
  Raster(root, 1)->SetComposite(2);
  const QVLayer::Pointer folder = SubFolder(root);
  Raster(folder, 2)->SetOpacity(128);
  QVCanvasRenderSource source(manager);
  EXPECT_EQ(source.GetRootLayer(), root);
  const QVMipmap::Pointer composite = QVMipmap::Create(nullptr);
  const QVVOffscreen::Pointer base = QVVOffscreen::CreateShared();
  base->Create(kWidth, kHeight, 1, QVVOffscreen::kFourChannel);
  composite->SetBaseOffscreen(base);
  composite->AllocateLevels(kWidth, kHeight, 0);
  InvertingTranslator translator;
  QVBlockRender compositor;
  // Parts of blocks, as the display asks for them: each composes its whole block.
  for (const SRect& block : Blocks(50))
    source.ComposeBlock({block.left + 3, block.top + 3, block.left + 9, block.top + 9}, compositor, 50,
                        &translator, composite, nullptr);
  EXPECT_EQ(Differences(50, RootLevel(50).GetBounds()), "");
  RefImage expected = RefCompositor(1).ComposeFolder(*root, kWidth / 2, kHeight / 2, nullptr, false);
  QVVOffscreen& level = *composite->GetLevelOffscreen(1);
  PixelProbe probe(level);
  int32_t differ = 0;
  for (int32_t y = 0; y < expected.height; ++y)
    for (int32_t x = 0; x < expected.width; ++x) {
      const RefPixel& e = expected.At(x, y);
      bool same = probe.Alpha(x, y) == static_cast<uint32_t>(e.a);
      for (int k = 0; k < 3 && same && e.a != 0; ++k)
        same = probe.Image(x, y, k) == static_cast<uint32_t>(255 - e.c[k]);
      differ += same ? 0 : 1;
    }
  EXPECT_EQ(differ, 0);
  EXPECT_TRUE(level.IsRectUpToDate(level.GetBounds()));
}

TEST_F(QVLayerRenderTest, AMonochromeFolderComposesOneLevelFinerAndReduces) {
  const QVLayer::Pointer folder = SubFolder(root);
  SPreviewRenderColorType mono;
  mono.kind = 2;
  folder->SetParameter(QVLayer::kBlockPreviewColorType, mono);
  folder->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  Recorder(folder);
  Raster(folder, 4);
  QVLayerRender renderer;
  RenderAll(renderer, 50);
  const std::vector<SRect> levelZero = {
      {0, 0, 256, 256}, {256, 0, 300, 256}, {0, 256, 256, 270}, {256, 256, 300, 270}};
  EXPECT_EQ(g_composed, levelZero);
  EXPECT_EQ(g_scales, std::vector<double>(4, 100.0));
  QVVOffscreen& cache = *folder->GetRenderOffscreen();
  EXPECT_TRUE(cache.IsRectUpToDate(cache.GetBounds()));
  EXPECT_GT(PixelProbe(*folder->GetRenderMipmap()->GetLevelOffscreen(1)).BlocksWithMemory(), 0);
  // Without the colour type the folder composes at the level itself.
  folder->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 0);
  g_composed.clear();
  g_scales.clear();
  root->GetRenderMipmap()->InvalidateAll(false);
  folder->GetRenderMipmap()->InvalidateAll(false);
  RenderAll(renderer, 50);
  EXPECT_EQ(g_scales, std::vector<double>(1, 50.0));
}

// Pixels with alpha whose three colour samples differ, in a level offscreen.
int32_t ColouredPixels(QVVOffscreen& level) {
  PixelProbe probe(level);
  int32_t coloured = 0;
  for (int32_t y = 0; y < static_cast<int32_t>(level.GetHeight()); ++y)
    for (int32_t x = 0; x < static_cast<int32_t>(level.GetWidth()); ++x)
      if (level.HasBlockMemoryAt(x, y) && probe.Alpha(x, y) != 0)
        coloured +=
            probe.Image(x, y, 0) != probe.Image(x, y, 1) || probe.Image(x, y, 1) != probe.Image(x, y, 2);
  return coloured;
}

TEST_F(QVLayerRenderTest, GrayPreviewsShowInReducedLevelsAndFolderCaches) {
  SPreviewRenderColorType gray;
  gray.kind = 1;
  const QVLayer::Pointer painted = Raster(root, 1);
  painted->SetParameter(QVLayer::kBlockPreviewColorType, gray);
  painted->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  const QVLayer::Pointer plain = Raster(root, 2);
  plain->SetOpacity(0);
  const QVLayer::Pointer folder = SubFolder(root);
  folder->SetParameter(QVLayer::kBlockPreviewColorType, gray);
  folder->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  Raster(folder, 3);
  QVLayerRender renderer;
  RenderAll(renderer, 50);
  EXPECT_EQ(ColouredPixels(*painted->GetRenderMipmap()->GetLevelOffscreen(1)), 0);
  EXPECT_EQ(ColouredPixels(*folder->GetRenderMipmap()->GetLevelOffscreen(1)), 0);
  // The same pixels without the preview keep their colours.
  plain->SetOpacity(256);
  root->GetRenderMipmap()->InvalidateAll(false);
  RenderAll(renderer, 50);
  EXPECT_GT(ColouredPixels(*plain->GetRenderMipmap()->GetLevelOffscreen(1)), 1000);
}

TEST_F(QVLayerRenderTest, AMaskColourCutsTheMasksReducedLevel) {
  Paper(root);
  const QVLayer::Pointer layer = Raster(root, 7);
  LeftHalfMask(*layer, 11);
  layer->SetParameter(QVLayer::kBlockMaskColorType, SPreviewMaskColorType{1, 0x80808080u});
  layer->SetParameter<int32_t>(QVLayer::kParamMaskColorAllowed, 1);
  QVLayerRender renderer;
  RenderAll(renderer, 50);
  // Level 1 is the 2 x 2 reduction of level 0 cut at 128; level 0 itself is left as it is.
  RefImage cut = Testing::RefReadOffscreen(*layer->GetMaskOffscreen(), true);
  EXPECT_GT(std::count_if(cut.pixels.begin(), cut.pixels.end(),
                          [](const RefPixel& p) { return p.a != 0 && p.a != 255; }),
            1000);
  for (RefPixel& p : cut.pixels) p.a = p.a >= 128 ? 255 : 0;
  const RefImage expected = Testing::RefReduce(cut, 1, true);
  QVVOffscreen& mask = *layer->GetMaskMipmap()->GetLevelOffscreen(1);
  PixelProbe probe(mask);
  int32_t differ = 0;
  for (int32_t y = 0; y < expected.height; ++y)
    for (int32_t x = 0; x < expected.width; ++x) differ += probe.Alpha(x, y) == expected.At(x, y).a ? 0 : 1;
  EXPECT_EQ(differ, 0);
}

TEST_F(QVLayerRenderTest, OriginsRoundHalfAwayFromZero) {
  EXPECT_EQ(QVLayerRender::ScaleOrigin({13, 0}, 50), (SPoint{7, 0}));
  EXPECT_EQ(QVLayerRender::ScaleOrigin({-13, 0}, 50), (SPoint{-7, 0}));
  EXPECT_EQ(QVLayerRender::ScaleOrigin({13, -3}, 100), (SPoint{13, -3}));
  EXPECT_EQ(QVLayerRender::ScaleOrigin({6, 2}, 25), (SPoint{2, 1}));
}

}  // namespace
}  // namespace Quivane
