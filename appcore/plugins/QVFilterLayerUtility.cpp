#include "appcore/plugins/QVFilterLayerUtility.h"

#include <cstring>
#include <type_traits>
#include <vector>

#include "appcore/plugins/AdjustmentLayerServices.h"
#include "appcore/plugins/QVCanvasInterface.h"
#include "appcore/plugins/QVLayerInterface.h"

namespace Quivane {
namespace {

// Stores the values' bytes as the layer's adjustment record when the layer takes them.
template <class Values>
void StoreParameters(const std::shared_ptr<QVLayerInterface>& layer, const Values& values) {
  static_assert(std::is_trivially_copyable_v<Values>);
  if (layer == nullptr) return;
  if (layer->GetParameterBlockValue(QVFilterLayerUtility::kFilterParameterBlock) != 1) return;
  std::vector<uint8_t> record(sizeof(Values));
  std::memcpy(record.data(), &values, sizeof(Values));
  layer->SetParameterBlockRecord(QVFilterLayerUtility::kFilterParameterBlock,
                                 QVFilterLayerUtility::kAdjustmentParameterKey, std::move(record));
}

}  // namespace

void QVFilterLayerUtility::SetBrightnessContrast(const std::shared_ptr<QVLayerInterface>& layer,
                                                 int32_t brightness, int32_t contrast) {
  StoreParameters(layer, std::array<int32_t, 2>{brightness, contrast});
}

void QVFilterLayerUtility::SetHSV(const std::shared_ptr<QVLayerInterface>& layer, int32_t hue,
                                  int32_t saturation, int32_t value) {
  StoreParameters(layer, std::array<int32_t, 3>{hue, saturation, value});
}

void QVFilterLayerUtility::SetPosterize(const std::shared_ptr<QVLayerInterface>& layer, int32_t levelCount) {
  StoreParameters(layer, levelCount);
}

void QVFilterLayerUtility::SetThreshold(const std::shared_ptr<QVLayerInterface>& layer, int32_t threshold) {
  StoreParameters(layer, threshold);
}

void QVFilterLayerUtility::SetLevels(const std::shared_ptr<QVLayerInterface>& layer,
                                     const SAdjustmentLevels& levels) {
  static_assert(sizeof(levels.records) == 32 * 5 * 2);
  StoreParameters(layer, levels.records);
}

void QVFilterLayerUtility::SetCurves(const std::shared_ptr<QVLayerInterface>& layer,
                                     const SAdjustmentCurves& curves) {
  static_assert(sizeof(curves.curves) == 32 * 130);
  StoreParameters(layer, curves.curves);
}

void QVFilterLayerUtility::SetColorBalance(const std::shared_ptr<QVLayerInterface>& layer,
                                           const std::array<int32_t, 9>& values) {
  StoreParameters(layer, values);
}

std::shared_ptr<QVLayerInterface> QVFilterLayerUtility::CreateAdjustmentLayer(QVCanvasInterface& canvas,
                                                                              int32_t kind) {
  if (kind < 1 || kind > kMaxAdjustmentKind) kind = 0;
  return canvas.CreateLayer(kAdjustmentLayerType, kind);
}

void QVFilterLayerUtility::FillLayerServices(SLayerServiceTable& table) {
  table.SetAtOffset(kAdjustmentSuiteOffset, GetAdjustmentLayerSuite());
}

}  // namespace Quivane
