#include "appcore/plugins/AdjustmentLayerServices.h"

#include <array>
#include <mutex>

#include "appcore/plugins/AdjustmentRecords.h"
#include "appcore/plugins/PlugInHandleSet.h"
#include "appcore/plugins/QVCanvasInterface.h"
#include "appcore/plugins/QVFilterLayerUtility.h"
#include "appcore/plugins/QVLayerInterface.h"
#include "appcore/plugins/QVWrapLayer.h"

namespace Quivane {
namespace {

PlugInHandleSet& Layers() {
  static PlugInHandleSet set;
  return set;
}

// A copy of the handle's layer, so that it stays alive through the call; empty for a
// handle the host did not make.
std::shared_ptr<QVLayerInterface> LayerOf(void* handle) {
  return Layers().Contains(handle) ? static_cast<QVWrapLayer*>(handle)->GetLayer() : nullptr;
}

// Runs a setter, keeping any exception out of plug-in code: a failed setter changes nothing.
template <class Setter>
void SetOnLayer(void* handle, Setter setter) noexcept {
  try {
    std::shared_ptr<QVLayerInterface> layer = LayerOf(handle);
    if (layer != nullptr) setter(layer);
  } catch (...) {
  }
}

std::shared_ptr<QVLayerInterface> AddAdjustmentLayer(QVWrapLayer& folderHandle, int32_t index, int32_t kind,
                                                     const char16_t* name, int32_t nameLength) {
  const std::shared_ptr<QVLayerInterface>& folder = folderHandle.GetLayer();
  if (folder == nullptr || !folder->IsFolder()) return nullptr;
  std::shared_ptr<QVCanvasInterface> canvas = folderHandle.GetCanvas();
  if (canvas == nullptr) return nullptr;
  std::shared_ptr<QVLayerInterface> layer = QVFilterLayerUtility::CreateAdjustmentLayer(*canvas, kind);
  if (layer == nullptr) return nullptr;
  // A negative length from a plug-in cannot describe a name, so none is set.
  if (name != nullptr && nameLength >= 0) layer->SetName(QVString(name, nameLength));
  bool added = index < 0 ? folder->AddChild(layer) : folder->InsertChild(layer, index);
  return added ? layer : nullptr;
}

extern "C" {

void* AdjustmentSuiteCreateLayer(void* folder, int32_t index, int32_t kind, const char16_t* name,
                                 int32_t nameLength) noexcept {
  try {
    if (!Layers().Contains(folder)) return nullptr;
    auto* folderHandle = static_cast<QVWrapLayer*>(folder);
    std::shared_ptr<QVLayerInterface> layer =
        AddAdjustmentLayer(*folderHandle, index, kind, name, nameLength);
    return layer != nullptr ? MakePlugInLayerHandle(std::move(layer), folderHandle->GetCanvas()) : nullptr;
  } catch (...) {
    return nullptr;
  }
}

void AdjustmentSuiteSetBrightnessContrast(void* handle, double brightness, double contrast) noexcept {
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetBrightnessContrast(layer, RoundPlugInValue(brightness * 100),
                                                RoundPlugInValue(contrast * 100));
  });
}

void AdjustmentSuiteSetHSV(void* handle, double hue, double saturation, double value) noexcept {
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetHSV(layer, RoundPlugInValue(hue * 180), RoundPlugInValue(saturation * 100),
                                 RoundPlugInValue(value * 100));
  });
}

void AdjustmentSuiteSetPosterize(void* handle, int32_t levelCount) noexcept {
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetPosterize(layer, levelCount);
  });
}

void AdjustmentSuiteSetThreshold(void* handle, int32_t threshold) noexcept {
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetThreshold(layer, threshold);
  });
}

void AdjustmentSuiteSetLevels(void* handle, const uint8_t* record) noexcept {
  if (record == nullptr) return;
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetLevels(layer, ConvertPlugInLevels(record));
  });
}

void AdjustmentSuiteSetCurves(void* handle, const uint8_t* record) noexcept {
  if (record == nullptr) return;
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetCurves(layer, ConvertPlugInCurves(record));
  });
}

void AdjustmentSuiteSetColorBalance(void* handle, int32_t v0, int32_t v1, int32_t v2, int32_t v3, int32_t v4,
                                    int32_t v5, int32_t v6, int32_t v7, int32_t v8) noexcept {
  SetOnLayer(handle, [&](const std::shared_ptr<QVLayerInterface>& layer) {
    QVFilterLayerUtility::SetColorBalance(layer, {v0, v1, v2, v3, v4, v5, v6, v7, v8});
  });
}

}  // extern "C"

SAdjustmentLayerServiceTable MakeTable() {
  SAdjustmentLayerServiceTable table;
  table.SetAtOffset(4, PlugInEntry(&AdjustmentSuiteCreateLayer));
  table.SetAtOffset(12, PlugInEntry(&AdjustmentSuiteSetBrightnessContrast));
  table.SetAtOffset(20, PlugInEntry(&AdjustmentSuiteSetHSV));
  table.SetAtOffset(28, PlugInEntry(&AdjustmentSuiteSetPosterize));
  table.SetAtOffset(36, PlugInEntry(&AdjustmentSuiteSetThreshold));
  table.SetAtOffset(44, PlugInEntry(&AdjustmentSuiteSetLevels));
  table.SetAtOffset(52, PlugInEntry(&AdjustmentSuiteSetCurves));
  table.SetAtOffset(60, PlugInEntry(&AdjustmentSuiteSetColorBalance));
  return table;
}

}  // namespace

extern "C" SAdjustmentLayerServiceTable* GetAdjustmentLayerSuite() noexcept {
  static SAdjustmentLayerServiceTable table = MakeTable();
  return &table;
}

void* MakePlugInLayerHandle(std::shared_ptr<QVLayerInterface> layer,
                            std::weak_ptr<QVCanvasInterface> canvas) {
  auto* handle = new QVWrapLayer(std::move(layer), std::move(canvas));
  Layers().Add(handle);
  return handle;
}

void ReleasePlugInLayerHandle(void* handle) noexcept {
  if (Layers().Remove(handle)) delete static_cast<QVWrapLayer*>(handle);
}

}  // namespace Quivane
