#pragma once

#include <cstdint>

#include "document/layer/QVLayer.h"
#include "document/layer/SPreviewMaskColorType.h"

namespace Quivane {

struct SColorTypeRecord;

// Layer parameters of the preview colour types.
constexpr int32_t kBlockVector = 20;
constexpr uint32_t kStatusColorTypeAtEveryLevel = 0x400;

// The preview colour type of a layer (block 1500, defaults when absent) as a record.
SColorTypeRecord PreviewRecordOf(const QVLayer& layer);

// Whether the layer's mask is drawn in a colour, and the channel cutting it.
struct SLayerMaskColor {
  int32_t on = 0;
  uint32_t channel = 0x80000000u;
};
SLayerMaskColor GetLayerMaskColor(const QVLayer& layer);

// Fills the record for a layer drawn at a level: a monochrome folder above hands its type
// down (and scales the opacity by the folders' opacities), else the layer's own gray or
// monochrome type applies. Returns 1 when the record goes to the compositor; `inherit` comes
// back 1 when a folder's type was taken (the layer colours are converted then).
int32_t ResolveRenderColorType(const QVLayer& layer, int32_t level, SColorTypeRecord& record,
                               int32_t& opacity, int32_t& inherit);

}  // namespace Quivane
