#include "appcore/plugins/ImportModuleServices.h"

#include <array>

#include "appcore/plugins/QVPlugInString.h"
#include "appcore/plugins/SExtensionImportModuleImportInitializeHost.h"
#include "appcore/plugins/SExtensionImportModuleImportRunHost.h"
#include "appcore/plugins/SPlugInServiceTable.h"

namespace Quivane {
namespace {

using InitHost = SExtensionImportModuleImportInitializeHost;
using RunHost = SExtensionImportModuleImportRunHost;

// Writes what `get` gives for a run record into `out`; null there on any failure.
template <class Get>
int32_t GetFromRun(void** out, void* host, Get get) noexcept {
  int32_t result = WithPlugInHost<RunHost>(host, [&](RunHost& run) {
    if (out == nullptr) return -1;
    void* object = get(run);
    if (object == nullptr) return -1;
    *out = object;
    return 0;
  });
  return result == 0 ? 0 : FailPlugInCall<void*>(out, nullptr);
}

}  // namespace

extern "C" {

int32_t ImportInitHostSetModuleName(void* host, QVPlugInString* name, uint8_t flag) noexcept {
  return WithPlugInHost<InitHost>(host, [&](InitHost& init) {
    if (name == nullptr) return -1;
    name->GetText(init.name);
    init.nameFlag = flag;
    return 0;
  });
}

int32_t ImportInitHostSetFileExtensions(void* host, QVPlugInString* extensions) noexcept {
  return WithPlugInHost<InitHost>(host, [&](InitHost& init) {
    if (extensions == nullptr) return -1;
    extensions->GetText(init.extensions);
    return 0;
  });
}

int32_t ImportInitHostSetModuleValues(void* host, uint64_t first, uint64_t second) noexcept {
  return WithPlugInHost<InitHost>(host, [&](InitHost& init) {
    init.values[0] = first;
    init.values[1] = second;
    return 0;
  });
}

int32_t ImportInitHostSetProperty(void* host, QVPlugInProperty* property) noexcept {
  return WithPlugInHost<InitHost>(host, [&](InitHost& init) {
    init.SetProperty(property);
    return 0;
  });
}

int32_t ImportRunHostGetImportStream(void** out, void* host) noexcept {
  return GetFromRun(out, host, [](RunHost& run) -> void* { return run.importStream; });
}

int32_t ImportRunHostGetProperty(void** out, void* host) noexcept {
  return GetFromRun(out, host, [](RunHost& run) -> void* { return run.property; });
}

int32_t ImportRunHostGetRunMode(int32_t* out, void* host) noexcept {
  int32_t result = WithPlugInHost<RunHost>(host, [&](RunHost& run) {
    if (out == nullptr) return -1;
    *out = run.runMode;
    return 0;
  });
  return result == 0 ? 0 : FailPlugInCall<int32_t>(out, RunHost::kRunMode);
}

// The layer factory may throw; that fails the call like any other refusal.
int32_t ImportRunHostCreateLayer(void** out, void* host, int32_t kind) noexcept {
  return GetFromRun(out, host, [&](RunHost& run) -> void* {
    if (!run.layerFactory) return nullptr;
    std::shared_ptr<QVLayerInterface> layer = run.layerFactory(kind);
    if (layer == nullptr) return nullptr;
    run.createdLayers.push_back(std::make_unique<QVPlugInLayer>(std::move(layer), run.colors));
    return run.createdLayers.back().get();
  });
}

int32_t ImportRunHostSetProgressTotal(void* host, int32_t total) noexcept {
  return WithPlugInHost<RunHost>(host, [&](RunHost& run) {
    run.progressTotal = total;
    return 0;
  });
}

int32_t ImportRunHostSetProgressDone(void* host, int32_t done) noexcept {
  return WithPlugInHost<RunHost>(host, [&](RunHost& run) {
    run.progressDone = done;
    return 0;
  });
}

}  // extern "C"

void* const* GetImportInitializeServices() {
  static const std::array<void*, 4> table{
      PlugInEntry(&ImportInitHostSetModuleName), PlugInEntry(&ImportInitHostSetFileExtensions),
      PlugInEntry(&ImportInitHostSetModuleValues), PlugInEntry(&ImportInitHostSetProperty)};
  return table.data();
}

void* const* GetImportRunServices() {
  static const std::array<void*, 6> table{
      PlugInEntry(&ImportRunHostGetImportStream),  PlugInEntry(&ImportRunHostGetProperty),
      PlugInEntry(&ImportRunHostGetRunMode),       PlugInEntry(&ImportRunHostCreateLayer),
      PlugInEntry(&ImportRunHostSetProgressTotal), PlugInEntry(&ImportRunHostSetProgressDone)};
  return table.data();
}

}  // namespace Quivane
