#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "document/render/QVLayerRender.h"
#include "raster/fill/QVFillReference.h"

namespace Quivane {

class QVCanvas;

// Composes a chosen part of a canvas's layer tree for tools that sample across layers (the
// flood fill among them). Preparation walks the tree once and decides which layers take
// part; the image is then composed on demand, block by block, through the layer renderer's
// own composition (folders, clipping groups, masks). A folder whose content only partly takes
// part composes into a private buffer, so the display's caches are never disturbed; each
// folder block is composed at most once between two preparations.
class QVLayerRenderForRefer : public QVLayerRender, public QVFillReference {
 public:
  // Selection flags.
  static constexpr int32_t kCurrentLayer = 0x1;
  static constexpr int32_t kCurrentFolder = 0x2;
  static constexpr int32_t kSelectedLayers = 0x4;
  static constexpr int32_t kAllLayers = 0x8;
  static constexpr int32_t kMarkedLayers = 0x10;
  static constexpr int32_t kVisibleOnly = 0x2000;
  static constexpr int32_t kNoSelectionLayers = 0x10000;
  static constexpr int32_t kNoClass1Layers = 0x40000;
  static constexpr int32_t kNoLockedLayers = 0x80000;
  static constexpr int32_t kNotCurrentLayer = 0x100000;
  static constexpr int32_t kStopAtCurrent = 0x200000;
  // Purpose bits.
  static constexpr int32_t kPurposeFullOpacity = 0x2;
  static constexpr int32_t kPurposeEveryFolderPrivate = 0x8;
  static constexpr int32_t kPurposePassThroughPrivate = 0x20;

  struct SLayerTempData {
    // A folder's private composite; none when it composes in its own cache.
    std::shared_ptr<QVMipmap> workingMipmap;
    // A clipping group's buffer, when the group starts at this layer in a private folder.
    mutable std::shared_ptr<QVMipmap> clipMipmap;
    // 1 when picked by a rule of its own, 0 when it takes part as content.
    int32_t chosen = 0;
  };

  explicit QVLayerRenderForRefer(std::shared_ptr<QVCanvas> canvas) : m_canvas(std::move(canvas)) {}

  // 1 when anything takes part.
  int32_t Prepare(QVLayerManager& manager, int32_t flags, int32_t purpose);
  void AddPurposeFlags(int32_t bits) { m_purpose |= bits; }
  // The participating layers composed into the target over the canvas rectangle.
  void RenderReferenceBlock(QVLayerManager& manager, QVVOffscreen& target, const SRect& rect,
                            QVBlockRender& compositor);
  // The one chosen layer, when there is exactly one (a folder only when its mask is selected
  // and shown).
  LayerPointer GetSingleReferenceLayer() const;
  const SLayerTempData* FindEntry(const QVLayer& layer) const;

  // The flood fill's view.
  int32_t GetCanvasWidth() const override;
  int32_t GetCanvasHeight() const override;
  int32_t GetChannelBytes() const override;
  int32_t CollectLayers(int32_t renderFlags, int32_t purpose) override;
  bool HasExclusions() override { return false; }
  int32_t GetSingleLayer(SFillReferenceLayer& out) override;
  void UpdateLayerRect(const SRect& rect, bool mask) override;
  void RenderBlock(QVVOffscreen& target, const SRect& rect) override;
  void RenderExclusions(QVVOffscreen& /*target*/, const SRect& /*rect*/) override {}

  int32_t IsLayerRendered(const QVLayer& layer) const override { return FindEntry(layer) != nullptr ? 1 : 0; }

 protected:
  QVLayer::MipmapPointer GetCompositionMipmap(const QVLayer& layer) const override;
  QVLayer::MipmapPointer GetGroupMipmap(const QVLayer& base) const override;
  int32_t GetComposeOpacity(const QVLayer& layer) const override;

 private:
  // The walk of one folder; answers whether anything inside took part.
  int32_t CollectFolder(const LayerPointer& folder, int32_t inherited, const LayerPointer& current,
                        int32_t top, int32_t& needsComposite);
  int32_t AcceptLayer(const QVLayer& layer, int32_t inherited, const LayerPointer& current,
                      int32_t& chosen) const;
  int32_t NeedsOwnComposite(const QVLayer& layer) const;
  void AddEntry(const LayerPointer& layer, int32_t chosen, int32_t privateBuffer);
  static std::shared_ptr<QVMipmap> EmptyLike(const QVVOffscreen& layout);

  std::shared_ptr<QVCanvas> m_canvas;
  std::map<const QVLayer*, SLayerTempData> m_entries;
  std::vector<LayerPointer> m_layers;
  int32_t m_flags = 0;
  int32_t m_purpose = 0;
};

}  // namespace Quivane
