#include <gtest/gtest.h>

#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "document/render/LayerPick.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

constexpr int32_t kSize = 64;

bool Anyone(const QVLayer& /*layer*/, int32_t /*value*/) { return true; }

class LayerPickTest : public Testing::CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    canvas = PixelCanvas(kSize, kSize);
    manager = canvas->GetLayerManager();
    root = manager->GetRootFolder();
  }
  // A layer with opaque pixels at the points.
  QVLayer::Pointer Dots(const QVLayer::Pointer& folder, std::initializer_list<SPoint> points) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kSize, kSize, {0, 0, 0}, 1);
    for (const SPoint p : points) PokePixel(*layer->GetRenderOffscreen(), p.x, p.y, 255, {0, 0, 0});
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer SubFolder(const QVLayer::Pointer& folder) {
    QVLayer::Pointer layer = QVLayer::CreateFolder(canvas, kSize, kSize, 1);
    QVLayer::ResetMipmap(layer->GetRenderMipmap(), kSize, kSize);
    layer->GetRenderMipmap()->InvalidateAll(false);
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer Top(SPoint point) {
    return PickTopLayer(*manager, SRect{point.x - 3, point.y - 3, point.x + 4, point.y + 4}, 0, point,
                        &Anyone);
  }

  QVCanvas::Pointer canvas;
  std::shared_ptr<QVLayerManager> manager;
  QVLayer::Pointer root;
};

TEST_F(LayerPickTest, AnExactHitBelowOutranksANearOneAbove) {
  const QVLayer::Pointer below = Dots(root, {{10, 10}});
  const QVLayer::Pointer above = Dots(root, {{11, 10}});
  EXPECT_EQ(Top({10, 10}), below);
  EXPECT_EQ(Top({12, 10}), above);
  EXPECT_EQ(Top({40, 40}), nullptr);
  EXPECT_EQ(PickLayerAtPoint(above, {8, 8, 14, 14}, {10, 10}, nullptr), 2);
  EXPECT_EQ(PickLayerAtPoint(above, {8, 8, 14, 14}, {11, 10}, nullptr), 1);
}

TEST_F(LayerPickTest, AHiddenFolderHidesItsSubtree) {
  const QVLayer::Pointer folder = SubFolder(root);
  const QVLayer::Pointer inside = Dots(folder, {{20, 20}});
  EXPECT_EQ(Top({20, 20}), inside);
  folder->SetVisible(0);
  EXPECT_EQ(Top({20, 20}), nullptr);
  LayerPickList all;
  EXPECT_EQ(PickAllLayers(*manager, {0, 0, kSize, kSize}, 0, &Anyone, all), 0);
  EXPECT_TRUE(all.empty());
}

TEST_F(LayerPickTest, AClippedLayerShowsOnlyOverItsBase) {
  Dots(root, {{5, 5}});
  const QVLayer::Pointer clipped = Dots(root, {{5, 5}, {30, 30}});
  clipped->SetClipping(1);
  EXPECT_EQ(Top({5, 5}), clipped);
  EXPECT_EQ(PickLayerAtPoint(clipped, {28, 28, 33, 33}, {30, 30}, nullptr), 0);
}

TEST_F(LayerPickTest, ASelectionRestrictsAndOtherKindsNeverShow) {
  const QVLayer::Pointer layer = Dots(root, {{10, 10}, {50, 50}});
  const QVVOffscreen::Pointer selection = QVVOffscreen::CreateShared();
  selection->SetupSingleChannel(kSize, kSize, 1);
  PokePixel(*selection, 50, 50, 255, {});
  EXPECT_EQ(LayerShowsPixels(*layer, {0, 0, kSize, kSize}, 1, {10, 10}, selection.get()), 2);
  PokePixel(*selection, 50, 50, 0, {});
  EXPECT_EQ(LayerShowsPixels(*layer, {0, 0, kSize, kSize}, 1, {10, 10}, selection.get()), 0);
  EXPECT_EQ(LayerShowsPixels(*layer, {0, 0, kSize, kSize}, 1, {10, 10}, nullptr), 1);
  for (const int32_t kind : {0, 12, 14, 13, 5}) {
    layer->SetParameter<int32_t>(33, kind);
    EXPECT_EQ(LayerShowsPixels(*layer, {0, 0, kSize, kSize}, 1, {10, 10}, nullptr) != 0,
              kind == 0 || kind == 12 || kind == 14)
        << kind;
  }
}

TEST_F(LayerPickTest, AFolderIsPickedThroughItsComposedPixelsOnly) {
  const QVLayer::Pointer folder = SubFolder(root);
  const QVLayer::Pointer inside = Dots(folder, {{40, 8}});
  // The folder's cache is stale: the pick composes it before reading it.
  LayerPickList all;
  EXPECT_EQ(PickAllLayers(*manager, {36, 4, 44, 12}, 0, &Anyone, all), 2);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], inside);
  EXPECT_TRUE(folder->GetRenderOffscreen()->IsUpToDateAt(40, 8));
}

}  // namespace
}  // namespace Quivane
