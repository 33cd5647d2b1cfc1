#include "document/render/QVLayerRender.h"

#include <cmath>
#include <memory>

#include "document/canvas/QVLayerManager.h"
#include "document/layer/QVLayerIterator.h"
#include "document/layer/SPreviewRenderColorType.h"
#include "document/render/LayerBlockWalkers.h"
#include "document/render/RefreshLayerArea.h"
#include "document/render/RenderColorType.h"
#include "document/render/SColorTypeRecord.h"
#include "raster/OffscreenColorTransform.h"
#include "raster/OffscreenColorType.h"
#include "raster/OffscreenCopy.h"
#include "raster/OffscreenFill.h"
#include "raster/OffscreenResample.h"
#include "raster/QVBlockRender.h"
#include "raster/QVColorTranslator.h"
#include "raster/QVVBlockGetter.h"
#include "raster/QVVOffscreen.h"
#include "raster/QVVOffscreenAccessor.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

constexpr int32_t kRenderClassSelection = 2;
constexpr int32_t kRenderClassStory = 3;
constexpr int32_t kOverlayStrength = 128;

int32_t RenderClassOf(const QVLayer& layer) {
  const int32_t* value = layer.FindParameter<int32_t>(QVLayerRender::kParamRenderClass);
  return value != nullptr ? *value : 0;
}

int32_t IntegerParameter(const QVLayer& layer, int32_t id) {
  const int32_t* value = layer.FindParameter<int32_t>(id);
  return value != nullptr ? *value : 0;
}

int32_t RoundScaled(int32_t v, double factor) {
  const double p = v * factor;
  return static_cast<int32_t>(std::trunc(p >= 0 ? p + 0.50000001 : p - 0.50000001));
}

// A stored opacity outside the range would push the compositor's weights out of theirs.
int32_t ClampOpacity(int32_t opacity) { return opacity < 0 ? 0 : (opacity > 256 ? 256 : opacity); }

bool IsWholeBlock(const QVVOffscreen& offscreen, const SRect& rect) {
  const int32_t index = offscreen.GetBlockIndex(rect.left, rect.top);
  if (index < 0) return false;
  SRect block = offscreen.GetBlockRect(index);
  block.Intersect(offscreen.GetBounds());
  return block == rect;
}

void MarkUpToDate(QVVOffscreen& offscreen, const SRect& rect) {
  offscreen.MarkBlockUpToDateAt(rect.left, rect.top);
}

}  // namespace

SPoint QVLayerRender::ScaleOrigin(SPoint origin, double scale) {
  if (scale >= 100) return origin;
  const double factor = scale * 0.01;
  return SPoint{RoundScaled(origin.x, factor), RoundScaled(origin.y, factor)};
}

void QVLayerRender::GetLayerColors(const QVLayer& layer, QVRGBColor& first, QVRGBColor& second,
                                   int32_t& firstFlag, int32_t& secondFlag) const {
  if (IntegerParameter(layer, QVLayer::kParamThumbnailColorSwitch) != 0) {
    if (const QVRGBColor* color = layer.FindParameter<QVRGBColor>(QVLayer::kParamThumbnailColor1)) {
      first = *color;
      firstFlag = 1;
    }
    // One-channel layers take one colour only.
    if ((layer.GetPixelFormat() & 0x70) != 0) {
      if (const QVRGBColor* color = layer.FindParameter<QVRGBColor>(QVLayer::kParamThumbnailColor2)) {
        second = *color;
        secondFlag = 1;
      }
    }
    return;
  }
  const SLayerColorType* type = layer.FindParameter<SLayerColorType>(QVLayer::kBlockColorType);
  if (type != nullptr && type->kind != 0 && type->flag1 == 0 && type->flag2 != 0) {
    first = QVRGBColor::From8(255, 255, 255);
    firstFlag = 1;
  }
}

int32_t QVLayerRender::UsesLayerMask(const QVLayer& layer) const {
  return layer.GetMaskMipmap() && layer.IsVisibleFlag2() != 0 ? 1 : 0;
}

int32_t QVLayerRender::GetComposeOpacity(const QVLayer& layer) const {
  return ClampOpacity(layer.GetOpacity());
}

int32_t QVLayerRender::IsExcludedLayer(const QVLayer& layer) const {
  return m_excluded.count(RenderClassOf(layer)) != 0 ? 1 : 0;
}

int32_t QVLayerRender::IsLayerRendered(const QVLayer& layer) const {
  return IsExcludedLayer(layer) != 0 ? 0 : layer.IsVisibleInCanvas();
}

int32_t QVLayerRender::HasOwnComposition(const QVLayer& layer) {
  return layer.IsFolder() != 0 && layer.IsPassThrough() != 0 ? 1 : 0;
}

int32_t QVLayerRender::HasClippedLayerAbove(const QVLayer& folder, int32_t index, int32_t groupOpen) const {
  if (index < 0 || index >= folder.GetChildCount()) return 0;
  if (groupOpen == 0) {
    const LayerPointer base = folder.GetChild(index);
    if (base->TestLayerType(QVLayer::kTypeDerived) != 0 || (base->IsFolder() && base->IsPassThrough()) ||
        RenderClassOf(*base) != 0)
      return 0;
  }
  for (int32_t i = index + 1; i < folder.GetChildCount(); ++i) {
    const LayerPointer above = folder.GetChild(i);
    if (above->IsClipping() == 0 || !above->GetClippingBase()) return 0;
    const uint32_t visible = m_ownVisibility != 0 ? above->IsVisible() : above->IsVisibleInCanvas();
    if (visible != 0 && RenderClassOf(*above) == 0) return 1;
  }
  return 0;
}

void QVLayerRender::ComposeFolderBlock(const LayerPointer& folder, const SRect& rect, QVVOffscreen& target,
                                       QVVOffscreen* backdrop, QVBlockRender& compositor, double scale,
                                       int32_t clipped) {
  // A pass-through folder composed on its own has itself as backdrop: starting from its
  // stale block would pile its children up on their previous picture.
  if (folder->IsPassThrough() != 0 && clipped == 0 && backdrop != nullptr && backdrop != &target) {
    CopyOffscreenRect(&target, rect.left, rect.top, rect.GetWidth(), rect.GetHeight(), backdrop, rect.left,
                      rect.top, 0);
  } else {
    ClearOffscreenRect(target, rect);
  }
  if (folder->GetChildCount() == 0) return;
  QVVOffscreenAccessor writer(&target);
  if (writer.BeginRect(1, rect) != 1) return;
  int32_t state = 0;
  LayerPointer base;
  std::unique_ptr<QVVOffscreenAccessor> group;
  QVVOffscreen* buffer = nullptr;
  const int32_t count = folder->GetChildCount();
  for (int32_t i = 0; i < count; ++i) {
    const LayerPointer child = folder->GetChild(i);
    const int32_t continues = i + 1 < count ? HasClippedLayerAbove(*folder, i, state) : 0;
    if (IsLayerRendered(*child) != 0) {
      int32_t opacity = GetComposeOpacity(*child);
      int32_t composite = child->GetComposite();
      if (continues != 0 && state == 0) {
        if (const QVLayer::MipmapPointer groupMipmap = GetGroupMipmap(*child)) {
          buffer = groupMipmap->GetLevelOffscreenForScale(scale).get();
          if (buffer != nullptr) {
            // A whole block is dropped rather than cleared: a dropped block costs nothing.
            if (IsWholeBlock(*buffer, rect))
              buffer->DiscardBlock(buffer->GetBlockIndex(rect.left, rect.top));
            else
              ClearOffscreenRect(*buffer, rect);
            group = std::make_unique<QVVOffscreenAccessor>(buffer);
            if (group->BeginRect(1, rect) == 1) {
              base = child;
              state = 1;
              opacity = 256;
              composite = 0;
            } else {
              group.reset();
            }
          }
        }
      }
      if (opacity != 0)
        RenderLayer(child, rect, opacity, group ? *group : writer, compositor, scale, composite,
                    state == 2 ? 1 : 0);
      if (state == 1) state = 2;
    } else if (state == 0 && continues != 0) {
      // A hidden base hides its clipped layers with it.
      state = 3;
    }
    if (continues == 0 && state != 0) {
      if (state == 2 && group && buffer != nullptr) {
        group->End();
        ComposeBufferBlock(*buffer, writer, compositor, rect, GetComposeOpacity(*base), base->GetComposite());
      }
      group.reset();
      base.reset();
      buffer = nullptr;
      state = 0;
    }
  }
}

void QVLayerRender::RenderLayer(const LayerPointer& layer, const SRect& rect, int32_t opacity,
                                QVVOffscreenAccessor& target, QVBlockRender& compositor, double scale,
                                int32_t composite, int32_t clipped) {
  const QVLayer::MipmapPointer mipmap = GetCompositionMipmap(*layer);
  int32_t level = 0;
  QVVOffscreen::Pointer levelOffscreen;
  if (mipmap) {
    level = mipmap->GetLevelForScale(scale);
    if (level >= 0) levelOffscreen = mipmap->GetLevelOffscreen(level);
  }
  const int32_t colorTypeOn = IntegerParameter(*layer, QVLayer::kParamPreviewColorTypeOn);
  if (layer->IsFolder() != 0 && levelOffscreen) {
    const SPreviewRenderColorType* type =
        layer->FindParameter<SPreviewRenderColorType>(QVLayer::kBlockPreviewColorType);
    // A monochrome cut of a reduced level would lose thin lines: such folders compose one
    // level finer and reduce.
    const bool finer = colorTypeOn != 0 && type != nullptr && type->kind == 2 && level > 0;
    const SRect area = GetEffectExtent(*layer, *levelOffscreen, level, rect);
    QVVBlockGetter blocks(levelOffscreen.get(), area);
    SRect block;
    while (blocks.Next(block) != 0) {
      const int32_t index = levelOffscreen->GetBlockIndex(block.left, block.top);
      if (levelOffscreen->IsBlockUpToDate(index)) continue;
      SRect whole = levelOffscreen->GetBlockRect(index);
      whole.Intersect(levelOffscreen->GetBounds());
      if (finer)
        ComposeFolderBlockFiner(layer, whole, *mipmap, level, compositor, scale, clipped);
      else
        ComposeFolderBlock(layer, whole, *levelOffscreen, target.GetOffscreen(), compositor, scale, clipped);
      // A gray folder shows its composition in gray.
      if (colorTypeOn != 0 && type != nullptr && type->kind == 1)
        ApplyLayerColorType(levelOffscreen.get(), PreviewRecordOf(*layer), whole, layer->GetOpacity());
      MarkUpToDate(*levelOffscreen, whole);
    }
  }
  if (composite == QVLayer::kCompositePassThrough && (clipped != 0 || colorTypeOn != 0)) composite = 0;
  if (layer->TestStatusFlags(kStatusBlockRenderHook) != 0) {
    if (const BlockRenderHook* hook = layer->FindParameter<BlockRenderHook>(kHookBlockRender)) {
      (*hook)(*layer, rect, opacity, target, compositor, scale, composite, clipped, UsesLayerMask(*layer),
              mipmap);
      if (IntegerParameter(*layer, kParamHookKind) != kKindFilter) return;
      // A filter layer's pixels show only over what lies below, the hook's drawing included.
      clipped = 1;
    }
  }
  if (!levelOffscreen) return;
  if (UsesLayerMask(*layer) != 0)
    RenderLayerPixelsWithMask(*layer, *levelOffscreen, target, compositor, rect, level, scale, opacity,
                              composite, clipped, static_cast<int32_t>(layer->IsMasking()));
  else
    RenderLayerPixels(*layer, *levelOffscreen, target, compositor, rect, level, scale, opacity, composite,
                      clipped);
}

void QVLayerRender::ComposeFolderBlockFiner(const LayerPointer& folder, const SRect& block, QVMipmap& mipmap,
                                            int32_t level, QVBlockRender& compositor, double scale,
                                            int32_t clipped) {
  const int32_t fineLevel = level - 1;
  QVVOffscreen::Pointer fine = mipmap.GetLevelOffscreen(fineLevel);
  // Level 0 is the folder's own cache; a reduced level is only borrowed, as a copy.
  if (fineLevel > 0) fine = QVVOffscreen::CloneWithContents(fine);
  SRect area{block.left << 1, block.top << 1, block.right << 1, block.bottom << 1};
  area.Intersect(fine->GetBounds());
  const double fineScale = static_cast<double>(static_cast<int32_t>(scale * 100) << 1) / 100;
  QVVBlockGetter pieces(fine.get(), area);
  SRect piece;
  while (pieces.Next(piece) != 0) {
    const int32_t index = fine->GetBlockIndex(piece.left, piece.top);
    if (fineLevel == 0 && fine->IsBlockUpToDate(index)) continue;
    SRect whole = fine->GetBlockRect(index);
    whole.Intersect(fine->GetBounds());
    ComposeFolderBlock(folder, whole, *fine, nullptr, compositor, fineScale, clipped);
    if (fineLevel == 0) MarkUpToDate(*fine, whole);
  }
  const QVVOffscreen::Pointer coarse = mipmap.GetLevelOffscreen(level);
  ClearOffscreenRect(*coarse, block);
  ScaleOffscreen(coarse, block, fine, area, kResampleBox);
}

void QVLayerRender::RenderLayerPixels(QVLayer& layer, QVVOffscreen& levelOffscreen,
                                      QVVOffscreenAccessor& target, QVBlockRender& compositor,
                                      const SRect& canvasRect, int32_t level, double scale, int32_t opacity,
                                      int32_t composite, int32_t clipped) {
  const SPoint origin = ScaleOrigin(layer.GetRenderOrigin(), scale);
  SRect layerRect = canvasRect;
  layerRect.Offset(-origin.x, -origin.y);
  const QVLayer::MipmapPointer mipmap = layer.GetRenderMipmap();
  if (layer.IsFolder() == 0 && mipmap) {
    UpdatePixelMipmapArea(layer, *mipmap, level, levelOffscreen.AlignToBlocks(layerRect));
    const SRect reach = EffectReach(layer, levelOffscreen, canvasRect, level, origin);
    if (!reach.IsEmpty()) UpdatePixelMipmapArea(layer, *mipmap, level, reach);
  }
  SLayerBlendSettings settings;
  settings.opacity = ClampOpacity(opacity);
  settings.composite = composite;
  settings.clipped = clipped;
  settings.aligned = ((origin.x | canvasRect.left | canvasRect.right) & 7) == 0 ? 1 : 0;
  if (DrawEffects({layer,
                   mipmap,
                   0,
                   level,
                   target,
                   compositor,
                   levelOffscreen,
                   layerRect,
                   origin,
                   nullptr,
                   layerRect,
                   origin,
                   0,
                   settings.opacity,
                   composite,
                   clipped,
                   settings.aligned,
                   0,
                   {},
                   0,
                   {},
                   0},
                  canvasRect))
    return;
  ResolveColors(layer, level, settings);
  BlendSourceBlocks(target, compositor, levelOffscreen, layerRect, origin, settings);
}

SRect QVLayerRender::EffectReach(QVLayer& layer, QVVOffscreen& levelOffscreen, const SRect& rect,
                                 int32_t level, SPoint origin) const {
  if (layer.TestStatusFlags(kStatusEffectExtent) == 0) return SRect{};
  const EffectExtentHook* extent = layer.FindParameter<EffectExtentHook>(kHookEffectExtent);
  if (extent == nullptr) return SRect{};
  SRect reach = (*extent)(layer, rect, level);
  if (reach.IsEmpty()) return SRect{};
  reach.Offset(-origin.x, -origin.y);
  return levelOffscreen.AlignToBlocks(reach);
}

SRect QVLayerRender::GetEffectExtent(QVLayer& layer, QVVOffscreen& levelOffscreen, int32_t level,
                                     const SRect& canvasRect) const {
  const SRect reach = EffectReach(layer, levelOffscreen, canvasRect, level, SPoint{});
  return reach.IsEmpty() ? canvasRect : reach;
}

bool QVLayerRender::DrawEffects(SEffectDrawing drawing, const SRect& canvasRect) {
  const EffectPrepareHook* prepare = drawing.layer.FindParameter<EffectPrepareHook>(kHookEffectPrepare);
  if (prepare == nullptr) return false;
  (*prepare)(drawing.layer, drawing.mipmap, canvasRect, drawing.level, drawing.referenceFlags);
  const EffectRenderHook* render = drawing.layer.FindParameter<EffectRenderHook>(kHookEffectRender);
  if (render == nullptr) return false;
  GetLayerColors(drawing.layer, drawing.firstColor, drawing.secondColor, drawing.firstColorFlag,
                 drawing.secondColorFlag);
  return (*render)(drawing) != 0;
}

void QVLayerRender::ResolveColors(QVLayer& layer, int32_t level, SLayerBlendSettings& settings) const {
  GetLayerColors(layer, settings.firstColor, settings.secondColor, settings.firstColorFlag,
                 settings.secondColorFlag);
  SColorTypeRecord record;
  int32_t inherit = 1;
  settings.colorTypeOn = ResolveRenderColorType(layer, level, record, settings.opacity, inherit);
  if (inherit != 0)
    record.ApplyToColors(settings.firstColor, settings.secondColor, settings.firstColorFlag,
                         settings.secondColorFlag);
  settings.colorType = record;
}

void QVLayerRender::RenderLayerPixelsWithMask(QVLayer& layer, QVVOffscreen& levelOffscreen,
                                              QVVOffscreenAccessor& target, QVBlockRender& compositor,
                                              const SRect& canvasRect, int32_t level, double scale,
                                              int32_t opacity, int32_t composite, int32_t clipped,
                                              int32_t outsideShown) {
  const QVLayer::MipmapPointer maskMipmap = layer.GetMaskMipmap();
  const int32_t maskLevel = maskMipmap->GetLevelForScale(scale);
  const QVVOffscreen::Pointer maskOffscreen =
      maskLevel >= 0 ? maskMipmap->GetLevelOffscreen(maskLevel) : nullptr;
  if (!maskOffscreen) return;
  const SPoint origin = ScaleOrigin(layer.GetRenderOrigin(), scale);
  // The offset is scaled on its own, so that the mask keeps its place at every level.
  SPoint maskOffset = layer.GetMaskOriginInPixelOffscreen();
  if (scale < 100) {
    const double factor = scale * 0.01;
    maskOffset = SPoint{RoundScaled(maskOffset.x, factor), RoundScaled(maskOffset.y, factor)};
  }
  SRect layerRect = canvasRect;
  layerRect.Offset(-origin.x, -origin.y);
  SRect maskRect = layerRect;
  maskRect.Offset(-maskOffset.x, -maskOffset.y);
  if (layer.IsFolder() == 0)
    if (const QVLayer::MipmapPointer mipmap = layer.GetRenderMipmap())
      UpdatePixelMipmapArea(layer, *mipmap, level, levelOffscreen.AlignToBlocks(layerRect));
  UpdateMaskMipmapArea(layer, *maskMipmap, maskLevel, maskOffscreen->AlignToBlocks(maskRect));
  if (layer.IsFolder() == 0)
    if (const QVLayer::MipmapPointer mipmap = layer.GetRenderMipmap()) {
      const SRect reach = EffectReach(layer, levelOffscreen, canvasRect, level, origin);
      if (!reach.IsEmpty()) UpdatePixelMipmapArea(layer, *mipmap, level, reach);
    }
  // A mask that follows the colour type reaches as far as the effects too.
  if (IntegerParameter(layer, QVLayer::kParamMaskFollowsColorType) == 1) {
    const SRect reach = EffectReach(layer, *maskOffscreen, layerRect, maskLevel, maskOffset);
    if (!reach.IsEmpty()) UpdateMaskMipmapArea(layer, *maskMipmap, maskLevel, reach);
  }
  SLayerBlendSettings settings;
  settings.opacity = ClampOpacity(opacity);
  settings.composite = composite;
  settings.clipped = clipped;
  settings.aligned = ((origin.x | maskOffset.x | canvasRect.left | canvasRect.right) & 7) == 0 ? 1 : 0;
  if (DrawEffects({layer,
                   layer.GetRenderMipmap(),
                   1,
                   level,
                   target,
                   compositor,
                   levelOffscreen,
                   layerRect,
                   origin,
                   maskOffscreen.get(),
                   maskRect,
                   maskOffset,
                   outsideShown,
                   settings.opacity,
                   composite,
                   clipped,
                   settings.aligned,
                   0,
                   {},
                   0,
                   {},
                   0},
                  canvasRect))
    return;
  ResolveColors(layer, level, settings);
  BlendSourceBlocksWithMask(target, compositor, levelOffscreen, layerRect, origin, *maskOffscreen, maskOffset,
                            outsideShown, settings);
}

void QVLayerRender::RenderLayerMaskOverlay(QVLayer& layer, const SRect& canvasRect, int32_t strength,
                                           QVVOffscreenAccessor& target, QVBlockRender& compositor,
                                           double scale) {
  const QVLayer::MipmapPointer maskMipmap = layer.GetMaskMipmap();
  if (!maskMipmap || layer.IsVisibleFlag2() == 0) return;
  const int32_t level = maskMipmap->GetLevelForScale(scale);
  const QVVOffscreen::Pointer maskOffscreen = level >= 0 ? maskMipmap->GetLevelOffscreen(level) : nullptr;
  if (!maskOffscreen) return;
  const SPoint origin = ScaleOrigin(layer.GetMaskOrigin(), scale);
  SRect maskRect = canvasRect;
  maskRect.Offset(-origin.x, -origin.y);
  UpdateMaskMipmapArea(layer, *maskMipmap, level, maskOffscreen->AlignToBlocks(maskRect));
  SLayerBlendSettings settings;
  settings.opacity = strength;
  settings.aligned = ((origin.x | canvasRect.left | canvasRect.right) & 7) == 0 ? 1 : 0;
  settings.firstColorFlag = 1;
  settings.firstColor = QVRGBColor::From8(0, 0, 255);
  SColorTypeRecord record;
  int32_t inherit = 0;
  if (ResolveRenderColorType(layer, level, record, settings.opacity, inherit) != 0 &&
      record.MaskColorType != 0) {
    settings.colorTypeOn = 1;
    settings.colorType = record;
  }
  BlendMaskOverlayBlocks(target, compositor, *maskOffscreen, maskRect, origin, settings);
}

void QVLayerRender::ComposeBufferBlock(QVVOffscreen& buffer, QVVOffscreenAccessor& target,
                                       QVBlockRender& compositor, const SRect& rect, int32_t opacity,
                                       int32_t composite) {
  if (!buffer.HasBlockMemoryAt(rect.left, rect.top)) return;
  QVVOffscreenAccessor reader(&buffer);
  if (reader.BeginRect(0, rect) != 1) return;
  if (reader.MoveTo(rect.left, rect.top) == 0 || target.MoveTo(rect.left, rect.top) == 0) return;
  compositor.SetUp(*target.GetOffscreen(), buffer, opacity, composite, 0);
  compositor.SetDestination(target);
  compositor.SetSource(reader);
  compositor.width = rect.GetWidth();
  compositor.height = rect.GetHeight();
  compositor.aligned = ((rect.left | rect.right) & 7) == 0 ? 1 : 0;
  compositor.Render();
}

bool QVLayerRender::IsPainted(const QVLayer& layer, bool mask) const {
  if (layer.TestLayerType(mask ? 0x2 : 0x1) != 0) return true;
  const std::shared_ptr<QVRenderFloatingLayer> floating = m_floating.lock();
  return floating && floating->IsActive() != 0 &&
         (mask ? floating->CarriesMask(layer) : floating->CarriesPixels(layer));
}

void QVLayerRender::UpdatePixelMipmapArea(QVLayer& layer, QVMipmap& mipmap, int32_t level,
                                          const SRect& levelRect) const {
  if (!IsPainted(layer, false)) {
    RefreshLayerArea(layer, levelRect, level, 0, nullptr);
    return;
  }
  if (level == 0) return;
  // Painted pixels are shown through the preview type whenever it is switched on, whatever
  // its kind.
  if (IntegerParameter(layer, QVLayer::kParamPreviewColorTypeOn) != 0)
    mipmap.UpdateAreaWithColorType(levelRect, level, PreviewRecordOf(layer), layer.GetOpacity());
  else
    mipmap.UpdateLevel(levelRect, level);
}

void QVLayerRender::UpdateMaskMipmapArea(QVLayer& layer, QVMipmap& mipmap, int32_t level,
                                         const SRect& levelRect) const {
  if (!IsPainted(layer, true)) {
    RefreshLayerArea(layer, levelRect, level, 1, nullptr);
    return;
  }
  if (level == 0) return;
  const SLayerMaskColor color = GetLayerMaskColor(layer);
  if (color.on != 0)
    mipmap.UpdateAreaWithMaskColor(levelRect, level, color.channel);
  else
    mipmap.UpdateLevel(levelRect, level);
}

void QVLayerRender::RenderCanvasBlock(QVLayerManager& manager, const SRect& rect, QVBlockRender& compositor,
                                      double scale) {
  RenderDisplayBlock(manager, rect, compositor, scale, nullptr, nullptr);
}

void QVLayerRender::RenderDisplayBlock(QVLayerManager& manager, const SRect& rect, QVBlockRender& compositor,
                                       double scale, QVColorTranslator* translation,
                                       const std::shared_ptr<QVMipmap>& display) {
  const LayerPointer root = manager.GetRootFolder();
  const QVLayer::MipmapPointer rootMipmap = root ? root->GetRenderMipmap() : nullptr;
  if (!rootMipmap) return;
  const int32_t level = rootMipmap->GetLevelForScale(scale);
  if (level < 0) return;
  const QVVOffscreen::Pointer rootLevel = rootMipmap->GetLevelOffscreen(level);
  m_excluded.insert(kRenderClassSelection);
  m_excluded.insert(kRenderClassStory);
  if (!rootLevel->IsUpToDateAt(rect.left, rect.top)) {
    m_currentLayer = manager.GetCurrentLayer();
    ComposeFolderBlock(root, rect, *rootLevel, rootLevel.get(), compositor, scale, 0);
    MarkUpToDate(*rootLevel, rect);
  }
  if (!display || level >= display->GetLevelCount()) return;
  const QVVOffscreen::Pointer displayLevel = display->GetLevelOffscreen(level);
  if (displayLevel->IsUpToDateAt(rect.left, rect.top)) return;
  CopyOffscreenRect(displayLevel.get(), rect.left, rect.top, rect.GetWidth(), rect.GetHeight(),
                    rootLevel.get(), rect.left, rect.top, 0);
  std::vector<LayerPointer> overlays;
  CollectOverlayLayers(root, overlays);
  {
    QVVOffscreenAccessor writer(displayLevel.get());
    if (writer.BeginRect(1, rect) == 1)
      RenderOverlayClass(overlays, kRenderClassStory, rect, writer, compositor, scale);
  }
  // The selection is shown in its own colours, after the translation.
  if (translation != nullptr) {
    const std::shared_ptr<QVColorTranslator> borrowed(std::shared_ptr<void>(), translation);
    TranslateOffscreenColors(displayLevel.get(), borrowed, rect);
  }
  {
    QVVOffscreenAccessor writer(displayLevel.get());
    if (writer.BeginRect(1, rect) == 1) {
      RenderOverlayClass(overlays, kRenderClassSelection, rect, writer, compositor, scale);
      RenderMaskOverlays(manager.GetCurrentLayer(), rect, writer, compositor, scale);
    }
  }
  MarkUpToDate(*displayLevel, rect);
}

void QVLayerRender::RenderOverlayClass(const std::vector<LayerPointer>& overlays, int32_t renderClass,
                                       const SRect& rect, QVVOffscreenAccessor& target,
                                       QVBlockRender& compositor, double scale) {
  for (const LayerPointer& layer : overlays)
    if (RenderClassOf(*layer) == renderClass)
      RenderLayer(layer, rect, layer->GetOpacity(), target, compositor, scale, layer->GetComposite(), 0);
}

void QVLayerRender::RenderMaskOverlays(const LayerPointer& current, const SRect& rect,
                                       QVVOffscreenAccessor& target, QVBlockRender& compositor,
                                       double scale) {
  if (!current || current->IsMaskingFlag2() == 0 || current->IsVisibleInCanvas() == 0) return;
  RenderLayerMaskOverlay(*current, rect, kOverlayStrength, target, compositor, scale);
  int32_t strength = kOverlayStrength;
  for (LayerPointer folder = current->GetParent(); folder && folder->GetParent();
       folder = folder->GetParent()) {
    if (folder->IsMaskingFlag2() == 0) continue;
    strength /= 2;
    RenderLayerMaskOverlay(*folder, rect, strength, target, compositor, scale);
  }
}

void QVLayerRender::RenderFolderBlock(const LayerPointer& folder, const SRect& rect,
                                      QVBlockRender& compositor, double scale) {
  const QVLayer::MipmapPointer mipmap = folder->GetRenderMipmap();
  if (folder->IsFolder() == 0 || !mipmap) return;
  const int32_t level = mipmap->GetLevelForScale(scale);
  if (level < 0) return;
  const QVVOffscreen::Pointer offscreen = mipmap->GetLevelOffscreen(level);
  if (offscreen->IsUpToDateAt(rect.left, rect.top)) return;
  ComposeFolderBlock(folder, rect, *offscreen, offscreen.get(), compositor, scale, 0);
  MarkUpToDate(*offscreen, rect);
}

void QVLayerRender::CollectOverlayLayers(const LayerPointer& start, std::vector<LayerPointer>& list) const {
  QVLayerIterator walk(start);
  LayerPointer layer;
  while (walk.Next(layer))
    if (IsExcludedLayer(*layer) != 0 && layer->IsVisibleInCanvas() != 0) list.push_back(layer);
}

void RenderLayerToOffscreen(QVLayer& layer, QVVOffscreen& target) {
  const QVLayer::MipmapPointer mipmap = layer.GetRenderMipmap();
  if (!mipmap || mipmap->GetLevelCount() == 0) return;
  const QVVOffscreen::Pointer base = mipmap->GetBaseOffscreen();
  QVLayerRender renderer;
  for (int32_t index = 0; index < target.GetBlockCount(); ++index) {
    const SRect block = target.GetBlockRect(index);
    QVBlockRender compositor;
    QVVOffscreenAccessor writer(&target);
    if (writer.BeginRect(1, block) != 1) continue;
    renderer.RenderLayerPixels(layer, *base, writer, compositor, block, 0, 100, 256, 0, 0);
  }
}

}  // namespace Quivane
