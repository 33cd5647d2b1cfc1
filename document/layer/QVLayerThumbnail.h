#pragma once

#include <cstdint>
#include <memory>

#include "document/layer/SLayerColorType.h"

namespace Quivane {

class QVDB;
class QVLayer;
class QVMipmap;
class QVRGBColor;

// What a layer asks of the small picture of one of its rasters in the layer list. The
// thumbnail kind installs its makers; until it does, layers have no thumbnails (and store
// none).
class QVLayerThumbnail {
 public:
  using Pointer = std::shared_ptr<QVLayerThumbnail>;

  struct SMakers {
    // A new thumbnail owned by the layer; empty when it cannot be made.
    Pointer (*create)(QVLayer& layer) = nullptr;
    // The thumbnail stored in the row of the element index; empty when there is none.
    Pointer (*read)(QVDB& database, QVLayer& layer, int32_t index) = nullptr;
  };
  static void InstallMakers(const SMakers& makers);
  static const SMakers& GetMakers();

  virtual ~QVLayerThumbnail() = default;

  // The mip-map it is drawn from and the layer it pictures.
  virtual void Bind(const std::shared_ptr<QVMipmap>& mipmap, const std::shared_ptr<QVLayer>& layer) = 0;
  // Kind -1: everything changed.
  virtual void Invalidate(int32_t kind) = 0;
  // The size of the canvas the picture stands for.
  virtual void SetCanvasSize(int32_t width, int32_t height) = 0;
  virtual int32_t GetCanvasWidth() const = 0;
  virtual int32_t GetCanvasHeight() const = 0;
  virtual void SetColorType(const SLayerColorType& type) = 0;
  virtual void SetColorSwitch(int32_t on) = 0;
  virtual void SetFirstColor(const QVRGBColor& color) = 0;
  virtual void SetSecondColor(const QVRGBColor& color) = 0;
  // The element index the layer's row links to; 0 when it is not stored.
  virtual int32_t GetElementIndex() const = 0;
  virtual void Write(QVDB& database, bool keep) = 0;
};

}  // namespace Quivane
