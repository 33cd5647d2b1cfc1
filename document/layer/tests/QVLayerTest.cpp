#include <gtest/gtest.h>

#include <algorithm>

#include "document/layer/QVLayer.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "raster/QVVOffscreen.h"
#include "raster/layertransfer/LayerContentTransfer.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using QVLayerTest = Testing::LayerDocumentTest;

TEST_F(QVLayerTest, ANewLayerHasTheDefaults) {
  const QVLayer::Pointer layer = QVLayer::Create(canvas);
  EXPECT_EQ(layer->GetVisibilityFlags(), 1u);
  EXPECT_EQ(layer->GetOpacity(), 256);
  EXPECT_EQ(layer->GetComposite(), 0);
  EXPECT_EQ(layer->GetPaletteColor().GetRed(), 0u);
  EXPECT_EQ(layer->GetOffset(), SPoint{});
  EXPECT_EQ(layer->IsFolder(), 0u);
  EXPECT_EQ(layer->GetChangeCount(), 0);
  EXPECT_EQ(layer->GetScheme(), layerScheme);
  EXPECT_FALSE(QVLayer::Create(nullptr)->GetScheme());
}

TEST_F(QVLayerTest, RasterLayersTakeTheirFormatFromTheColourType) {
  const struct {
    SLayerColorType type;
    int32_t format;
    bool bitPacked;
  } cases[] = {
      {{0, 0, 0}, 0x21, false}, {{1, 1, 1}, 0x11, false}, {{1, 1, 0}, 0x01, false}, {{2, 0, 0}, 0x01, true}};
  for (const auto& c : cases) {
    const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 10, 10, c.type, 1);
    EXPECT_EQ(layer->GetPixelFormat(), c.format);
    EXPECT_EQ(layer->GetRenderOffscreen()->IsBitPacked(), c.bitPacked);
    EXPECT_NE(layer->TestLayerType(0x1), 0u);
    EXPECT_EQ(layer->GetRenderMipmap()->GetBaseOffscreen(), layer->GetRenderOffscreen());
    EXPECT_EQ(layer->GetColorType(), c.type);
  }
}

TEST_F(QVLayerTest, FoldersHaveACacheOnlyWithASize) {
  EXPECT_FALSE(QVLayer::CreateFolder(canvas, 0, 10, 1)->GetRenderOffscreen());
  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 10, 10, 1);
  EXPECT_EQ(folder->GetPixelFormat(), 0x21);
  EXPECT_EQ(folder->TestLayerType(0x1), 0u);
  EXPECT_NE(folder->IsMaskingFlag20(), 0u);
}

TEST_F(QVLayerTest, ColourTypeFromPixelsWithoutTheStoredBlock) {
  const QVLayer::Pointer layer = QVLayer::Create(canvas);
  EXPECT_EQ(layer->GetColorType(), (SLayerColorType{-1, 0, 0}));
  auto cmyk = layer->NewOffscreen();
  cmyk->Create(8, 8, 1, QVVOffscreen::kCMYK);
  layer->SetRenderOffscreen(cmyk, 1);
  EXPECT_EQ(layer->GetColorType(), (SLayerColorType{1, 1, 0}));
  auto gray = layer->NewOffscreen();
  gray->Create(8, 8, 1, QVVOffscreen::kSingleChannel);
  layer->SetRenderOffscreen(gray, 1);
  layer->SetParameter<int32_t>(QVLayer::kParamThumbnailColorSwitch, 1);
  layer->SetParameter(QVLayer::kParamThumbnailColor1, QVRGBColor::From8(255, 255, 255));
  EXPECT_EQ(layer->GetColorType(), (SLayerColorType{1, 0, 1}));
}

TEST_F(QVLayerTest, FlagAccessorsKeepTheirRules) {
  const QVLayer::Pointer layer = QVLayer::Create(canvas);
  layer->SetFolderClosed(1);
  EXPECT_EQ(layer->GetFolderFlags(), 0u);
  layer->SelectMaskTarget();
  layer->SelectRulerTarget();
  EXPECT_EQ(layer->GetSelectFlags() & 0x6, 0x4u);
  EXPECT_EQ(layer->GetEditTargetKind(), 2);
  layer->SelectPixelTarget();
  EXPECT_EQ(layer->IsUnselected(), 1);
  std::vector<int32_t> list;
  QVLayer::GetCompositeList(0, list);
  EXPECT_EQ(list.size(), 16u);
  EXPECT_EQ(list.front(), 0);
  list.clear();
  QVLayer::GetCompositeList(1, list);
  EXPECT_EQ(list.size(), 17u);
  EXPECT_EQ(list.front(), 30);
}

TEST_F(QVLayerTest, GeometryAndBounds) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 100, 50, {0, 1, 1}, 1);
  layer->SetOffset({10, 20});
  layer->SetRenderOffscreenOffset({-5, 0});
  EXPECT_EQ(layer->GetRenderBounds(), (SRect{5, 20, 105, 70}));
  layer->SetOffset({INT32_MAX - 10, 0});
  EXPECT_EQ(layer->GetRenderBounds(), SRect{});
  SRect moved;
  EXPECT_EQ(layer->GetMoveBounds(0, 0, {0, 0}, {0, 0, 10, 10}, {-3, 4}, moved), 1);
  EXPECT_EQ(moved, (SRect{-3, 0, 10, 14}));
  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 0, 0, 1);
  folder->SetOffset({3, 3});
  folder->SetMaskOffset({4, 4});
  EXPECT_EQ(folder->GetOffset(), SPoint{});
  EXPECT_EQ(folder->GetMaskOffset(), (SPoint{4, 4}));
}

TEST_F(QVLayerTest, InstallingAndDroppingAMask) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 8, 8, {0, 1, 1}, 1);
  auto mask = layer->NewOffscreen();
  mask->Create(8, 8, 1, QVVOffscreen::kSingleChannel);
  layer->SetMaskOffscreen(mask, 1);
  EXPECT_NE(layer->IsVisibleFlag2(), 0u);
  layer->SelectMaskTarget();
  SPoint origin;
  EXPECT_EQ(layer->GetEditTarget(origin), mask);
  layer->SetMaskShown(0);
  EXPECT_FALSE(layer->GetEditTarget(origin));
  layer->SetMaskOffscreen(nullptr, 0);
  EXPECT_EQ(layer->IsVisibleFlag2(), 0u);
  EXPECT_FALSE(layer->GetMaskMipmap());
}

TEST_F(QVLayerTest, CopiesKeepPixelsBlankCopiesOnlyTheLayout) {
  const QVLayer::Pointer source = QVLayer::CreateRasterLayer(canvas, 300, 40, {0, 1, 1}, 1);
  PokePixel(*source->GetRenderOffscreen(), 290, 3, 99, {1, 2, 3});
  auto mask = source->NewOffscreen();
  mask->Create(300, 40, 1, QVVOffscreen::kSingleChannel);
  source->SetMaskOffscreen(mask, 1);
  source->SelectMaskTarget();
  source->SetName(QVString("S"));

  const QVLayer::Pointer copy = QVLayer::CreateCopy(canvas, source, 0);
  EXPECT_NE(copy->GetIndex(), source->GetIndex());
  EXPECT_EQ(copy->GetName(), QVString("S"));
  EXPECT_NE(copy->GetRenderOffscreen(), source->GetRenderOffscreen());
  EXPECT_EQ(PixelProbe(*copy->GetRenderOffscreen()).Alpha(290, 3), 99u);
  EXPECT_TRUE(copy->GetMaskOffscreen());
  EXPECT_EQ(QVLayer::CreateCopy(canvas, source, 1)->GetIndex(), source->GetIndex());

  const QVLayer::Pointer blank = QVLayer::CreateBlankCopy(canvas, source, 0, 0);
  EXPECT_EQ(blank->GetRenderOffscreen()->GetWidth(), 300u);
  EXPECT_EQ(blank->GetPixelFormat(), 0x21);
  EXPECT_EQ(PixelProbe(*blank->GetRenderOffscreen()).BlocksWithMemory(), 0);
  EXPECT_FALSE(blank->GetMaskOffscreen());
  EXPECT_EQ(blank->GetSelectFlags() & 0x6, 0u);
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVLayerTest, TheRenderMipmapIsUpdatedWhereTheCanvasRectangleFallsOnTheLayer) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 512, 512, {0, 1, 1}, 1);
  QVVOffscreen& base = *layer->GetRenderOffscreen();
  PokePixel(base, 300, 300, 255, {0, 0, 0});
  layer->GetRenderMipmap()->BuildLevels(0, 0, 0);
  PokePixel(base, 2, 2, 255, {9, 9, 9});
  layer->GetRenderMipmap()->InvalidateRect({2, 2, 3, 3}, false);
  layer->SetOffset({600, 0});
  // Level 1 of the canvas at x 300 is the layer's level-1 pixel 0.
  layer->UpdateRenderMipmap({400, 0, 410, 10}, 50);
  EXPECT_EQ(PixelProbe(*layer->GetRenderMipmap()->GetLevelOffscreen(1)).Alpha(1, 1), 0u);
  layer->UpdateRenderMipmap({300, 0, 310, 10}, 50);
  // The reference: the same base reduced by a mip-map built from scratch.
  const QVMipmap::Pointer reference = QVMipmap::Create(nullptr);
  reference->SetBaseOffscreen(QVVOffscreen::CloneWithContents(layer->GetRenderOffscreen()));
  reference->BuildLevels(0, 0, 0);
  const uint32_t expected = PixelProbe(*reference->GetLevelOffscreen(1)).Alpha(1, 1);
  EXPECT_NE(expected, 0u);
  EXPECT_EQ(PixelProbe(*layer->GetRenderMipmap()->GetLevelOffscreen(1)).Alpha(1, 1), expected);
}

TEST_F(QVLayerTest, DependentMipmapsAreHeldWeakly) {
  const QVLayer::Pointer layer = QVLayer::Create(canvas);
  QVMipmap::Pointer kept = QVMipmap::Create(nullptr);
  QVMipmap::Pointer dropped = QVMipmap::Create(nullptr);
  layer->AddDependentMipmap(kept);
  layer->AddDependentMipmap(dropped);
  dropped.reset();
  layer->PruneDependentMipmaps();
  EXPECT_EQ(layer->GetDependentCount(), 1u);
  layer->RemoveDependentMipmap(kept.get());
  EXPECT_EQ(layer->GetDependentCount(), 0u);
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVLayerTest, LayerMasksAreFilledInTheirBand) {
  const struct {
    int32_t fillLeft;
    int32_t band;
    const char* row;  // one row of the 8-pixel-wide mask, '#' where filled
  } cases[] = {{0, 0, "........"}, {1, 0, "########"}, {0, 3, ".....###"}, {1, 3, "#####..."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 8, 2, {0, 1, 1}, 1);
    layer->CreateLayerMask(8, 2, 1, 0, c.fillLeft, c.band, 0);
    ASSERT_TRUE(layer->GetMaskOffscreen());
    EXPECT_EQ(PixelProbe(*layer->GetMaskOffscreen()).Mask({0, 1, 8, 2}), std::vector<std::string>{c.row});
    EXPECT_NE(layer->IsSelectFlag100(), 0u);
    EXPECT_NE(layer->IsVisibleFlag2(), 0u);
    EXPECT_EQ(layer->GetMaskingFlags() & 0x3, 0x2u);
    EXPECT_NE(layer->TestLayerType(0x2), 0u);
    const auto before = layer->GetMaskOffscreen();
    layer->CreateLayerMask(8, 2, 1, 0, 1, 0, 0);
    EXPECT_EQ(layer->GetMaskOffscreen(), before);
  }
}

TEST_F(QVLayerTest, SharingShowsAnotherLayersRasterWithoutCopying) {
  const QVLayer::Pointer source = QVLayer::CreateRasterLayer(canvas, 8, 8, {0, 1, 1}, 1);
  source->CreateLayerMask(8, 8, 1, 0, 1, 0, 0);
  source->SetOffset({10, 20});
  source->SetRenderOffscreenOffset({1, 2});
  source->SetMaskOffset({3, 4});
  source->SetMaskOffscreenOffset({5, 6});
  const QVLayer::Pointer view = QVLayer::Create(canvas);
  view->ShareRasterOf(*source, 1);
  EXPECT_EQ(view->GetRenderOffscreen(), source->GetMaskOffscreen());
  EXPECT_EQ(view->GetOffset(), (SPoint{13, 24}));
  EXPECT_EQ(view->GetRenderOffscreenOffset(), (SPoint{5, 6}));
  view->ShareMaskOf(*source, 0);
  EXPECT_EQ(view->GetMaskOffscreen(), source->GetRenderOffscreen());
  EXPECT_EQ(view->GetMaskOrigin(), (SPoint{13 + 10 + 1, 24 + 20 + 2}));
  const QVLayer::Pointer empty = QVLayer::Create(canvas);
  view->ShareRasterOf(*empty, 0);
  EXPECT_EQ(view->GetRenderOffscreen(), source->GetMaskOffscreen());
}

TEST_F(QVLayerTest, ClipGroupBuffersFollowTheCanvasSize) {
  const QVLayer::Pointer base = QVLayer::Create(canvas);
  base->CreateClipGroupOffscreen(300, 200, 1);
  EXPECT_EQ(base->GetClipGroupOffscreen()->GetPixelFormat(), 0x21);
  EXPECT_EQ(base->GetClipGroupMipmap()->GetBaseOffscreen(), base->GetClipGroupOffscreen());
  base->ResizeClipGroupOffscreen(600, 100);
  EXPECT_EQ(base->GetClipGroupOffscreen()->GetWidth(), 600u);
  EXPECT_EQ(base->GetClipGroupMipmap()->GetLevelOffscreen(1)->GetWidth(), 300u);
  base->DropClipGroupOffscreen();
  EXPECT_FALSE(base->GetClipGroupOffscreen());
  EXPECT_FALSE(base->GetClipGroupMipmap());
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVLayerTest, CopyingFromALayerWithoutAMaskDropsTheMask) {
  const QVLayer::Pointer source = QVLayer::CreateRasterLayer(canvas, 300, 8, {0, 1, 1}, 1);
  PokePixel(*source->GetRenderOffscreen(), 299, 7, 50, {1, 1, 1});
  const QVLayer::Pointer target = QVLayer::CreateRasterLayer(canvas, 8, 8, {1, 1, 0}, 1);
  target->CreateLayerMask(8, 8, 1, 0, 1, 0, 0);
  const int32_t maskMipmap = target->GetMaskMipmap()->GetIndex();
  const auto pixels = target->GetRenderOffscreen();
  target->CopyFrom(source);
  EXPECT_FALSE(target->GetMaskOffscreen());
  EXPECT_FALSE(target->GetMaskMipmap());
  const auto mipmaps = schemes->Find(QVString("Mipmap"))->GetDeletions();
  EXPECT_TRUE(std::any_of(mipmaps.begin(), mipmaps.end(), [&](const SElementDeletion& d) {
    return d.index == static_cast<uint32_t>(maskMipmap);
  }));
  // The pixels are copied into the offscreen the layer had.
  EXPECT_EQ(target->GetRenderOffscreen(), pixels);
  EXPECT_EQ(target->GetPixelFormat(), 0x21);
  EXPECT_EQ(PixelProbe(*target->GetRenderOffscreen()).Alpha(299, 7), 50u);
}

TEST_F(QVLayerTest, AnOffscreenOfAnotherLayerMovesIntoTheLayer) {
  const QVLayer::Pointer first = QVLayer::CreateRasterLayer(canvas, 8, 8, {0, 1, 1}, 1);
  const QVLayer::Pointer second = QVLayer::Create(canvas);
  const auto pixels = first->GetRenderOffscreen();
  second->SetRenderOffscreen(pixels, 1);
  EXPECT_EQ(pixels->GetModel(), second);
  EXPECT_EQ(pixels->GetScheme(), schemes->Find(QVString("Offscreen")));
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVLayerTest, MasksOfTheLayerAndItsFoldersNarrowARectangle) {
  // Masks filled over their last three columns: the content the mask lets through.
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 8, 4, {0, 1, 1}, 1);
  layer->CreateLayerMask(8, 4, 1, 0, 0, 3, 0);
  layer->SetOffset({10, 0});
  SRect rect{0, 0, 100, 100};
  EXPECT_EQ(layer->ClipRectToMasks(rect, 1.0), 1);
  EXPECT_EQ(rect, (SRect{15, 0, 18, 4}));
  rect = {0, 0, 100, 100};
  layer->ClipRectToMasks(rect, 0.5);
  EXPECT_EQ(rect, (SRect{7, 0, 9, 2}));
  layer->SetMasking(1);  // the mask no longer narrows
  rect = {0, 0, 100, 100};
  layer->ClipRectToMasks(rect, 1.0);
  EXPECT_EQ(rect, (SRect{0, 0, 100, 100}));

  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 0, 0, 1);
  folder->AppendChild(layer);
  folder->CreateLayerMask(8, 4, 1, 0, 1, 4, 0);  // the first four columns
  rect = {0, 0, 100, 100};
  EXPECT_EQ(layer->ClipRectToMasks(rect, 1.0), 1);
  EXPECT_EQ(rect, (SRect{0, 0, 4, 4}));
  layer->SetMasking(0);
  rect = {0, 0, 100, 100};
  EXPECT_EQ(layer->ClipRectToMasks(rect, 1.0), 0);
}

}  // namespace
}  // namespace Quivane

namespace Quivane {
namespace {

TEST_F(QVLayerTest, LayersServeTheContentTransferBetweenLayers) {
  const QVLayer::Pointer source = QVLayer::CreateRasterLayer(canvas, 16, 16, {0, 1, 1}, 1);
  PokePixel(*source->GetRenderOffscreen(), 5, 6, 180, {4, 5, 6});
  source->SetOffset({7, 8});
  source->SetRenderOffscreenOffset({-1, 2});
  const QVLayer::Pointer target = QVLayer::CreateRasterLayer(canvas, 16, 16, {0, 1, 1}, 1);
  CopyLayerContent(target, source, true, false);
  EXPECT_EQ(target->GetRenderOrigin(), source->GetRenderOrigin());
  EXPECT_EQ(PixelProbe(*target->GetRenderOffscreen()).Alpha(5, 6), 180u);
}

}  // namespace
}  // namespace Quivane
