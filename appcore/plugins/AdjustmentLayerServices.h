#pragma once

#include <cstdint>
#include <memory>

#include "appcore/plugins/SPlugInServiceTable.h"

namespace Quivane {

class QVCanvasInterface;
class QVLayerInterface;

// The adjustment-layer service table file plug-ins use to add adjustment layers to the
// document they build and to set their parameters: its size, then create-layer and the
// seven parameter setters. Filled on the first call and never changed.
extern "C" SAdjustmentLayerServiceTable* GetAdjustmentLayerSuite() noexcept;

// Layer handles the services accept: made for a plug-in, valid until released.
void* MakePlugInLayerHandle(std::shared_ptr<QVLayerInterface> layer, std::weak_ptr<QVCanvasInterface> canvas);
// Deletes a handle made above; anything else is ignored.
void ReleasePlugInLayerHandle(void* handle) noexcept;

}  // namespace Quivane
