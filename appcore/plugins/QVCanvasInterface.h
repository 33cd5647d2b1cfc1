#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVLayerInterface;
class QVLayerModelInterface;
class QVColorSettings;

// What the plug-in host asks of a document's canvas. The document model implements it.
class QVCanvasInterface {
 public:
  virtual ~QVCanvasInterface() = default;

  virtual int32_t GetWidthPixels() const = 0;
  virtual int32_t GetHeightPixels() const = 0;
  virtual double GetResolution() const = 0;
  // Brings the composite image up to date for the layer model; at full detail for 1.
  virtual void UpdateComposite(int32_t fullDetail) = 0;
  virtual std::shared_ptr<QVLayerModelInterface> GetLayerModel() const = 0;
  // May be empty.
  virtual std::shared_ptr<QVLayerInterface> GetCurrentLayer() const = 0;
  // May be empty.
  virtual std::shared_ptr<QVColorSettings> GetColorSettings() const = 0;
  // A new layer of a layer type for this canvas, not yet in any folder; `kind` selects the
  // variant of types that have them. Empty when the layer cannot be made.
  virtual std::shared_ptr<QVLayerInterface> CreateLayer(int32_t layerType, int32_t kind) = 0;
};

}  // namespace Quivane
