#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "appcore/plugins/AdjustmentRecords.h"
#include "appcore/plugins/SPlugInServiceTable.h"

namespace Quivane {

class QVCanvasInterface;
class QVLayerInterface;

// Parameters of adjustment layers. A setter changes only a layer that carries the
// filter-layer parameter block switched on (first value 1); any other layer is left alone.
class QVFilterLayerUtility {
 public:
  static constexpr int32_t kAdjustmentLayerType = 33;
  static constexpr int32_t kFilterParameterBlock = 700;
  static constexpr int32_t kAdjustmentParameterKey = 1;
  static constexpr int32_t kMaxAdjustmentKind = 10;
  // Where the layer service table for file plug-ins points at the adjustment-layer table.
  static constexpr size_t kAdjustmentSuiteOffset = 324;

  static void SetBrightnessContrast(const std::shared_ptr<QVLayerInterface>& layer, int32_t brightness,
                                    int32_t contrast);
  static void SetHSV(const std::shared_ptr<QVLayerInterface>& layer, int32_t hue, int32_t saturation,
                     int32_t value);
  static void SetPosterize(const std::shared_ptr<QVLayerInterface>& layer, int32_t levelCount);
  static void SetThreshold(const std::shared_ptr<QVLayerInterface>& layer, int32_t threshold);
  static void SetLevels(const std::shared_ptr<QVLayerInterface>& layer, const SAdjustmentLevels& levels);
  static void SetCurves(const std::shared_ptr<QVLayerInterface>& layer, const SAdjustmentCurves& curves);
  static void SetColorBalance(const std::shared_ptr<QVLayerInterface>& layer,
                              const std::array<int32_t, 9>& values);

  // A new adjustment layer of the canvas, not yet in a folder; an unknown kind becomes
  // kind 0. Empty when the canvas cannot make it.
  static std::shared_ptr<QVLayerInterface> CreateAdjustmentLayer(QVCanvasInterface& canvas, int32_t kind);

  // Points the layer service table at the adjustment-layer table.
  static void FillLayerServices(SLayerServiceTable& table);
};

}  // namespace Quivane
