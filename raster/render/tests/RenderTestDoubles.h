#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "raster/QVBlockRender.h"
#include "raster/QVColorTranslator.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/render/QVRenderCanvas.h"
#include "raster/render/QVRenderDocument.h"
#include "raster/render/QVRenderLayer.h"

namespace Quivane {

// One layer of the test canvas: its pixels as a built mip-map, its opacity and blend mode.
struct STestLayer {
  QVMipmap::Pointer pixels;
  int32_t opacity = 256;
  int32_t blendMode = 0;
};

// A root layer holding the render mip-map and a weak registry of dependents.
class TestRootLayer : public QVRenderLayer {
 public:
  explicit TestRootLayer(QVMipmap::Pointer mipmap) : m_mipmap(std::move(mipmap)) {}
  QVMipmap::Pointer GetRenderMipmap() const override { return m_mipmap; }
  void AddDependentMipmap(const QVMipmap::Pointer& mipmap) override { dependents.push_back(mipmap); }
  void RemoveDependentMipmap(const QVMipmap* mipmap) override {
    std::erase_if(dependents,
                  [mipmap](const std::weak_ptr<QVMipmap>& d) { return d.lock().get() == mipmap; });
  }
  void PruneDependentMipmaps() override {
    std::erase_if(dependents, [](const std::weak_ptr<QVMipmap>& d) { return d.expired(); });
  }
  void SetRenderMipmap(QVMipmap::Pointer mipmap) { m_mipmap = std::move(mipmap); }
  void UpdateRenderMipmap(const SRect& levelRect, double zoomPercent) override {
    updates.push_back(SUpdate{levelRect, zoomPercent});
  }

  struct SUpdate {
    SRect levelRect;
    double zoomPercent;
  };
  std::vector<std::weak_ptr<QVMipmap>> dependents;
  std::vector<SUpdate> updates;

 private:
  QVMipmap::Pointer m_mipmap;
};

// Layers composed bottom to top onto transparency with the block compositor, then
// translated pixel by pixel; counts the blocks it composes.
class TestRenderCanvas : public QVRenderCanvas {
 public:
  TestRenderCanvas(std::vector<STestLayer> layers, QVMipmap::Pointer renderMipmap)
      : layers(std::move(layers)), root(std::make_shared<TestRootLayer>(std::move(renderMipmap))) {}

  std::shared_ptr<QVRenderLayer> GetRootLayer() const override { return root; }

  void ComposeBlock(const SRect& part, QVBlockRender& renderer, double zoomPercent,
                    QVColorTranslator* translation, const QVMipmap::Pointer& composite,
                    const QVMipmap::Pointer&) override {
    ++composed;
    if (onCompose) onCompose();
    if (translation != nullptr) ++translated;
    const int32_t level = static_cast<int32_t>(std::lround(std::log2(100.0 / zoomPercent)));
    const QVMipmap::Pointer& into = composite ? composite : root->GetRenderMipmap();
    QVVOffscreen& target = *into->GetLevelOffscreen(level);
    SRect block = target.GetBlockRect(target.GetBlockIndex(part.left, part.top));
    block.Intersect(target.GetBounds());
    ComposeInto(target, block, level, renderer, translation);
    target.MarkBlockUpToDateAt(block.left, block.top);
  }

  // The layers of a level composed over `block` of `target` (inside one block).
  void ComposeInto(QVVOffscreen& target, const SRect& block, int32_t level, QVBlockRender& renderer,
                   QVColorTranslator* translation) const {
    QVVOffscreenAccessor destination(&target);
    if (destination.BeginRect(1, block) != 1) return;
    destination.MoveTo(block.left, block.top);
    for (int32_t y = 0; y < block.GetHeight(); ++y)
      std::fill_n(destination.GetAlpha() + y * destination.GetAlphaRowBytes(), block.GetWidth(), 0);
    for (const STestLayer& layer : layers) {
      const QVVOffscreen::Pointer pixels = layer.pixels->GetLevelOffscreen(level);
      QVVOffscreenAccessor source(pixels.get());
      if (source.BeginRect(0, block) != 1) continue;
      source.MoveTo(block.left, block.top);
      destination.MoveTo(block.left, block.top);
      renderer.SetUp(target, *pixels, layer.opacity, layer.blendMode, 0);
      renderer.SetSource(source);
      renderer.SetDestination(destination);
      renderer.width = block.GetWidth();
      renderer.height = block.GetHeight();
      renderer.Render();
    }
    if (translation == nullptr) return;
    destination.MoveTo(block.left, block.top);
    for (int32_t y = 0; y < block.GetHeight(); ++y)
      for (int32_t x = 0; x < block.GetWidth(); ++x) {
        uint8_t* p =
            destination.GetPixel() + y * destination.GetPixelRowBytes() + x * destination.GetPixelStep();
        translation->TranslateRGB(p[2], p[1], p[0]);
      }
  }

  std::vector<STestLayer> layers;
  std::shared_ptr<TestRootLayer> root;
  std::atomic<int32_t> composed{0};
  std::atomic<int32_t> translated{0};
  std::function<void()> onCompose;
};

// A document showing a canvas.
class TestRenderDocument : public QVRenderDocument {
 public:
  explicit TestRenderDocument(std::shared_ptr<QVRenderCanvas> canvas,
                              std::shared_ptr<QVColorManagement> colorSettings = nullptr)
      : m_canvas(std::move(canvas)), m_colorSettings(std::move(colorSettings)) {}
  std::shared_ptr<QVRenderCanvas> GetCanvas() const override { return m_canvas; }
  QVMipmap::Pointer GetOwnMipmap() const override { return nullptr; }
  QVMipmap::Pointer GetRenderMipmap() const override { return nullptr; }
  std::shared_ptr<QVColorManagement> GetColorSettings() const override { return m_colorSettings; }

 private:
  std::shared_ptr<QVRenderCanvas> m_canvas;
  std::shared_ptr<QVColorManagement> m_colorSettings;
};

}  // namespace Quivane
