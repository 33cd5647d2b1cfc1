#include <gtest/gtest.h>

#include <vector>

#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewRenderColorType.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {
namespace {

constexpr int32_t kSize = 600;

// Rectangles hook 84 was asked about; it answers them widened by 5 on every side.
std::vector<SRect> g_widened;
SRect WidenByFive(QVLayer& /*layer*/, const SRect& rect) {
  g_widened.push_back(rect);
  return SRect{rect.left - 5, rect.top - 5, rect.right + 5, rect.bottom + 5};
}

class QVLayerChangeTest : public Testing::LayerDocumentTest {
 protected:
  void SetUp() override {
    LayerDocumentTest::SetUp();
    g_widened.clear();
  }
  QVLayer::Pointer Raster() {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kSize, kSize, {0, 0, 0}, 1);
    Clean(layer->GetRenderMipmap());
    return layer;
  }
  QVLayer::Pointer CacheFolder() {
    QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, kSize, kSize, 1);
    Clean(folder->GetRenderMipmap());
    return folder;
  }
  static QVMipmap::Pointer Clean(const QVMipmap::Pointer& mipmap) {
    QVLayer::ResetMipmap(mipmap, kSize, kSize);
    for (int32_t level = 0; level < mipmap->GetLevelCount(); ++level) {
      QVVOffscreen& offscreen = *mipmap->GetLevelOffscreen(level);
      offscreen.MarkRectUpToDate(offscreen.GetBounds());
    }
    return mipmap;
  }
  // Whether the level is marked at the point (level 0 coordinates).
  static bool Marked(const QVMipmap::Pointer& mipmap, int32_t level, int32_t x, int32_t y) {
    return !mipmap->GetLevelOffscreen(level)->IsUpToDateAt(x >> level, y >> level);
  }
};

TEST_F(QVLayerChangeTest, APaintedRectMarksTheLayerItsFoldersAndTheirDependents) {
  const QVLayer::Pointer layer = Raster();
  layer->SetOffset({300, 0});
  const QVLayer::Pointer folder = CacheFolder();
  const QVLayer::Pointer root = CacheFolder();
  folder->AppendChild(layer);
  root->AppendChild(folder);
  const QVMipmap::Pointer dependent =
      Clean(QVLayer::CreateFolder(canvas, kSize, kSize, 1)->GetRenderMipmap());
  root->AddDependentMipmap(dependent);
  root->AddDependentMipmap(dependent);
  EXPECT_EQ(root->GetDependentCount(), 1u);
  root->SetParameter<QVLayer::WidenChangeHook>(QVLayer::kHookWidenChange, &WidenByFive);

  const SRect result = layer->NotifyPaintedRect({10, 10, 20, 20}, layer->GetRenderOffscreen().get());

  // Painted: level 0 holds the change, only the reduced levels are stale.
  EXPECT_FALSE(Marked(layer->GetRenderMipmap(), 0, 10, 10));
  EXPECT_TRUE(Marked(layer->GetRenderMipmap(), 1, 10, 10));
  // Caches above, at the canvas position, level 0 included; elsewhere nothing.
  for (const QVMipmap::Pointer& cache : {folder->GetRenderMipmap(), root->GetRenderMipmap(), dependent}) {
    EXPECT_TRUE(Marked(cache, 0, 310, 10));
    EXPECT_TRUE(Marked(cache, 1, 310, 10));
    EXPECT_FALSE(Marked(cache, 0, 10, 10));
  }
  ASSERT_EQ(g_widened.size(), 1u);
  EXPECT_EQ(g_widened[0], (SRect{310, 10, 320, 20}));
  // The widening comes back in the layer's own coordinates.
  EXPECT_EQ(result, (SRect{5, 5, 25, 25}));
}

TEST_F(QVLayerChangeTest, ARenderedRectMarksLevelZeroAndAStrangeOffscreenOnlyTravels) {
  const QVLayer::Pointer layer = Raster();
  layer->SetOffset({-256, 0});
  const QVLayer::Pointer folder = CacheFolder();
  folder->AppendChild(layer);
  layer->NotifyRenderedRect({300, 0, 310, 10}, layer->GetRenderOffscreen().get());
  EXPECT_TRUE(Marked(layer->GetRenderMipmap(), 0, 300, 0));
  EXPECT_TRUE(Marked(folder->GetRenderMipmap(), 0, 44, 0));
  Clean(folder->GetRenderMipmap());
  Clean(layer->GetRenderMipmap());
  const QVVOffscreen::Pointer other = QVVOffscreen::CreateShared();
  other->Create(10, 10, 1, QVVOffscreen::kFourChannel);
  layer->NotifyPaintedRect({300, 0, 310, 10}, other.get());
  EXPECT_FALSE(Marked(layer->GetRenderMipmap(), 1, 300, 0));
  EXPECT_TRUE(Marked(folder->GetRenderMipmap(), 0, 44, 0));
}

TEST_F(QVLayerChangeTest, DerivedLayersAboveLearnThroughPassThroughFoldersOnly) {
  const QVLayer::Pointer root = CacheFolder();
  const QVLayer::Pointer painted = Raster();
  root->AppendChild(painted);
  const QVLayer::Pointer derivedBeside = Raster();
  derivedBeside->SetLayerTypeFlags(QVLayer::kTypeDerived, 1);
  for (const int32_t composite : {QVLayer::kCompositePassThrough, 0}) {
    SCOPED_TRACE(composite);
    const QVLayer::Pointer folder = CacheFolder();
    folder->SetComposite(composite);
    const QVLayer::Pointer derived = Raster();
    derived->SetLayerTypeFlags(QVLayer::kTypeDerived, 1);
    folder->AppendChild(derived);
    root->AppendChild(folder);
    painted->NotifyPaintedRect({0, 0, 10, 10}, painted->GetRenderOffscreen().get());
    EXPECT_EQ(Marked(derived->GetRenderMipmap(), 0, 0, 0), composite == QVLayer::kCompositePassThrough);
    EXPECT_EQ(Marked(folder->GetRenderMipmap(), 0, 0, 0), composite == QVLayer::kCompositePassThrough);
    root->RemoveChild(folder.get(), 0);
  }
  // A derived layer below the change is not affected.
  root->InsertChild(derivedBeside, 0);
  painted->NotifyPaintedRect({0, 0, 10, 10}, painted->GetRenderOffscreen().get());
  EXPECT_FALSE(Marked(derivedBeside->GetRenderMipmap(), 0, 0, 0));
}

TEST_F(QVLayerChangeTest, HookEightyFourWidensAMaskChangeOnlyWhenTheMaskFollowsTheColourType) {
  const QVLayer::Pointer layer = Raster();
  layer->SetParameter<QVLayer::WidenChangeHook>(QVLayer::kHookWidenChange, &WidenByFive);
  layer->CreateLayerMask(kSize, kSize, 1, 0, 1, 0, 0);
  const QVVOffscreen* mask = layer->GetMaskOffscreen().get();
  EXPECT_EQ(layer->NotifyPaintedRect({10, 10, 20, 20}, mask), (SRect{10, 10, 20, 20}));
  layer->SetParameter<int32_t>(QVLayer::kParamMaskFollowsColorType, 1);
  EXPECT_EQ(layer->NotifyPaintedRect({10, 10, 20, 20}, mask), (SRect{5, 5, 25, 25}));
}

TEST_F(QVLayerChangeTest, RefreshingFolderCachesMarksEveryFolderBelowWhole) {
  const QVLayer::Pointer root = CacheFolder();
  const QVLayer::Pointer outer = CacheFolder();
  const QVLayer::Pointer inner = CacheFolder();
  const QVLayer::Pointer layer = Raster();
  inner->AppendChild(layer);
  outer->AppendChild(inner);
  root->AppendChild(outer);
  root->RefreshFolderCaches();
  for (const QVLayer::Pointer& folder : {outer, inner}) {
    EXPECT_TRUE(Marked(folder->GetRenderMipmap(), 0, 0, 0));
    EXPECT_TRUE(Marked(folder->GetRenderMipmap(), 0, 590, 590));
  }
  // The root and the painted layer are not caches of those folders.
  EXPECT_FALSE(Marked(root->GetRenderMipmap(), 0, 0, 0));
  EXPECT_FALSE(Marked(layer->GetRenderMipmap(), 0, 0, 0));
  // A whole raster reported: painted pixels mark the reduced levels only.
  layer->NotifyWholeRaster(0);
  EXPECT_FALSE(Marked(layer->GetRenderMipmap(), 0, 590, 590));
  EXPECT_TRUE(Marked(layer->GetRenderMipmap(), 1, 590, 590));
  EXPECT_TRUE(Marked(root->GetRenderMipmap(), 0, 590, 590));
}

TEST_F(QVLayerChangeTest, OpacityRemarksOnlyUnderAMonochromePreview) {
  const QVLayer::Pointer root = CacheFolder();
  const QVLayer::Pointer folder = CacheFolder();
  const QVLayer::Pointer layer = Raster();
  folder->AppendChild(layer);
  root->AppendChild(folder);
  layer->SetOpacity(100);
  folder->SetOpacity(100);
  EXPECT_EQ(layer->GetOpacity(), 100);
  EXPECT_FALSE(Marked(root->GetRenderMipmap(), 0, 0, 0));
  root->SetParameter(QVLayer::kBlockPreviewColorType, SPreviewRenderColorType{2});
  root->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  folder->SetOpacity(129);
  EXPECT_TRUE(Marked(folder->GetRenderMipmap(), 0, 0, 0));
  EXPECT_TRUE(Marked(root->GetRenderMipmap(), 0, 590, 590));
  // A folder with a monochrome preview of its own cannot pass through.
  folder->SetComposite(QVLayer::kCompositePassThrough);
  EXPECT_EQ(folder->IsPassThrough(), 1);
  folder->SetParameter(QVLayer::kBlockPreviewColorType, SPreviewRenderColorType{2});
  folder->SetParameter<int32_t>(QVLayer::kParamPreviewColorTypeOn, 1);
  EXPECT_EQ(folder->IsPassThrough(), 0);
}

}  // namespace
}  // namespace Quivane
