#pragma once

#include <memory>

#include "raster/QVVOffscreen.h"
#include "raster/selection/QVSelectArea.h"
#include "raster/selection/QVSelectionCanvas.h"
#include "raster/selection/QVSelectionMaskLayer.h"
#include "raster/tests/PixelPoke.h"
#include "raster/tests/PixelProbe.h"

namespace Quivane {

class FakeMaskLayer : public QVSelectionMaskLayer {
 public:
  std::shared_ptr<QVVOffscreen> GetRenderOffscreen() const override { return image; }
  SPoint GetRenderOrigin() const override {
    return SPoint{offset.x + renderOffset.x, offset.y + renderOffset.y};
  }
  SPoint GetRenderOffscreenOffset() const override { return renderOffset; }
  void SetOffset(const SPoint& p) override { offset = p; }
  void SetRenderOffscreenOffset(const SPoint& p) override { renderOffset = p; }
  void SetLayerTypeFlags(uint32_t bits, int32_t on) override { flags = on ? flags | bits : flags & ~bits; }
  void CropToCanvas(int32_t, int32_t, bool& changed) override { changed = false; }
  void MoveBy(const SPoint& p) override { offset = SPoint{offset.x + p.x, offset.y + p.y}; }

  QVVOffscreen::Pointer image;
  SPoint offset;
  SPoint renderOffset;
  uint32_t flags = 0;
};

class FakeCanvas : public QVSelectionCanvas {
 public:
  FakeCanvas(int32_t w, int32_t h, int32_t b) : width(w), height(h), bytes(b) {}
  int32_t GetWidthPixels() const override { return width; }
  int32_t GetHeightPixels() const override { return height; }
  int32_t GetChannelBytes() const override { return bytes; }
  std::shared_ptr<QVSelectionMaskLayer> CreateLayer(int32_t w, int32_t h, int32_t format,
                                                    int32_t b) override {
    auto made = std::make_shared<FakeMaskLayer>();
    made->image = QVVOffscreen::CreateShared();
    made->image->Create(w, h, b, format);
    layer = made;
    return made;
  }
  std::shared_ptr<QVSelectArea> GetSelectArea() const override { return nullptr; }
  std::shared_ptr<QVResizableFloatingLayer> GetFloatingLayer() const override { return nullptr; }

  int32_t width;
  int32_t height;
  int32_t bytes;
  std::shared_ptr<FakeMaskLayer> layer;
};

inline QVVOffscreen::Pointer MakeMask(int32_t w, int32_t h, int32_t bytes) {
  auto image = QVVOffscreen::CreateShared();
  image->SetupSingleChannel(w, h, bytes);
  return image;
}

inline void PutValue(QVVOffscreen& image, int32_t x, int32_t y, uint32_t value) {
  PokePixel(image, x, y, value, {});
}

inline uint32_t GetValue(QVVOffscreen& image, int32_t x, int32_t y) { return PixelProbe(image).Alpha(x, y); }

}  // namespace Quivane
