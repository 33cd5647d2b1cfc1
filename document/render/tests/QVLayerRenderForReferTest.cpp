#include <gtest/gtest.h>

#include <queue>
#include <vector>

#include "document/canvas/QVCanvas.h"
#include "document/canvas/QVLayerManager.h"
#include "document/canvas/tests/CanvasTestDocument.h"
#include "document/render/QVLayerRenderForRefer.h"
#include "document/render/tests/LayerRenderReference.h"
#include "raster/QVBlockRender.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/fill/QVFloodFill.h"
#include "raster/mipmap/QVMipmap.h"
#include "raster/tests/PixelPoke.h"

namespace Quivane {
namespace {

using Testing::RefCompositor;
using Testing::RefImage;
using Testing::RefPixel;

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 270;

int32_t g_composed = 0;

void CountComposition(QVLayer& /*layer*/, const SRect& /*rect*/, int32_t /*opacity*/,
                      QVVOffscreenAccessor& /*target*/, QVBlockRender& /*compositor*/, double /*scale*/,
                      int32_t /*composite*/, int32_t /*clipped*/, int32_t /*usesMask*/,
                      const QVLayer::MipmapPointer& /*mipmap*/) {
  ++g_composed;
}

uint32_t ReadAlpha(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor read(&image);
  read.BeginAll(0);
  if (read.MoveTo(x, y) == 0 || read.GetAlpha() == nullptr) return 0;
  return *read.GetAlpha();
}

RefPixel ReadPixel(QVVOffscreen& image, int32_t x, int32_t y) {
  QVVOffscreenAccessor read(&image);
  read.BeginAll(0);
  RefPixel p;
  if (read.MoveTo(x, y) == 0 || read.GetAlpha() == nullptr) return p;
  p.a = *read.GetAlpha();
  if (p.a != 0)
    for (int k = 0; k < 3; ++k) p.c[k] = read.GetPixel()[k];
  return p;
}

class QVLayerRenderForReferTest : public Testing::CanvasDocumentTest {
 protected:
  void SetUp() override {
    CanvasDocumentTest::SetUp();
    g_composed = 0;
    canvas = PixelCanvas(kWidth, kHeight);
    manager = canvas->GetLayerManager();
    root = manager->GetRootFolder();
    Stale(root);
  }

  static void Stale(const QVLayer::Pointer& layer) {
    QVLayer::ResetMipmap(layer->GetRenderMipmap(), kWidth, kHeight);
    layer->GetRenderMipmap()->InvalidateAll(layer->TestLayerType(0x1) != 0);
  }
  // A canvas-sized layer, opaque in the colour (plane order) where the test says.
  template <typename Inside>
  QVLayer::Pointer Layer(const QVLayer::Pointer& folder, Inside inside, uint32_t b, uint32_t g, uint32_t r) {
    QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kWidth, kHeight, {0, 0, 0}, 1);
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x)
        if (inside(x, y)) PokePixel(*layer->GetRenderOffscreen(), x, y, 255, {b, g, r});
    Stale(layer);
    folder->AppendChild(layer);
    return layer;
  }
  QVLayer::Pointer Paper() {
    return Layer(
        root, [](int32_t, int32_t) { return true; }, 255, 255, 255);
  }
  QVLayer::Pointer Folder(const QVLayer::Pointer& parent) {
    QVLayer::Pointer folder = QVLayer::CreateFolder(canvas, kWidth, kHeight, 1);
    Stale(folder);
    parent->AppendChild(folder);
    return folder;
  }
  // A square ring, 6 pixels wide, around (100, 60)-(220, 200).
  static bool Ring(int32_t x, int32_t y) {
    const bool outer = x >= 100 && x < 220 && y >= 60 && y < 200;
    const bool inner = x >= 106 && x < 214 && y >= 66 && y < 194;
    return outer && !inner;
  }
  // Clipping bases keep their group buffers, as the layer manager sets them up.
  void FitClipping() { manager->UpdateClippingBuffers(kWidth, kHeight, 1); }

  // The whole reference image through the renderer, into a canvas-sized offscreen.
  QVVOffscreen::Pointer RenderAll(QVLayerRenderForRefer& reference) {
    const QVVOffscreen::Pointer target = QVVOffscreen::CreateShared();
    target->Create(kWidth, kHeight, 1, QVVOffscreen::kFourChannel);
    for (int32_t i = 0; i < target->GetBlockCount(); ++i) {
      SRect block = target->GetBlockRect(i);
      block.Intersect(target->GetBounds());
      reference.RenderBlock(*target, block);
    }
    return target;
  }
  static std::string Differences(QVVOffscreen& image, const RefImage& expected) {
    int32_t count = 0;
    std::string first;
    for (int32_t y = 0; y < kHeight; ++y) {
      for (int32_t x = 0; x < kWidth; ++x) {
        const RefPixel got = ReadPixel(image, x, y);
        const RefPixel& want = expected.At(x, y);
        bool same = got.a == want.a;
        for (int k = 0; k < 3 && same && want.a != 0; ++k) same = got.c[k] == want.c[k];
        if (!same && count++ == 0)
          first = "(" + std::to_string(x) + "," + std::to_string(y) + ") a " + std::to_string(got.a) +
                  " want " + std::to_string(want.a);
      }
    }
    return count == 0 ? std::string() : std::to_string(count) + " differ, first " + first;
  }

  QVCanvas::Pointer canvas;
  std::shared_ptr<QVLayerManager> manager;
  QVLayer::Pointer root;
};

TEST_F(QVLayerRenderForReferTest, TheCurrentRasterLayerIsTheSingleReference) {
  Paper();
  const QVLayer::Pointer ink = Layer(root, Ring, 0, 0, 0);
  int32_t selectionChanged = 0;
  manager->SetCurrentLayer(ink, 1, selectionChanged);
  QVLayerRenderForRefer reference(canvas);
  ASSERT_EQ(reference.Prepare(*manager, QVLayerRenderForRefer::kCurrentLayer, 0), 1);
  EXPECT_EQ(reference.GetCanvasWidth(), kWidth);
  EXPECT_EQ(reference.GetCanvasHeight(), kHeight);
  ASSERT_NE(reference.FindEntry(*ink), nullptr);
  EXPECT_EQ(reference.FindEntry(*ink)->chosen, 1);
  ASSERT_NE(reference.FindEntry(*root), nullptr);
  EXPECT_EQ(reference.FindEntry(*root)->chosen, 0);
  EXPECT_NE(reference.FindEntry(*root)->workingMipmap, nullptr);
  EXPECT_EQ(reference.FindEntry(*root->GetChild(0)), nullptr);
  EXPECT_EQ(reference.GetSingleReferenceLayer(), ink);
  // Without the current layer nothing is left.
  EXPECT_EQ(reference.Prepare(
                *manager, QVLayerRenderForRefer::kCurrentLayer | QVLayerRenderForRefer::kNotCurrentLayer, 0),
            0);
  EXPECT_EQ(reference.GetSingleReferenceLayer(), nullptr);
}

TEST_F(QVLayerRenderForReferTest, HiddenLayersAreLeftOutAndFullOpacityComposesAt256) {
  Paper()->SetVisible(0);
  const QVLayer::Pointer half = Layer(
      root, [](int32_t x, int32_t) { return x < 150; }, 10, 20, 200);
  half->SetOpacity(128);
  QVLayerRenderForRefer reference(canvas);
  ASSERT_EQ(reference.Prepare(*manager, QVLayerRenderForRefer::kAllLayers,
                              QVLayerRenderForRefer::kPurposeFullOpacity),
            1);
  EXPECT_EQ(reference.FindEntry(*root->GetChild(0)), nullptr);
  const QVVOffscreen::Pointer image = RenderAll(reference);
  // The paper stays hidden in the reference, and the half-opaque layer composes at 256.
  half->SetOpacity(256);
  EXPECT_EQ(Differences(*image, RefCompositor(0).ComposeFolder(*root, kWidth, kHeight, nullptr, false)), "");
}

TEST_F(QVLayerRenderForReferTest, AClippingGroupWhoseBaseIsLeftOutDrawsUnclipped) {
  const QVLayer::Pointer base = Layer(root, Ring, 0, 0, 0);
  const QVLayer::Pointer clipped = Layer(
      root, [](int32_t x, int32_t) { return x < 150; }, 0, 0, 255);
  clipped->SetClipping(1);
  FitClipping();
  clipped->SetSelectedFlag(1);
  QVLayerRenderForRefer reference(canvas);
  ASSERT_EQ(reference.Prepare(*manager, QVLayerRenderForRefer::kSelectedLayers, 0), 1);
  EXPECT_EQ(reference.FindEntry(*base), nullptr);
  const QVVOffscreen::Pointer image = RenderAll(reference);
  clipped->SetClipping(0);
  base->SetVisible(0);
  EXPECT_EQ(Differences(*image, RefCompositor(0).ComposeFolder(*root, kWidth, kHeight, nullptr, false)), "");
}

TEST_F(QVLayerRenderForReferTest, RenderingABlockTwiceComposesEachFolderOnce) {
  Paper();
  const QVLayer::Pointer folder = Folder(root);
  Layer(folder, Ring, 0, 0, 0);
  const QVLayer::Pointer counter = QVLayer::Create(canvas);
  counter->SetStatusFlags(QVLayerRender::kStatusBlockRenderHook, 1);
  counter->SetParameter<QVLayerRender::BlockRenderHook>(QVLayerRender::kHookBlockRender, &CountComposition);
  folder->AppendChild(counter);
  QVLayerRenderForRefer reference(canvas);
  // Every folder private: the folder's blocks are composed for the reference alone.
  ASSERT_EQ(reference.Prepare(*manager, QVLayerRenderForRefer::kAllLayers,
                              QVLayerRenderForRefer::kPurposeEveryFolderPrivate),
            1);
  ASSERT_NE(reference.FindEntry(*folder)->workingMipmap, nullptr);
  RenderAll(reference);
  const int32_t once = g_composed;
  EXPECT_EQ(once, 4);
  RenderAll(reference);
  EXPECT_EQ(g_composed, once);
  // The display's cache of the folder was left alone.
  EXPECT_FALSE(folder->GetRenderOffscreen()->IsUpToDateAt(0, 0));
}

// A plain four-connected flood over a flat array.
std::vector<uint8_t> PlainFlood(const std::vector<uint8_t>& open, SPoint seed) {
  std::vector<uint8_t> filled(open.size(), 0);
  const auto at = [](int32_t x, int32_t y) { return static_cast<size_t>(y) * kWidth + x; };
  if (!open[at(seed.x, seed.y)]) return filled;
  std::queue<SPoint> queue;
  queue.push(seed);
  filled[at(seed.x, seed.y)] = 1;
  while (!queue.empty()) {
    const SPoint p = queue.front();
    queue.pop();
    for (const SPoint d : {SPoint{1, 0}, SPoint{-1, 0}, SPoint{0, 1}, SPoint{0, -1}}) {
      const int32_t x = p.x + d.x, y = p.y + d.y;
      if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || !open[at(x, y)] || filled[at(x, y)]) continue;
      filled[at(x, y)] = 1;
      queue.push({x, y});
    }
  }
  return filled;
}

// Pixels where the fill's coverage and the plain flood disagree.
int32_t Mismatches(QVVOffscreen& result, const std::vector<uint8_t>& flooded) {
  int32_t differ = 0;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      if ((ReadAlpha(result, x, y) != 0) != (flooded[static_cast<size_t>(y) * kWidth + x] != 0)) ++differ;
  return differ;
}

TEST_F(QVLayerRenderForReferTest, AFillReadsAFolderWithAClippedLayerThroughTheComposition) {
  Paper();
  // A line across the canvas outside the folder: a fill reading it would stop there.
  Layer(
      root, [](int32_t x, int32_t) { return x == 50; }, 0, 0, 0);
  const QVLayer::Pointer folder = Folder(root);
  Layer(folder, Ring, 0, 0, 0);
  // Red over the left part of the canvas, shown only where the ring is.
  const QVLayer::Pointer red = Layer(
      folder, [](int32_t x, int32_t) { return x < 160; }, 0, 0, 255);
  red->SetClipping(1);
  FitClipping();
  int32_t selectionChanged = 0;
  manager->SetCurrentLayer(folder, 1, selectionChanged);

  QVLayerRenderForRefer reference(canvas);
  QVFloodFill fill(0, 0);
  ASSERT_EQ(fill.Prepare(reference, QVLayerRenderForRefer::kCurrentLayer), 1);
  ASSERT_EQ(fill.SetParameters(0, 0.0, 0, nullptr), 1);
  // The folder alone, composed independently: the paper is not part of it.
  const RefImage expected = RefCompositor(0).ComposeFolder(*folder, kWidth, kHeight, nullptr, false);
  const SPoint seed{100, 100};  // on the red part of the ring
  const RefPixel& s = expected.At(seed.x, seed.y);
  ASSERT_EQ(s.a, 255);
  ASSERT_EQ(s.c[2], 255);
  std::vector<uint8_t> open(static_cast<size_t>(kWidth) * kHeight);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const RefPixel& p = expected.At(x, y);
      const bool same = p.a == s.a && p.c[0] == s.c[0] && p.c[1] == s.c[1] && p.c[2] == s.c[2];
      open[static_cast<size_t>(y) * kWidth + x] = same ? 1 : 0;
    }
  }
  QVVOffscreen::Pointer result;
  SRect rect;
  fill.FillAtPoint(result, seed, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Mismatches(*result, PlainFlood(open, seed)), 0);
  // The red stops where the ring's right part starts: the clipping was in effect.
  EXPECT_NE(ReadAlpha(*result, 159, 60), 0u);
  EXPECT_EQ(ReadAlpha(*result, 160, 60), 0u);

  // Outside the ring the folder is empty all over: the line outside it does not stop the fill.
  const SPoint outside{10, 10};
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x)
      open[static_cast<size_t>(y) * kWidth + x] = expected.At(x, y).a == 0 ? 1 : 0;
  QVFloodFill second(0, 0);
  ASSERT_EQ(second.Prepare(reference, QVLayerRenderForRefer::kCurrentLayer), 1);
  ASSERT_EQ(second.SetParameters(0, 0.0, 0, nullptr), 1);
  second.FillAtPoint(result, outside, rect);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Mismatches(*result, PlainFlood(open, outside)), 0);
  EXPECT_NE(ReadAlpha(*result, 60, 10), 0u);
}

}  // namespace
}  // namespace Quivane
