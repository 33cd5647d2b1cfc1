// Composition of a layer tree by the layer renderer, block by block, against pixman doing
// the same blending (OVER, premultiplied) of the same pixels: a 2048 x 2048 canvas of 8
// normal 8-bit layers at level 0. Further figures compare the renderer with itself: every
// block requested again with nothing changed, a layer half under its mask, and scale 50
// from reduced levels that are already up to date.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "db/QVElement.h"
#include "db/QVElementScheme.h"
#include "db/QVElementSchemeArray.h"
#include "document/layer/QVLayer.h"
#include "document/render/QVLayerRender.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "raster/QVBlockRender.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenStorage.h"
#include "raster/layerparams/QVProjectParameterManager.h"
#include "raster/mipmap/QVMipmap.h"

namespace {

using namespace Quivane;

constexpr int32_t kSide = 2048;
constexpr int32_t kLayers = 8;

class Canvas : public QVElement {
 public:
  using QVElement::QVElement;
  std::shared_ptr<QVElement> GetSharedThis() override { return nullptr; }
};

// A brush-like mix of opaque, translucent and empty pixels from the seed.
uint8_t AlphaAt(int32_t x, int32_t y, uint32_t seed) {
  const uint32_t h =
      (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u) ^ (seed * 83492791u);
  const uint32_t pick = (h >> 7) % 4;
  return pick == 0 ? 0 : pick == 1 ? 255 : static_cast<uint8_t>(h >> 13);
}
uint8_t ColorAt(int32_t x, int32_t y, uint32_t seed, int32_t channel) {
  return static_cast<uint8_t>((x * (3 + channel) + y * (5 + seed) + channel * 40) & 255);
}

// Writes every pixel straight into block memory through the layout.
void FillOffscreen(QVVOffscreen& image, uint32_t seed, int32_t maskWidth = 0) {
  const SBlockLayout l = image.GetBlockData();
  for (int32_t index = 0; index < image.GetBlockCount(); ++index) {
    const SRect block = image.GetBlockRect(index);
    uint8_t* bytes = image.LockBlock(index, true, nullptr);
    for (int32_t y = block.top; y < block.bottom && y < static_cast<int32_t>(image.GetHeight()); ++y) {
      for (int32_t x = block.left; x < block.right && x < static_cast<int32_t>(image.GetWidth()); ++x) {
        const size_t lx = static_cast<size_t>(x - block.left), ly = static_cast<size_t>(y - block.top);
        bytes[ly * l.OffsetAlphaRowBytes + lx * l.OffsetAlphaPixelBytes] =
            maskWidth != 0 ? static_cast<uint8_t>(128 + (x & 127)) : AlphaAt(x, y, seed);
        if (maskWidth != 0) continue;
        for (int32_t c = 0; c < 3; ++c)
          bytes[l.OffsetImageBlockBytes + ly * l.OffsetImageRowBytes + lx * l.OffsetImagePixelBytes + c] =
              ColorAt(x, y, seed, c);
      }
    }
    image.UnlockBlock(index, true);
  }
}

class Tree {
 public:
  explicit Tree(int32_t layers, bool halfMask = false) {
    InitializeSwapMemory();
    QVProjectParameterManager::Create();
    schemes->FindOrCreate(QVString("Project"), 0x1);
    const auto canvasScheme = schemes->FindOrCreate(QVString("Canvas"), 0x2);
    canvasScheme->SetOwnerFlags(0x1);
    QVVOffscreenStorage::DefineSchemes(*schemes);
    QVLayer::RegisterScheme(schemes);
    canvas = std::make_shared<Canvas>(canvasScheme, nullptr, 1);
    root = QVLayer::CreateFolder(canvas, kSide, kSide, 1);
    QVLayer::ResetMipmap(root->GetRenderMipmap(), kSide, kSide);
    for (int32_t i = 0; i < layers; ++i) {
      QVLayer::Pointer layer = QVLayer::CreateRasterLayer(canvas, kSide, kSide, {0, 0, 0}, 1);
      FillOffscreen(*layer->GetRenderOffscreen(), static_cast<uint32_t>(i));
      QVLayer::ResetMipmap(layer->GetRenderMipmap(), kSide, kSide);
      if (halfMask) {
        QVLayer::OffscreenPointer mask = layer->NewOffscreen();
        mask->SetupSingleChannel(kSide / 2, kSide, 1);
        FillOffscreen(*mask, 0, kSide / 2);
        layer->SetMaskOffscreen(mask, 1);
        layer->SetMasking(1);
        QVLayer::ResetMipmap(layer->GetMaskMipmap(), kSide / 2, kSide);
      }
      root->AppendChild(layer);
      layersKept.push_back(layer);
    }
  }
  ~Tree() {
    layersKept.clear();
    root.reset();
    canvas.reset();
    QVProjectParameterManager::Destroy();
    TerminateSwapMemory();
  }

  // Every block of the root's level for the scale; with `stale` the root's cache is marked
  // first, so that every block composes again.
  void Compose(double scale, bool stale) {
    const QVMipmap::Pointer mipmap = root->GetRenderMipmap();
    if (stale) mipmap->InvalidateAll(false);
    QVVOffscreen& level = *mipmap->GetLevelOffscreenForScale(scale);
    QVBlockRender compositor;
    for (int32_t index = 0; index < level.GetBlockCount(); ++index) {
      SRect block = level.GetBlockRect(index);
      block.Intersect(level.GetBounds());
      renderer.RenderFolderBlock(root, block, compositor, scale);
    }
  }

  std::shared_ptr<QVElementSchemeArray> schemes = QVElementSchemeArray::Create();
  std::shared_ptr<Canvas> canvas;
  QVLayer::Pointer root;
  std::vector<QVLayer::Pointer> layersKept;
  QVLayerRender renderer;
};

uint32_t Premultiplied(int32_t x, int32_t y, uint32_t seed) {
  const uint32_t a = AlphaAt(x, y, seed);
  uint32_t pixel = a << 24;
  for (int32_t c = 0; c < 3; ++c) pixel |= ((ColorAt(x, y, seed, c) * a + 127) / 255) << (8 * c);
  return pixel;
}

void TreePixman(benchmark::State& state) {
  std::vector<std::vector<uint32_t>> sources(kLayers, std::vector<uint32_t>(size_t{kSide} * kSide));
  std::vector<pixman_image_t*> images;
  for (int32_t i = 0; i < kLayers; ++i) {
    for (int32_t y = 0; y < kSide; ++y)
      for (int32_t x = 0; x < kSide; ++x)
        sources[static_cast<size_t>(i)][static_cast<size_t>(y) * kSide + x] =
            Premultiplied(x, y, static_cast<uint32_t>(i));
    images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide,
                                              sources[static_cast<size_t>(i)].data(), kSide * 4));
  }
  std::vector<uint32_t> target(size_t{kSide} * kSide);
  pixman_image_t* destination =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, target.data(), kSide * 4);
  for (auto _ : state) {
    // The renderer starts each composition from a cleared block too.
    std::fill(target.begin(), target.end(), 0u);
    for (pixman_image_t* image : images)
      pixman_image_composite32(PIXMAN_OP_OVER, image, nullptr, destination, 0, 0, 0, 0, 0, 0, kSide, kSide);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* image : images) pixman_image_unref(image);
  pixman_image_unref(destination);
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
}

void TreeRenderer(benchmark::State& state) {
  Tree tree(kLayers);
  for (auto _ : state) tree.Compose(100, true);
  state.SetItemsProcessed(state.iterations() * kSide * kSide * kLayers);
}

void RecomposeAll(benchmark::State& state) {
  Tree tree(kLayers);
  for (auto _ : state) tree.Compose(100, true);
}

void RequestUnchanged(benchmark::State& state) {
  Tree tree(kLayers);
  tree.Compose(100, true);
  for (auto _ : state) tree.Compose(100, false);
}

void OneLayer(benchmark::State& state) {
  Tree tree(1);
  for (auto _ : state) tree.Compose(100, true);
}

void OneLayerHalfMasked(benchmark::State& state) {
  Tree tree(1, true);
  for (auto _ : state) tree.Compose(100, true);
}

void ScaleFull(benchmark::State& state) {
  Tree tree(kLayers);
  tree.Compose(50, true);
  for (auto _ : state) tree.Compose(100, true);
}

void ScaleHalf(benchmark::State& state) {
  Tree tree(kLayers);
  // Brings the layers' reduced levels up to date once; the timed rounds compose from them.
  tree.Compose(50, true);
  for (auto _ : state) tree.Compose(50, true);
}

}  // namespace

BENCHMARK(TreePixman)->Name("LayerTree/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(TreeRenderer)->Name("LayerTree/Renderer")->Unit(benchmark::kMillisecond);
BENCHMARK(RecomposeAll)->Name("RequestAgain/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(RequestUnchanged)->Name("RequestAgain/Unchanged")->Unit(benchmark::kMillisecond);
BENCHMARK(OneLayer)->Name("LayerMask/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(OneLayerHalfMasked)->Name("LayerMask/HalfMasked")->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleFull)->Name("Scale/Baseline")->Unit(benchmark::kMillisecond);
BENCHMARK(ScaleHalf)->Name("Scale/Half")->Unit(benchmark::kMillisecond);
