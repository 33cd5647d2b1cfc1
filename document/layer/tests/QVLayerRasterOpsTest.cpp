#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewMaskColorType.h"
#include "document/layer/tests/LayerTestDocument.h"
#include "raster/OffscreenResample.h"
#include "raster/QVVOffscreen.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {
namespace {

using QVLayerRasterOpsTest = Testing::LayerDocumentTest;

TEST_F(QVLayerRasterOpsTest, ResamplingRoundsPositionsHalfAwayFromZero) {
  for (const auto& [from, to] :
       {std::pair{SPoint{3, 5}, SPoint{2, 3}}, std::pair{SPoint{-3, 0}, SPoint{-2, 0}}}) {
    const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 1000, 1000, {0, 0, 0}, 1);
    layer->SetOffset(from);
    layer->Resample(500, 500, 1000, 1000, kResampleBilinear, 0);
    EXPECT_EQ(layer->GetOffset(), to);
    EXPECT_EQ(layer->GetRenderOrigin(), to);
    EXPECT_EQ(layer->GetRenderOffscreen()->GetWidth(), 500u);
  }
}

TEST_F(QVLayerRasterOpsTest, ResamplingFromAnEmptyCanvasChangesNothing) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 100, 100, {0, 0, 0}, 1);
  layer->SetOffset({7, 9});
  layer->Resample(500, 500, 0, 0, kResampleBilinear, 0);
  EXPECT_EQ(layer->GetOffset(), (SPoint{7, 9}));
  EXPECT_EQ(layer->GetRenderOffscreen()->GetWidth(), 100u);
}

TEST_F(QVLayerRasterOpsTest, ACacheIsLaidOutOverTheCanvasWhenResampled) {
  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 1000, 800, 1);
  folder->Resample(500, 400, 1000, 800, kResampleBilinear, 0);
  EXPECT_EQ(folder->GetRenderOffscreen()->GetWidth(), 500u);
  EXPECT_EQ(folder->GetRenderOffscreen()->GetHeight(), 400u);
  EXPECT_EQ(folder->GetRenderOrigin(), (SPoint{0, 0}));
}

TEST_F(QVLayerRasterOpsTest, OnlyCachesAreExtendedOverTheCanvas) {
  const QVLayer::Pointer painted = QVLayer::CreateRasterLayer(canvas, 100, 100, {0, 0, 0}, 1);
  int32_t changed = 0;
  EXPECT_EQ(painted->ExtendOffscreensToCanvas(600, 600, 0, changed), 1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(painted->GetRenderOffscreen()->GetWidth(), 100u);

  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 300, 300, 1);
  folder->SetRenderOffscreenOffset({0, 0});
  PokePixel(*folder->GetRenderOffscreen(), 5, 6, 200, {1, 2, 3});
  // The cache lies at (0, 0); a canvas of 600 x 300 needs it wider.
  EXPECT_EQ(folder->ExtendOffscreensToCanvas(600, 300, 0, changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_GE(folder->GetRenderOffscreen()->GetWidth(), 600u);
  const SPoint origin = folder->GetRenderOrigin();
  EXPECT_EQ(PixelProbe(*folder->GetRenderOffscreen()).Alpha(5 - origin.x, 6 - origin.y), 200u);
}

// What the canvas-size hooks saw, in order.
std::vector<int32_t> g_hooks;

TEST_F(QVLayerRasterOpsTest, CanvasSizeGoesThroughTheKindsHooksWhenItHasThem) {
  const QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, 300, 300, 1);
  int32_t changed = 0;
  g_hooks.clear();
  folder->SetParameter<QVLayer::CanvasSizeHook>(
      QVLayer::kHookBeforeExtend,
      [](QVLayer&, int32_t, int32_t, int32_t value) { g_hooks.push_back(88 + value); });
  folder->SetParameter<QVLayer::ExtendToCanvasHook>(
      QVLayer::kHookExtendToCanvas, [](QVLayer&, int32_t, int32_t, int32_t extra, int32_t& out) {
        g_hooks.push_back(60);
        out = extra;
        return 7;
      });
  EXPECT_EQ(folder->ExtendToCanvas(900, 900, 5, changed), 7);
  EXPECT_EQ(changed, 5);
  EXPECT_EQ(folder->GetRenderOffscreen()->GetWidth(), 300u);
  folder->RemoveParameter(QVLayer::kHookExtendToCanvas);
  changed = 0;
  EXPECT_EQ(folder->ExtendToCanvas(900, 300, 5, changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_GE(folder->GetRenderOffscreen()->GetWidth(), 900u);
  folder->SetParameter<QVLayer::CanvasSizeHook>(
      QVLayer::kHookAfterFit,
      [](QVLayer&, int32_t, int32_t, int32_t value) { g_hooks.push_back(860 + value); });
  changed = 0;
  EXPECT_EQ(folder->FitToCanvasSimple(300, 300, changed), 1);
  EXPECT_EQ(g_hooks, (std::vector<int32_t>{89, 60, 89, 860 + changed}));
  EXPECT_EQ(changed, 1);
}

TEST_F(QVLayerRasterOpsTest, ResizingKeepsTheObjectAndThePixelsCanvasPositions) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 300, 300, {0, 0, 0}, 1);
  const QVVOffscreen* object = layer->GetRenderOffscreen().get();
  PokePixel(*layer->GetRenderOffscreen(), 10, 20, 255, {7, 8, 9});
  layer->ResizePixelOffscreen(600, 600, SPoint{-256, -256}, 600, 600);
  EXPECT_EQ(layer->GetRenderOffscreen().get(), object);
  EXPECT_EQ(layer->GetRenderMipmap()->GetBaseOffscreen().get(), object);
  EXPECT_EQ(layer->GetRenderOffscreen()->GetWidth(), 600u);
  PixelProbe probe(*layer->GetRenderOffscreen());
  EXPECT_EQ(probe.Alpha(266, 276), 255u);
  EXPECT_EQ(probe.Image(266, 276, 2), 9u);
  EXPECT_EQ(probe.Alpha(10, 20), 0u);
}

// Each pixel alpha v over the mask becomes m v / max: checked against the product computed
// here, at every channel width.
TEST_F(QVLayerRasterOpsTest, ApplyingTheMaskMultipliesEveryAlphaByTheMask) {
  for (const int32_t bytes : {1, 2, 4}) {
    SCOPED_TRACE(bytes);
    const uint64_t top = bytes == 1 ? 255u : bytes == 2 ? 65535u : 4294967295u;
    const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 300, 40, {0, 0, 0}, bytes);
    QVVOffscreen& pixels = *layer->GetRenderOffscreen();
    const QVLayer::OffscreenPointer mask = layer->NewOffscreen();
    mask->SetupSingleChannel(280, 40, bytes);
    const auto alpha = [&](int32_t x, int32_t y) { return static_cast<uint32_t>((top / 300) * x + y); };
    const auto maskValue = [&](int32_t x, int32_t y) {
      return static_cast<uint32_t>(top - (top / 300) * y - x);
    };
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 300; ++x) PokePixel(pixels, x, y, alpha(x, y), {1, 2, 3});
      // Mask columns 256 and above are never written: they count as 0.
      for (int32_t x = 0; x < 256; ++x) PokePixel(*mask, x, y, maskValue(x, y), {});
    }
    layer->SetMaskOffscreen(mask, 1);
    layer->SetMaskOffset({10, 0});  // mask pixel 0 lies over pixel 10
    ASSERT_EQ(layer->ApplyMask(), 1);
    PixelProbe probe(pixels);
    int32_t wrong = 0;
    for (int32_t y = 0; y < 40; ++y) {
      for (int32_t x = 0; x < 300; ++x) {
        uint64_t expected = alpha(x, y);
        if (x >= 10 && x < 290) expected = (x - 10 < 256 ? maskValue(x - 10, y) : 0) * expected / top;
        wrong += probe.Alpha(x, y) == expected ? 0 : 1;
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST_F(QVLayerRasterOpsTest, AMaskShownInColourIsMergedAsShown) {
  for (const int32_t allowed : {1, 0}) {
    const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 20, 1, {0, 0, 0}, 1);
    const QVLayer::OffscreenPointer mask = layer->NewOffscreen();
    mask->SetupSingleChannel(20, 1, 1);
    for (int32_t x = 0; x < 20; ++x) {
      PokePixel(*layer->GetRenderOffscreen(), x, 0, 200, {1, 2, 3});
      PokePixel(*mask, x, 0, static_cast<uint32_t>(x * 13), {});
    }
    layer->SetMaskOffscreen(mask, 1);
    layer->SetParameter(QVLayer::kBlockMaskColorType, SPreviewMaskColorType{1, 0x80808080u});
    layer->SetParameter<int32_t>(QVLayer::kParamMaskColorAllowed, allowed);
    ASSERT_EQ(layer->ApplyMask(), 1);
    PixelProbe probe(*layer->GetRenderOffscreen());
    for (int32_t x = 0; x < 20; ++x) {
      const uint32_t m = allowed != 0 ? (x * 13 >= 128 ? 255u : 0u) : static_cast<uint32_t>(x * 13);
      EXPECT_EQ(probe.Alpha(x, 0), m * 200 / 255) << allowed << " " << x;
    }
    // The mask itself is left as it is.
    EXPECT_EQ(PixelProbe(*mask).Alpha(5, 0), 65u);
  }
}

TEST_F(QVLayerRasterOpsTest, ApplyingAMaskOfAnotherChannelWidthIsRefused) {
  const QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, 20, 20, {0, 0, 0}, 1);
  PokePixel(*layer->GetRenderOffscreen(), 3, 3, 200, {1, 2, 3});
  const QVLayer::OffscreenPointer mask = layer->NewOffscreen();
  mask->SetupSingleChannel(20, 20, 2);
  layer->SetMaskOffscreen(mask, 1);
  EXPECT_EQ(layer->ApplyMask(), 0);
  EXPECT_EQ(PixelProbe(*layer->GetRenderOffscreen()).Alpha(3, 3), 200u);
  // Without painted pixels nothing is merged either.
  layer->SetLayerTypeFlags(0x1, 0);
  EXPECT_EQ(layer->ApplyMask(), 0);
}

}  // namespace
}  // namespace Quivane
