#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {

// The one layer a fill may read directly instead of a composite of the referenced layers.
struct SFillReferenceLayer {
  QVVOffscreen::Pointer pixels;  // null for a layer without a pixel image
  SPoint pixelOrigin;
  QVVOffscreen::Pointer mask;  // null for a layer without a layer mask
  SPoint maskOrigin;
  bool isCurrent = false;
  bool maskSelected = false;  // its mask, not its pixels, is the part being edited
};

// What the flood fill needs of the canvas and of the renderer that composes the layers it
// refers to: the canvas size, which layers take part, and those layers drawn on demand.
class QVFillReference {
 public:
  virtual ~QVFillReference() = default;

  virtual int32_t GetCanvasWidth() const = 0;
  virtual int32_t GetCanvasHeight() const = 0;
  virtual int32_t GetChannelBytes() const = 0;
  // Chooses the layers that take part for the render flags and purpose; 0 when it refuses.
  virtual int32_t CollectLayers(int32_t renderFlags, int32_t purpose) = 0;
  virtual bool HasExclusions() = 0;
  // 1 and the layer when exactly one layer takes part, else 0.
  virtual int32_t GetSingleLayer(SFillReferenceLayer& out) = 0;
  // Makes the pixels of the rectangle (coordinates of the single layer's image read) current.
  virtual void UpdateLayerRect(const SRect& rect, bool mask) = 0;
  // Composes the referenced layers into the canvas-sized target over the rectangle.
  virtual void RenderBlock(QVVOffscreen& target, const SRect& rect) = 0;
  // Draws the exclusion lines (non-zero where filling stops) into the one-channel target.
  virtual void RenderExclusions(QVVOffscreen& target, const SRect& rect) = 0;
};

}  // namespace Quivane
