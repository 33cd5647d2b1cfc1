#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVResizableFloatingLayer;
class QVSelectArea;
class QVSelectionMaskLayer;

// What the selection area and the tool nudges need of a canvas. The document model
// implements it.
class QVSelectionCanvas {
 public:
  virtual ~QVSelectionCanvas() = default;

  virtual int32_t GetWidthPixels() const = 0;
  virtual int32_t GetHeightPixels() const = 0;
  // Bytes per channel value: 1, 2 or 4.
  virtual int32_t GetChannelBytes() const = 0;
  // A new layer of the canvas with a pixel offscreen of the size, pixel format and channel
  // width.
  virtual std::shared_ptr<QVSelectionMaskLayer> CreateLayer(int32_t width, int32_t height,
                                                            int32_t pixelFormat, int32_t channelBytes) = 0;
  virtual std::shared_ptr<QVSelectArea> GetSelectArea() const = 0;
  // Empty when the canvas has no floating layer.
  virtual std::shared_ptr<QVResizableFloatingLayer> GetFloatingLayer() const = 0;
};

}  // namespace Quivane
