#include <gtest/gtest.h>

#include <memory>

#include "color/QVColorManagement.h"
#include "document/canvas/QVCanvas.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionMaskLayer.h"

namespace Quivane {
namespace {

using Testing::Ascii;

class QVCanvasTest : public Testing::CanvasDocumentTest {};

TEST_F(QVCanvasTest, PixelSizesRoundHalfAwayFromZeroWithABias) {
  struct Case {
    SLength length;
    double resolution;
    int32_t expected;
  };
  // 210 mm at 350 ppi is 210 x 350 / 25.4 = 2893.70... pixels.
  for (const Case c :
       {Case{{210.0, 2}, 350.0, 2894}, Case{{100.5, 0}, 72.0, 101}, Case{{-100.5, 0}, 72.0, -101},
        Case{{100.49999999, 0}, 72.0, 101}, Case{{100.4999999, 0}, 72.0, 100}, Case{{2.0, 3}, 300.0, 600},
        Case{{72.0, 5}, 144.0, 144}}) {
    const QVCanvas::Pointer canvas = PixelCanvas(1, 1);
    canvas->SetSize(c.length, c.length);
    canvas->SetResolution(c.resolution);
    EXPECT_EQ(canvas->GetWidthPixels(), c.expected) << c.length.value << " unit " << c.length.unit;
    EXPECT_EQ(canvas->GetHeightPixels(), c.expected);
  }
}

TEST_F(QVCanvasTest, ANewCanvasReplacesResolutionsNearZeroOrBelow) {
  for (const double resolution : {0.0, 1e-9, -1e-9, -300.0}) {
    EXPECT_EQ(NewCanvas({10, 0}, {10, 0}, resolution)->GetResolution(), 72.0) << resolution;
  }
  EXPECT_EQ(NewCanvas({10, 0}, {10, 0}, 2e-8)->GetResolution(), 2e-8);
  // Only creation applies the rule.
  const QVCanvas::Pointer canvas = PixelCanvas(10, 10);
  canvas->SetResolution(0.0);
  EXPECT_EQ(canvas->GetResolution(), 0.0);
}

TEST_F(QVCanvasTest, ANewCanvasIsCompleteAtItsPixelSize) {
  const QVCanvas::Pointer canvas = NewCanvas({210.0, 2}, {297.0, 2}, 350.0, 2);
  EXPECT_EQ(canvas->GetLoadLevel(), 3);
  EXPECT_EQ(canvas->GetChannelBytes(), 2);
  ASSERT_NE(canvas->GetLayerManager(), nullptr);
  const auto pixels = canvas->GetLayerManager()->GetRootFolder()->GetRenderOffscreen();
  EXPECT_EQ(pixels->GetWidth(), 2894u);
  EXPECT_EQ(pixels->GetHeight(), 4093u);
  EXPECT_EQ(pixels->GetChannelBytes(), 2);
  EXPECT_EQ(canvas->GetRootMipmap(), canvas->GetLayerManager()->GetRootFolder()->GetRenderMipmap());
  EXPECT_EQ(canvas->GetIndex(), 1);
  EXPECT_EQ(QVCanvas::Create(project, node)->GetIndex(), 2);
}

TEST_F(QVCanvasTest, AnImageBecomesTheOnlyLayerOfANewCanvas) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(30, 20, 2);
  const QVCanvas::Pointer canvas = QVCanvas::Create(project, node);
  const QVLayer::Pointer layer = canvas->CreateFromImage(image, 2, -5.0, QVString("Scan"), 1);
  EXPECT_EQ(canvas->GetLoadLevel(), 3);
  EXPECT_EQ(canvas->GetWidth().value, 30.0);
  EXPECT_EQ(canvas->GetHeight().unit, 2);
  EXPECT_EQ(canvas->GetResolution(), 72.0);
  EXPECT_EQ(canvas->GetChannelBytes(), 2);
  EXPECT_EQ(layer->GetRenderOffscreen(), image);
  EXPECT_EQ(Ascii(layer->GetName()), "Scan");
  EXPECT_EQ(canvas->CountLayers(), 1);
  EXPECT_EQ(canvas->GetLayerManager()->GetRootFolder()->GetChild(0), layer);
  // The root takes the image's pixel size, whatever the unit makes of the values.
  EXPECT_EQ(canvas->GetLayerManager()->GetRootFolder()->GetRenderOffscreen()->GetWidth(), 30u);
  EXPECT_EQ(canvas->GetWidthPixels(), 85);
}

TEST_F(QVCanvasTest, ColourDefaultsKeepBlackAndWhiteChecked) {
  const QVCanvas::Pointer canvas = PixelCanvas(4, 4);
  canvas->SetDefaultColor({0, 1, 0, 85.0});
  EXPECT_EQ(canvas->GetDefaultColor(), (SDefaultColor{0, 1, 1, 85.0}));
  canvas->SetDefaultColor({1, 1, 0, 85.0});
  EXPECT_EQ(canvas->GetDefaultColor(), (SDefaultColor{1, 1, 0, 85.0}));
  EXPECT_EQ(QVCanvas::GetDefaultPixelFormat({0, 1, 1, 60.0}), 0x21);
  EXPECT_EQ(QVCanvas::GetDefaultPixelFormat({2, 1, 1, 60.0}), 0x11);
  EXPECT_EQ(QVCanvas::GetDefaultPixelFormat({1, 1, 0, 60.0}), 0x1);
}

TEST_F(QVCanvasTest, RemovingABlockRemembersOnlyBlocksItHeld) {
  const QVCanvas::Pointer canvas = PixelCanvas(4, 4);
  canvas->SetBlock(7, 42);
  canvas->RemoveBlock(8);
  EXPECT_FALSE(canvas->IsBlockRemoved(8));
  canvas->RemoveBlock(7);
  EXPECT_FALSE(canvas->HasBlock(7));
  EXPECT_TRUE(canvas->IsBlockRemoved(7));
  canvas->ClearChanges();
  EXPECT_FALSE(canvas->IsBlockRemoved(7));
}

TEST_F(QVCanvasTest, DerivingSimulationCopiesRgbAndSwapsCmykProfiles) {
  const QVCanvas::Pointer canvas = PixelCanvas(4, 4);
  auto settings = std::make_shared<QVColorManagement>();
  settings->SetSourceProfile(profiles.srgb);
  settings->SetDestinationProfile(profiles.cmyk);
  settings->SetRenderingIntent(3);
  canvas->SetColorManagement(settings, 1);
  ASSERT_NE(canvas->GetColorManagement(), nullptr);
  EXPECT_NE(canvas->GetColorManagement(), settings);  // a copy
  ASSERT_NE(canvas->GetSimulateColorManagement(), nullptr);
  EXPECT_EQ(Ascii(canvas->GetSimulateColorManagement()->GetSourceProfile()), Ascii(profiles.srgb));
  EXPECT_EQ(Ascii(canvas->GetSimulateColorManagement()->GetDestinationProfile()), Ascii(profiles.cmyk));
  EXPECT_EQ(canvas->GetSimulateColorManagement()->GetRenderingIntent(), 3);

  settings->SetSourceProfile(profiles.cmyk);
  settings->SetDestinationProfile(profiles.srgb);
  canvas->SetColorManagement(settings, 1);
  EXPECT_EQ(Ascii(canvas->GetSimulateColorManagement()->GetSourceProfile()), Ascii(profiles.srgb));
  EXPECT_EQ(Ascii(canvas->GetSimulateColorManagement()->GetDestinationProfile()), Ascii(profiles.cmyk));

  settings->SetSourceProfile(profiles.gray);
  canvas->SetColorManagement(settings, 1);
  EXPECT_EQ(canvas->GetSimulateColorManagement(), nullptr);

  canvas->SetColorManagement(settings, 0);
  canvas->SetSimulateColorManagement(settings);
  canvas->SetColorManagement(nullptr, 1);
  EXPECT_EQ(canvas->GetColorManagement(), nullptr);
  EXPECT_EQ(canvas->GetSimulateColorManagement(), nullptr);
}

TEST_F(QVCanvasTest, TheNodeDecidesTheLockUntilTheCanvasIsLockedItself) {
  const QVCanvas::Pointer canvas = PixelCanvas(4, 4);
  EXPECT_EQ(canvas->IsLocked(), 0);
  node->locked = 1;
  EXPECT_EQ(canvas->IsLocked(), 1);
  node->locked = 0;
  project->locked = 1;
  EXPECT_EQ(canvas->IsLocked(), 0);  // the node answers while it exists
  node.reset();
  EXPECT_EQ(canvas->GetNode(), nullptr);
  EXPECT_EQ(canvas->IsLocked(), 1);  // then the owner
  project->locked = 0;
  canvas->Lock();
  EXPECT_EQ(canvas->IsLocked(), 1);
  EXPECT_EQ(canvas->TestStatusFlags(QVCanvas::kStatusElementLocked), QVCanvas::kStatusElementLocked);
}

TEST_F(QVCanvasTest, ChangesAreCountedAndPassedToTheProject) {
  const QVCanvas::Pointer canvas = PixelCanvas(4, 4);
  canvas->NotifyModified();
  AddLayer(canvas, canvas->GetLayerManager()->GetRootFolder(), "Ink")->NotifyModified();
  EXPECT_EQ(canvas->GetChangeCount(), 2);
  EXPECT_EQ(project->modified, 2);
  canvas->ClearChanges();
  EXPECT_EQ(canvas->GetChangeCount(), 0);
}

TEST_F(QVCanvasTest, UsedPixelFormatsLeaveInternalLayersOut) {
  const QVCanvas::Pointer canvas = PixelCanvas(8, 8);
  const QVLayer::Pointer root = canvas->GetLayerManager()->GetRootFolder();
  EXPECT_EQ(canvas->GetUsedPixelFormats(), 0);
  root->AppendChild(QVLayer::CreateRasterLayer(canvas, 8, 8, {1, 1, 0}, 1));
  const int32_t gray = root->GetChild(0)->GetPixelFormat();
  EXPECT_EQ(canvas->GetUsedPixelFormats(), gray);
  AddLayer(canvas, root, "Colour");
  EXPECT_EQ(canvas->GetUsedPixelFormats(), gray | 0x21);
  canvas->Unload(1);
  EXPECT_EQ(canvas->GetUsedPixelFormats(), 0);
  EXPECT_EQ(canvas->CountLayers(), 0);
}

TEST_F(QVCanvasTest, UnloadingKeepsThePreviewAtLevelTwoAndForgetsPendingDeletions) {
  const QVCanvas::Pointer canvas = PixelCanvas(16, 16);
  const QVLayer::Pointer root = canvas->GetLayerManager()->GetRootFolder();
  AddLayer(canvas, root, "Gone")->RecordDeletion();
  const auto layerScheme = schemes->Find(QVString("Layer"));
  ASSERT_EQ(layerScheme->GetDeletions().size(), 1u);
  canvas->Unload(2);
  EXPECT_EQ(canvas->GetLoadLevel(), 2);
  EXPECT_EQ(canvas->GetLayerManager(), nullptr);
  EXPECT_EQ(canvas->GetRootMipmap(), root->GetRenderMipmap());
  EXPECT_TRUE(layerScheme->GetDeletions().empty());
  canvas->Unload(1);
  EXPECT_EQ(canvas->GetLoadLevel(), 1);
  EXPECT_EQ(canvas->GetRootMipmap(), nullptr);
}

TEST_F(QVCanvasTest, ACopyIsCompleteAndRestoringTakesLayerPropertiesBack) {
  const QVCanvas::Pointer source = NewCanvas({40, 0}, {30, 0}, 150.0);
  source->SetDefaultColor({1, 1, 1, 85.0});
  source->SetStatusFlags(QVCanvas::kStatusLocked, 1);
  const QVLayer::Pointer ink = AddLayer(source, source->GetLayerManager()->GetRootFolder(), "Ink");
  const QVCanvas::Pointer copy = QVCanvas::Copy(source, project, node, 0);
  EXPECT_EQ(copy->GetLoadLevel(), 3);
  EXPECT_EQ(copy->GetResolution(), 150.0);
  EXPECT_EQ(copy->GetDefaultColor(), source->GetDefaultColor());
  EXPECT_EQ(copy->TestStatusFlags(QVCanvas::kStatusLocked), QVCanvas::kStatusLocked);
  EXPECT_EQ(copy->CountLayers(), 1);
  const QVLayer::Pointer copied = copy->GetLayerManager()->FindLayerById(ink->GetIndex());
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, ink);

  ink->SetName(QVString("Inked"));
  ink->SetOpacity(100);
  source->SetSize({80, 0}, {60, 0});
  copy->RestoreFrom(source);
  EXPECT_EQ(copy->GetWidthPixels(), 80);
  EXPECT_EQ(Ascii(copied->GetName()), "Inked");
  EXPECT_EQ(copied->GetOpacity(), 100);
  EXPECT_EQ(copied->GetRenderOffscreen()->GetWidth(), 80u);
}

// Every way to a complete canvas gives it an empty selection area of its own, whose mask
// layer is internal, one channel of the canvas's width, at the canvas's pixel size, and stays
// out of the layer tree.
TEST_F(QVCanvasTest, EveryCompleteCanvasHoldsAnEmptySelectionOfItsPixelSize) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupFourChannel(30, 20, 2);
  const QVCanvas::Pointer fromImage = QVCanvas::Create(project, node);
  fromImage->CreateFromImage(image, 0, 72.0, QVString("Scan"), 0);
  const QVCanvas::Pointer source = NewCanvas({10.0, 3}, {5.0, 3}, 7.0, 2);
  source->GetSelectArea()->SelectAll(70, 35);
  const QVCanvas::Pointer copy = QVCanvas::Copy(source, project, node, 0);
  struct Case {
    const char* made;
    QVCanvas::Pointer canvas;
    uint32_t width, height;
    int32_t channelBytes;
  };
  for (const Case& c : {Case{"new", PixelCanvas(12, 9), 12, 9, 1}, Case{"new 2 bytes", source, 70, 35, 2},
                        Case{"image", fromImage, 30, 20, 2}, Case{"copy", copy, 70, 35, 2}}) {
    const std::shared_ptr<QVSelectArea> area = c.canvas->GetSelectArea();
    ASSERT_NE(area, nullptr) << c.made;
    ASSERT_NE(area->GetMaskLayer(), nullptr);
    const auto layer = std::dynamic_pointer_cast<QVLayer>(area->GetMaskLayer());
    ASSERT_NE(layer, nullptr) << c.made;
    EXPECT_NE(layer->TestLayerType(QVSelectionMaskLayer::kSelectionLayerFlag), 0u) << c.made;
    const auto pixels = layer->GetRenderOffscreen();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels->GetWidth(), c.width) << c.made;
    EXPECT_EQ(pixels->GetHeight(), c.height) << c.made;
    EXPECT_EQ(pixels->GetChannelBytes(), c.channelBytes) << c.made;
    EXPECT_EQ(pixels->GetPixelFormat(), QVVOffscreen::kSingleChannel) << c.made;
    EXPECT_EQ(c.canvas->GetLayerManager()->FindLayerById(layer->GetIndex()), nullptr) << c.made;
    EXPECT_EQ(layer->GetParent(), nullptr) << c.made;
  }
  EXPECT_EQ(source->GetSelectArea()->GetState(), 2);
  // A copy starts without a selection of its own.
  EXPECT_NE(copy->GetSelectArea(), source->GetSelectArea());
  EXPECT_EQ(copy->GetSelectArea()->GetState(), 0);
  EXPECT_EQ(copy->GetChangeCount(), 0);
  EXPECT_EQ(source->GetChangeCount(), 0);
  for (const int32_t level : {2, 1, 0}) {
    const QVCanvas::Pointer canvas = PixelCanvas(4, 4);
    canvas->Unload(level);
    EXPECT_EQ(canvas->GetSelectArea(), nullptr) << level;
  }
}

}  // namespace
}  // namespace Quivane
