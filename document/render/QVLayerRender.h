#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "document/layer/QVLayer.h"
#include "document/render/QVRenderFloatingLayer.h"
#include "raster/QVRGBColor.h"

namespace Quivane {

class QVBlockRender;
class QVColorTranslator;
class QVLayerManager;
class QVMipmap;
class QVVOffscreen;
class QVVOffscreenAccessor;
struct SLayerBlendSettings;

// Composes a canvas's layer tree one block at a time. A request names a display scale in
// percent; the scale picks a level of every layer's render mip-map and every rectangle is in
// pixels of that level. Folders compose their children into their own render mip-map, so a
// composed block is a cache that stays valid until a change below marks it; clipping groups
// compose in their base's group buffer; pass-through folders blend their children onto the
// backdrop. Layers of an excluded render class stay out of folder compositions (the display
// draws them on its own level).
class QVLayerRender {
 public:
  using LayerPointer = QVLayer::Pointer;

  // Layer parameters read here (layer kinds put them there).
  static constexpr int32_t kHookBlockRender = 32;
  static constexpr int32_t kParamHookKind = 33;
  static constexpr int32_t kParamRenderClass = 46;
  static constexpr uint32_t kStatusBlockRenderHook = 0x10;
  static constexpr int32_t kKindFilter = 13;
  // Hook 32: draws the layer into the target block itself.
  using BlockRenderHook = void (*)(QVLayer& layer, const SRect& rect, int32_t opacity,
                                   QVVOffscreenAccessor& target, QVBlockRender& compositor, double scale,
                                   int32_t composite, int32_t clipped, int32_t usesMask,
                                   const QVLayer::MipmapPointer& mipmap);

  // Effect hooks. 80 prepares a layer's effects for a drawing, 70 draws the layer with them
  // (non-zero: drawn, the plain path is not run), 82 tells how far the effects reach.
  struct SEffectDrawing {
    QVLayer& layer;
    const QVLayer::MipmapPointer& mipmap;
    int32_t withMask;
    int32_t level;
    QVVOffscreenAccessor& target;
    QVBlockRender& compositor;
    QVVOffscreen& levelOffscreen;
    SRect layerRect;
    SPoint origin;
    QVVOffscreen* maskOffscreen;
    SRect maskRect;
    SPoint maskOffset;
    int32_t outsideShown;
    int32_t opacity;
    int32_t composite;
    int32_t clipped;
    int32_t aligned;
    int32_t firstColorFlag;
    QVRGBColor firstColor;
    int32_t secondColorFlag;
    QVRGBColor secondColor;
    uint32_t referenceFlags;
  };
  static constexpr int32_t kHookEffectRender = 70;
  static constexpr int32_t kHookEffectPrepare = 80;
  static constexpr int32_t kHookEffectExtent = 82;
  static constexpr uint32_t kStatusEffectExtent = 0x100;
  using EffectPrepareHook = void (*)(QVLayer& layer, const QVLayer::MipmapPointer& mipmap,
                                     const SRect& canvasRect, int32_t level, uint32_t referenceFlags);
  using EffectRenderHook = int32_t (*)(const SEffectDrawing& drawing);
  using EffectExtentHook = SRect (*)(QVLayer& layer, const SRect& rect, int32_t level);

  QVLayerRender() = default;
  QVLayerRender(const QVLayerRender&) = delete;
  QVLayerRender& operator=(const QVLayerRender&) = delete;
  virtual ~QVLayerRender() = default;

  // The canvas's floating layer while one is in use; the display sets it when it binds.
  void SetFloatingLayer(std::weak_ptr<QVRenderFloatingLayer> floating) { m_floating = std::move(floating); }
  // With the switch on, the clipping-group test asks each layer's own visibility bit instead
  // of its visibility in the canvas (a reference of visible layers only decides it itself).
  void SetOwnVisibility(int32_t on) { m_ownVisibility = on; }

  // The layer colours (parameters 10 to 12, or white for a one-bit layer drawn in colour);
  // each colour is written only when its flag comes back 1.
  virtual void GetLayerColors(const QVLayer& layer, QVRGBColor& first, QVRGBColor& second, int32_t& firstFlag,
                              int32_t& secondFlag) const;
  // 1 when the layer has a mask mip-map and the mask is in effect (visibility bit 1).
  virtual int32_t UsesLayerMask(const QVLayer& layer) const;

  // Entry points. The canvas block goes into the root folder's render mip-map; the display
  // block then adds the excluded layers, the translation and the mask overlays on a display
  // level of its own.
  void RenderCanvasBlock(QVLayerManager& manager, const SRect& rect, QVBlockRender& compositor, double scale);
  void RenderDisplayBlock(QVLayerManager& manager, const SRect& rect, QVBlockRender& compositor, double scale,
                          QVColorTranslator* translation, const std::shared_ptr<QVMipmap>& display);
  // One block of a folder's own render mip-map, when it is stale; other layers are left alone.
  void RenderFolderBlock(const LayerPointer& folder, const SRect& rect, QVBlockRender& compositor,
                         double scale);
  // Every layer from the start (children before their folder) that is excluded and visible.
  void CollectOverlayLayers(const LayerPointer& start, std::vector<LayerPointer>& list) const;

  // Composition of the tree.
  void ComposeFolderBlock(const LayerPointer& folder, const SRect& rect, QVVOffscreen& target,
                          QVVOffscreen* backdrop, QVBlockRender& compositor, double scale, int32_t clipped);
  void RenderLayer(const LayerPointer& layer, const SRect& rect, int32_t opacity,
                   QVVOffscreenAccessor& target, QVBlockRender& compositor, double scale, int32_t composite,
                   int32_t clipped);
  int32_t HasClippedLayerAbove(const QVLayer& folder, int32_t index, int32_t groupOpen) const;
  int32_t IsExcludedLayer(const QVLayer& layer) const;
  // Whether a child takes part when its folder composes.
  virtual int32_t IsLayerRendered(const QVLayer& layer) const;
  // 1 when what the layer's own cache holds depends on its clipping: a pass-through folder
  // starts from its backdrop unless it is clipped.
  static int32_t HasOwnComposition(const QVLayer& layer);

  // Blending of one layer's pixels into an open target accessor (canvas rectangle of the level).
  void RenderLayerPixels(QVLayer& layer, QVVOffscreen& levelOffscreen, QVVOffscreenAccessor& target,
                         QVBlockRender& compositor, const SRect& canvasRect, int32_t level, double scale,
                         int32_t opacity, int32_t composite, int32_t clipped);
  void RenderLayerPixelsWithMask(QVLayer& layer, QVVOffscreen& levelOffscreen, QVVOffscreenAccessor& target,
                                 QVBlockRender& compositor, const SRect& canvasRect, int32_t level,
                                 double scale, int32_t opacity, int32_t composite, int32_t clipped,
                                 int32_t outsideShown);
  // The translucent blue picture of a layer's mask, where the mask hides.
  void RenderLayerMaskOverlay(QVLayer& layer, const SRect& canvasRect, int32_t strength,
                              QVVOffscreenAccessor& target, QVBlockRender& compositor, double scale);
  // A clipping group's buffer block into the folder's target.
  static void ComposeBufferBlock(QVVOffscreen& buffer, QVVOffscreenAccessor& target,
                                 QVBlockRender& compositor, const SRect& rect, int32_t opacity,
                                 int32_t composite);

  // Bring a level of a layer's pixels (mask) up to date under a rectangle of that level.
  void UpdatePixelMipmapArea(QVLayer& layer, QVMipmap& mipmap, int32_t level, const SRect& levelRect) const;
  void UpdateMaskMipmapArea(QVLayer& layer, QVMipmap& mipmap, int32_t level, const SRect& levelRect) const;

  // The rectangle a folder composes for a block: the block, or what the layer's effects
  // reach (status bit 8) widened to whole blocks.
  SRect GetEffectExtent(QVLayer& layer, QVVOffscreen& levelOffscreen, int32_t level,
                        const SRect& canvasRect) const;

  // A canvas origin at a display scale: below 100 each coordinate is rounded half away
  // from zero with a hair of tolerance.
  static SPoint ScaleOrigin(SPoint origin, double scale);

 private:
  // Draws the excluded layers of one render class in tree order (their own opacity and
  // composite, nothing of their folders').
  void RenderOverlayClass(const std::vector<LayerPointer>& overlays, int32_t renderClass, const SRect& rect,
                          QVVOffscreenAccessor& target, QVBlockRender& compositor, double scale);
  // The mask overlays of the current layer (128) and of its folders (halved at each).
  void RenderMaskOverlays(const LayerPointer& current, const SRect& rect, QVVOffscreenAccessor& target,
                          QVBlockRender& compositor, double scale);

  // One block of a folder's level composed at the level above it and reduced.
  void ComposeFolderBlockFiner(const LayerPointer& folder, const SRect& block, QVMipmap& mipmap,
                               int32_t level, QVBlockRender& compositor, double scale, int32_t clipped);
  // Runs the effect hooks; true when the effect drew the layer.
  bool DrawEffects(SEffectDrawing drawing, const SRect& canvasRect);
  // The effects' reach moved into the level offscreen and widened to whole blocks; empty
  // without it.
  SRect EffectReach(QVLayer& layer, QVVOffscreen& levelOffscreen, const SRect& rect, int32_t level,
                    SPoint origin) const;
  // The layer colours and the colour type (which may change the opacity) of one drawing.
  void ResolveColors(QVLayer& layer, int32_t level, SLayerBlendSettings& settings) const;

 protected:
  // Where a folder composes its children and a clipping group its layers, and the opacity a
  // child composes with: the layer's own caches and opacity unless a renderer keeps its own.
  virtual QVLayer::MipmapPointer GetCompositionMipmap(const QVLayer& layer) const {
    return layer.GetRenderMipmap();
  }
  virtual QVLayer::MipmapPointer GetGroupMipmap(const QVLayer& base) const {
    return base.GetClipGroupMipmap();
  }
  virtual int32_t GetComposeOpacity(const QVLayer& layer) const;

 private:
  // Painted pixels (mask), or carried by the floating layer: level 0 is the truth.
  bool IsPainted(const QVLayer& layer, bool mask) const;

  std::weak_ptr<QVRenderFloatingLayer> m_floating;
  std::weak_ptr<QVLayer> m_currentLayer;
  std::set<int32_t> m_excluded;
  int32_t m_ownVisibility = 0;
};

// One layer alone into a whole offscreen at full size, at its canvas position.
void RenderLayerToOffscreen(QVLayer& layer, QVVOffscreen& target);

}  // namespace Quivane
