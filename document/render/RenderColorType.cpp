#include "document/render/RenderColorType.h"

#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewRenderColorType.h"
#include "document/render/QVLayerRender.h"
#include "document/render/SColorTypeRecord.h"

namespace Quivane {

namespace {

int32_t IntegerOf(const QVLayer& layer, int32_t id) {
  const int32_t* value = layer.FindParameter<int32_t>(id);
  return value != nullptr ? *value : 0;
}

SPreviewRenderColorType PreviewTypeOf(const QVLayer& layer) {
  const auto* stored = layer.FindParameter<SPreviewRenderColorType>(QVLayer::kBlockPreviewColorType);
  return stored != nullptr ? *stored : SPreviewRenderColorType{};
}

void CopyType(const SPreviewRenderColorType& type, SColorTypeRecord& record) {
  record.Index = type.kind;
  record.BlackChecked = type.firstFlag;
  record.WhiteChecked = type.secondFlag;
  record.ColorToAlpha = type.thirdFlag;
  record.ThresholdImage = type.firstChannel;
  record.ThresholdAlpha = type.secondChannel;
  record.ApplyOpacity = type.opacityFlag;
}

// Whether the folders above are asked for a colour type to hand down.
bool LooksUp(const QVLayer& layer, const SPreviewRenderColorType& own, int32_t ownSwitch, int32_t opacity) {
  if (IntegerOf(layer, QVLayer::kParamThumbnailColorSwitch) != 0) return true;
  if (layer.GetColorType().kind == 2) return opacity < 256;
  if (ownSwitch == 0 || own.kind != 2) return true;
  return own.opacityFlag == 0 && opacity < 256;
}

// The first monochrome folder above hands its type down; 1 when one did.
int32_t InheritFromFolders(const QVLayer& layer, SColorTypeRecord& record, int32_t& opacity,
                           int32_t& inherit) {
  int32_t factor = 256;
  for (QVLayer::Pointer folder = layer.GetParent(); folder; folder = folder->GetParent()) {
    if (folder->HasLinkedColorType() != 0) {
      const SPreviewRenderColorType type = PreviewTypeOf(*folder);
      if (type.kind == 2) {
        if (type.opacityFlag != 0) factor = folder->GetOpacity() * factor / 256;
        if (layer.IsFolder() == 0) {
          const SPreviewRenderColorType handed{2,
                                               type.firstFlag & 1,
                                               type.secondFlag & 1,
                                               1,
                                               type.firstChannel,
                                               type.secondChannel,
                                               type.opacityFlag};
          CopyType(handed, record);
        }
        // A folder inside is drawn whole or not at all, by its opacity against the cut.
        if (layer.IsFolder() != 0)
          opacity = static_cast<uint32_t>(opacity) <= (record.ThresholdAlpha >> 24) ? 0 : 256;
        else
          opacity = opacity * factor / 256;
        if (type.opacityFlag == 0) record.ApplyOpacity = 1;
        if (record.MaskColorType == 0) {
          record.MaskColorType = 1;
          record.ThresholdMask = type.secondChannel;
        }
        inherit = 1;
        return 1;
      }
    }
    factor = factor * folder->GetOpacity() / 256;
  }
  return 0;
}

}  // namespace

SColorTypeRecord PreviewRecordOf(const QVLayer& layer) {
  SColorTypeRecord record;
  CopyType(PreviewTypeOf(layer), record);
  return record;
}

SLayerMaskColor GetLayerMaskColor(const QVLayer& layer) {
  const auto* mask = layer.FindParameter<SPreviewMaskColorType>(QVLayer::kBlockMaskColorType);
  if (mask != nullptr && mask->on != 0 && IntegerOf(layer, QVLayer::kParamMaskColorAllowed) != 0)
    return {1, mask->channel};
  if (IntegerOf(layer, QVLayer::kParamMaskFollowsColorType) == 1 &&
      IntegerOf(layer, QVLayer::kParamPreviewColorTypeOn) != 0 && PreviewTypeOf(layer).kind == 2)
    return {1, PreviewTypeOf(layer).secondChannel};
  return {};
}

int32_t ResolveRenderColorType(const QVLayer& layer, int32_t level, SColorTypeRecord& record,
                               int32_t& opacity, int32_t& inherit) {
  const SLayerMaskColor maskColor = GetLayerMaskColor(layer);
  record.MaskColorType = maskColor.on;
  if (maskColor.on != 0) record.ThresholdMask = maskColor.channel;
  const SPreviewRenderColorType own = PreviewTypeOf(layer);
  const int32_t ownSwitch = IntegerOf(layer, QVLayer::kParamPreviewColorTypeOn);
  const int32_t inheriting = inherit;
  inherit = 0;
  if (IntegerOf(layer, QVLayerRender::kParamRenderClass) != 2 && inheriting != 0 &&
      LooksUp(layer, own, ownSwitch, opacity) && InheritFromFolders(layer, record, opacity, inherit) != 0)
    return 1;
  const bool anyLevel = level == 0 || layer.TestStatusFlags(kStatusColorTypeAtEveryLevel) != 0;
  if (layer.TestLayerType(0x1) == 0 && !layer.HasParameter(kBlockVector)) {
    // Folders and generated layers are converted where their pixels are made.
    if (ownSwitch != 0 && own.kind == 2 && own.opacityFlag != 0) opacity = 256;
  } else if (ownSwitch != 0 && (own.kind == 1 || own.kind == 2)) {
    if (anyLevel) {
      CopyType(own, record);
      return 1;
    }
    if (own.kind == 2 && own.opacityFlag != 0) opacity = 256;
  }
  return record.MaskColorType != 0 && anyLevel ? 1 : 0;
}

}  // namespace Quivane
