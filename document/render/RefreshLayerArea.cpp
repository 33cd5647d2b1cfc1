#include "document/render/RefreshLayerArea.h"

#include "document/layer/QVLayer.h"
#include "document/render/QVLayerRender.h"
#include "document/render/RenderColorType.h"
#include "document/render/SColorTypeRecord.h"
#include "raster/QVVOffscreen.h"
#include "raster/mipmap/QVMipmap.h"

namespace Quivane {

namespace {

SRect ToLevelZero(const SRect& rect, int32_t level) {
  const int32_t factor = 1 << level;
  return SRect{rect.left * factor, rect.top * factor, rect.right * factor, rect.bottom * factor};
}

void RefreshAllBlocks(QVLayer& layer, const QVLayer::OffscreenPointer& offscreen, int32_t plane,
                      const std::shared_ptr<QVProgress>& progress) {
  if (!offscreen) return;
  for (int32_t index = 0; index < offscreen->GetBlockCount(); ++index)
    RefreshLayerArea(layer, offscreen->GetBlockRect(index), 0, plane, progress);
}

}  // namespace

void RefreshLayerArea(QVLayer& layer, const SRect& levelRect, int32_t level, int32_t plane,
                      const std::shared_ptr<QVProgress>& progress) {
  if (level != 0) {
    const auto* direct =
        layer.FindParameter<DrawLayerLevelHook>(plane == 0 ? kHookDrawPixelLevel : kHookDrawMaskLevel);
    if (direct != nullptr) {
      (*direct)(layer, levelRect, level);
      return;
    }
  }
  const QVLayer::OffscreenPointer offscreen =
      plane == 0 ? layer.GetRenderOffscreen() : layer.GetMaskOffscreen();
  const SRect base = ToLevelZero(levelRect, level);
  if (offscreen && offscreen->IsRectUpToDate(base) == 0) {
    const auto* draw = layer.FindParameter<DrawLayerAreaHook>(plane == 0 ? kHookDrawPixels : kHookDrawMask);
    if (draw != nullptr) (*draw)(layer, offscreen->AlignToBlocks(base), progress);
  }
  if (level == 0) return;
  if (plane == 0) {
    if (const QVLayer::MipmapPointer mipmap = layer.GetRenderMipmap()) {
      if (layer.HasLinkedColorType() != 0)
        mipmap->UpdateAreaWithColorType(levelRect, level, PreviewRecordOf(layer), layer.GetOpacity());
      else
        mipmap->UpdateLevel(levelRect, level);
    }
  } else if (const QVLayer::MipmapPointer mipmap = layer.GetMaskMipmap()) {
    const SLayerMaskColor color = GetLayerMaskColor(layer);
    if (color.on != 0)
      mipmap->UpdateAreaWithMaskColor(levelRect, level, color.channel);
    else
      mipmap->UpdateLevel(levelRect, level);
  }
}

void RefreshLayerAreaAt(QVLayer& layer, const SRect& levelRect, int32_t level, int32_t plane) {
  RefreshLayerArea(layer, levelRect, level, plane, nullptr);
}

void RefreshAllPixelBlocks(QVLayer& layer, const std::shared_ptr<QVProgress>& progress) {
  RefreshAllBlocks(layer, layer.GetRenderOffscreen(), 0, progress);
}

void RefreshAllMaskBlocks(QVLayer& layer, const std::shared_ptr<QVProgress>& progress) {
  RefreshAllBlocks(layer, layer.GetMaskOffscreen(), 1, progress);
}

void RefreshRenderArea(QVLayer& layer, const SRect& canvasRect, double scale) {
  const QVLayer::MipmapPointer mipmap = layer.GetRenderMipmap();
  if (!mipmap) return;
  const SPoint origin = QVLayerRender::ScaleOrigin(layer.GetRenderOrigin(), scale);
  SRect rect = canvasRect;
  rect.Offset(-origin.x, -origin.y);
  RefreshLayerArea(layer, rect, mipmap->GetLevelForScale(scale), 0, nullptr);
}

}  // namespace Quivane
