#include "document/render/LayerPick.h"

#include <memory>
#include <optional>

#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayer.h"
#include "document/render/QVLayerRender.h"
#include "document/render/RefreshLayerArea.h"
#include "raster/QVBlockRender.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

constexpr int32_t kParamKind = 33;
constexpr int32_t kKindPlain = 0;
constexpr int32_t kKindMaskOnly = 12;
constexpr int32_t kKindFrameFolder = 14;

// An offscreen read at canvas positions: its pixel (x, y) lies at canvas origin + (x, y).
class PixelTest {
 public:
  PixelTest(QVVOffscreen& offscreen, SPoint origin)
      : m_offscreen(offscreen), m_origin(origin), m_reader(&offscreen) {}
  bool Open(const SRect& canvasRect) {
    SRect local = canvasRect;
    local.Offset(-m_origin.x, -m_origin.y);
    if (local.Intersect(m_offscreen.GetBounds()) == 0) return true;  // nothing there: every pixel reads 0
    m_open = m_reader.BeginRect(0, local) == 1;
    return m_open;
  }
  // The stored value at the canvas point is not zero.
  bool Shows(SPoint canvas) {
    if (!m_open) return false;
    const int32_t x = canvas.x - m_origin.x;
    const int32_t y = canvas.y - m_origin.y;
    if (!m_offscreen.HasBlockMemoryAt(x, y) || m_reader.MoveTo(x, y) == 0) return false;
    const uint8_t* value = m_reader.GetAlpha();
    if (value == nullptr) return false;
    for (int32_t i = 0; i < m_reader.GetChannelBytes(); ++i)
      if (value[i] != 0) return true;
    return false;
  }
  QVVOffscreen& Offscreen() const { return m_offscreen; }
  SPoint Origin() const { return m_origin; }

 private:
  QVVOffscreen& m_offscreen;
  SPoint m_origin;
  QVVOffscreenAccessor m_reader;
  bool m_open = false;
};

int32_t KindOf(const QVLayer& layer) {
  const int32_t* kind = layer.FindParameter<int32_t>(kParamKind);
  return kind != nullptr ? *kind : kKindPlain;
}

// Brings the stale blocks of the layer's pixels under the canvas rectangle up to date.
void RefreshPixels(QVLayer& layer, const SRect& rect) {
  QVVOffscreen& pixels = *layer.GetRenderOffscreen();
  SRect local = rect;
  const SPoint origin = layer.GetRenderOrigin();
  local.Offset(-origin.x, -origin.y);
  if (local.Intersect(pixels.GetBounds()) == 0) return;
  QVVBlockGetter blocks(&pixels, pixels.AlignToBlocks(local));
  QVLayerRender renderer;
  QVBlockRender compositor;
  SRect block;
  while (blocks.Next(block) != 0) {
    if (pixels.IsUpToDateAt(block.left, block.top)) continue;
    if (layer.IsFolder() != 0)
      renderer.RenderFolderBlock(std::static_pointer_cast<QVLayer>(layer.GetSharedThis()), block, compositor,
                                 100);
    else
      RefreshLayerAreaAt(layer, block, 0, 0);
  }
}

void RefreshMask(QVLayer& layer, const SRect& rect) {
  QVVOffscreen& mask = *layer.GetMaskOffscreen();
  SRect local = rect;
  const SPoint origin = layer.GetMaskOrigin();
  local.Offset(-origin.x, -origin.y);
  if (local.Intersect(mask.GetBounds()) == 0) return;
  RefreshLayerAreaAt(layer, mask.AlignToBlocks(local), 0, 1);
}

void Record(const std::shared_ptr<QVLayer>& layer, int32_t found, int32_t pointMode, LayerPickList& result) {
  if (pointMode == 0 || result.empty())
    result.push_back(layer);
  else if (found == 1)
    result.front() = layer;
}

}  // namespace

int32_t LayerShowsPixels(QVLayer& layer, const SRect& rect, int32_t pointMode, SPoint point,
                         QVVOffscreen* selection) {
  const QVLayer::OffscreenPointer pixels = layer.GetRenderOffscreen();
  if (!pixels) return 0;
  const int32_t kind = KindOf(layer);
  if (kind != kKindPlain && kind != kKindMaskOnly && kind != kKindFrameFolder) return 0;
  if (layer.TestLayerType(0x1) == 0) RefreshPixels(layer, rect);
  PixelTest source(*pixels, layer.GetRenderOrigin());
  std::vector<std::unique_ptr<PixelTest>> others;
  if (layer.IsClipping() != 0) {
    if (const QVLayer::Pointer base = layer.GetClippingBase()) {
      if (const QVLayer::OffscreenPointer basePixels = base->GetRenderOffscreen())
        others.push_back(std::make_unique<PixelTest>(*basePixels, base->GetRenderOrigin()));
      if (const QVLayer::OffscreenPointer baseMask = base->GetMaskOffscreen())
        others.push_back(std::make_unique<PixelTest>(*baseMask, base->GetMaskOrigin()));
    }
  }
  const QVLayer::OffscreenPointer mask = layer.GetMaskOffscreen();
  if (mask && layer.IsVisibleFlag2() != 0) {
    if (layer.TestLayerType(0x2) == 0) RefreshMask(layer, rect);
    if (kind != kKindMaskOnly) others.push_back(std::make_unique<PixelTest>(*mask, layer.GetMaskOrigin()));
  }
  if (!source.Open(rect)) return 0;
  for (const auto& other : others)
    if (!other->Open(rect)) return 0;
  std::optional<PixelTest> chosen;
  if (selection != nullptr) {
    chosen.emplace(*selection, SPoint{});
    if (!chosen->Open(rect)) chosen.reset();
  }
  const auto othersShow = [&](SPoint p) {
    for (const auto& other : others)
      if (!other->Shows(p)) return false;
    return !chosen || chosen->Shows(p);
  };
  if (pointMode != 0 && source.Shows(point) && othersShow(point)) return 1;
  SRect local = rect;
  local.Offset(-source.Origin().x, -source.Origin().y);
  if (local.Intersect(pixels->GetBounds()) == 0) return 0;
  QVVBlockGetter blocks(pixels.get(), local);
  SRect piece;
  while (blocks.Next(piece) != 0) {
    if (!pixels->HasBlockMemoryAt(piece.left, piece.top)) continue;
    for (int32_t y = piece.top; y < piece.bottom; ++y) {
      for (int32_t x = piece.left; x < piece.right; ++x) {
        const SPoint canvas{x + source.Origin().x, y + source.Origin().y};
        if (source.Shows(canvas) && othersShow(canvas)) return 2;
      }
    }
  }
  return 0;
}

int32_t PickLayerAtPoint(const std::shared_ptr<QVLayer>& layer, const SRect& rect, SPoint point,
                         QVVOffscreen* selection) {
  return LayerShowsPixels(*layer, rect, 1, point, selection);
}

int32_t PickLayersInTree(const std::shared_ptr<QVLayer>& layer, const SRect& rect, int32_t pointMode,
                         int32_t value, SPoint point, QVVOffscreen* selection,
                         const LayerPickPredicate& predicate, LayerPickList& result) {
  if (layer->IsVisibleInCanvas() == 0) return 0;
  if (layer->IsFolder() != 0) {
    const bool passes = layer->IsPassThrough() != 0 && layer->IsVisibleFlag2() == 0;
    if (!passes && LayerShowsPixels(*layer, rect, 0, point, selection) == 0) return 0;
    int32_t found = 0;
    for (int32_t i = layer->GetChildCount() - 1; i >= 0; --i) {
      const int32_t child =
          PickLayersInTree(layer->GetChild(i), rect, pointMode, value, point, selection, predicate, result);
      if (pointMode != 0 && child == 1) return 1;
      if (child != 0) found = 2;
    }
    return found;
  }
  if (!predicate(*layer, value)) return 0;
  const int32_t found = LayerShowsPixels(*layer, rect, pointMode, point, selection);
  if (found != 0) Record(layer, found, pointMode, result);
  return found;
}

std::shared_ptr<QVLayer> PickTopLayer(QVLayerManager& manager, const SRect& rect, int32_t value, SPoint point,
                                      const LayerPickPredicate& predicate) {
  const QVLayer::Pointer root = manager.GetRootFolder();
  if (!root) return nullptr;
  LayerPickList result;
  for (int32_t i = root->GetChildCount() - 1; i >= 0; --i)
    if (PickLayersInTree(root->GetChild(i), rect, 1, value, point, nullptr, predicate, result) == 1) break;
  return result.empty() ? nullptr : result.front();
}

int32_t PickAllLayers(QVLayerManager& manager, const SRect& rect, int32_t value,
                      const LayerPickPredicate& predicate, LayerPickList& result) {
  const QVLayer::Pointer root = manager.GetRootFolder();
  if (!root) return 0;
  int32_t found = 0;
  for (int32_t i = root->GetChildCount() - 1; i >= 0; --i)
    if (PickLayersInTree(root->GetChild(i), rect, 0, value, SPoint{}, nullptr, predicate, result) != 0)
      found = 2;
  return found;
}

}  // namespace Quivane
