#include "appcore/plugins/ExportModuleServices.h"

#include <array>
#include <cstring>
#include <string>

#include "appcore/SRect.h"
#include "appcore/plugins/QVCanvasInterface.h"
#include "appcore/plugins/QVLayerModelInterface.h"
#include "appcore/plugins/QVPlugInLayerList.h"
#include "appcore/plugins/QVPlugInString.h"
#include "appcore/plugins/SExtensionExportModuleExportInitializeHost.h"
#include "appcore/plugins/SExtensionExportModuleExportRunHost.h"
#include "appcore/plugins/SPlugInServiceTable.h"
#include "color/QVColorManagement.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVFileSystem.h"
#include "raster/OffscreenResample.h"
#include "raster/QVProgress.h"
#include "raster/QVVOffscreen.h"

namespace Quivane {
namespace {

ExportProgressMaker g_progressMaker = nullptr;

// Profiles are small; a bound keeps a wrong path from reading a huge file into memory.
constexpr int64_t kMaxProfileBytes = 64 * 1024 * 1024;

using InitHost = SExtensionExportModuleExportInitializeHost;
using RunHost = SExtensionExportModuleExportRunHost;

template <class Body>
int32_t WithRun(void* host, Body body) {
  return WithPlugInHost<RunHost>(host, body);
}

template <class Body>
int32_t WithInit(void* host, Body body) {
  return WithPlugInHost<InitHost>(host, body);
}

template <class T>
int32_t Fail(T* out, T neutral) {
  return FailPlugInCall(out, neutral);
}

void PrepareLayerList(RunHost& run) {
  if (!run.layerList && run.document) {
    run.layerList = std::make_unique<QVPlugInLayerList>(run.document->GetLayerModel(), run.colors);
  }
}

// The profile file of a colour kind (2 RGB, 6 CMYK); empty when the colours have none.
QVString ProfilePath(const RunHost& run, int32_t kind) {
  if (!run.colors) return QVString();
  if (run.colors->GetSourceColorSpace() == kind) return run.colors->GetSourceProfile();
  if (run.colors->GetDestinationColorSpace() == kind) return run.colors->GetDestinationProfile();
  return QVString();
}

// -1 when the file is missing or too large to be a profile.
int64_t ProfileSize(const QVString& path) {
  if (path.GetLength() == 0 || !FilePathExists(path) || IsFolderPath(path)) return -1;
  QVFileStream stream(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
  int64_t size = stream.GetLength();
  return size <= kMaxProfileBytes ? size : -1;
}

int32_t ReadProfile(int32_t kind, void* buffer, int32_t* size, void* host, int32_t bufferSize) {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (size == nullptr) return -1;
    *size = 0;
    if (run.offerProfiles == 0) return 0;
    QVString path = ProfilePath(run, kind);
    int64_t bytes = ProfileSize(path);
    if (bytes < 0 || buffer == nullptr || bytes > bufferSize) return -1;
    QVFileStream stream(path, QVFileHandle::kOpenExisting, QVFileHandle::kAccessRead, 0);
    stream.Read(buffer, static_cast<int32_t>(bytes));
    *size = static_cast<int32_t>(bytes);
    return 0;
  });
  if (result != 0 && size != nullptr) *size = 0;
  return result;
}

int32_t GetProfileSize(int32_t kind, int32_t* size, void* host) {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (size == nullptr) return -1;
    *size = 0;
    if (run.offerProfiles == 0) return 0;
    int64_t bytes = ProfileSize(ProfilePath(run, kind));
    if (bytes < 0) return -1;
    *size = static_cast<int32_t>(bytes);
    return 0;
  });
  if (result != 0 && size != nullptr) *size = 0;
  return result;
}

std::shared_ptr<QVVOffscreen> ScaledImage(RunHost& run, int32_t width, int32_t height) {
  PrepareLayerList(run);
  if (!run.layerList) return nullptr;
  std::shared_ptr<QVVOffscreen> source = run.layerList->GetCompositeOffscreen();
  if (!source) return nullptr;
  if (source->GetWidth() == static_cast<uint32_t>(width) &&
      source->GetHeight() == static_cast<uint32_t>(height)) {
    return QVVOffscreen::CloneWithContents(source);
  }
  QVVOffscreen::Pointer scaled = QVVOffscreen::CreateShared();
  scaled->CopyLayoutFrom(static_cast<uint32_t>(width), static_cast<uint32_t>(height), *source);
  SRect target{0, 0, width, height};
  SRect whole{0, 0, static_cast<int32_t>(source->GetWidth()), static_cast<int32_t>(source->GetHeight())};
  if (ScaleOffscreen(scaled, target, source, whole, kResampleAutomatic) == 0) return nullptr;
  return scaled;
}

// The display is made on the first request of any kind, with the caption as its text.
void MakeProgress(RunHost& run) {
  if (!run.progress && g_progressMaker != nullptr) run.progress = g_progressMaker(run.caption);
}

void ShowProgressValues(RunHost& run) {
  if (!run.progress) return;
  run.progress->SetLimit(run.progressLimit);
  run.progress->SetPosition(run.progressPosition);
}

template <class T, class Read>
int32_t DocumentValue(T* out, void* host, Read read) {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr || !run.document) return -1;
    *out = read(*run.document);
    return 0;
  });
  return result == 0 ? 0 : Fail<T>(out, 0);
}

extern "C" {

int32_t InitSetName(void* host, QVPlugInString* text, int32_t flag) noexcept {
  return WithInit(host, [&](InitHost& init) {
    if (text == nullptr) return -1;
    text->GetText(init.name);
    init.optionFlag = static_cast<uint8_t>(flag);
    return 0;
  });
}

int32_t InitSetExtensions(void* host, QVPlugInString* text) noexcept {
  return WithInit(host, [&](InitHost& init) {
    if (text == nullptr) return -1;
    text->GetText(init.extensions);
    return 0;
  });
}

int32_t InitSetTypes(void* host, const int32_t* types, int32_t count) noexcept {
  return WithInit(host, [&](InitHost& init) {
    if (count < 0 || (types == nullptr && count > 0)) return -1;
    init.types.insert(init.types.end(), types, types + count);
    return 0;
  });
}

int32_t InitSetProperty(void* host, QVPlugInProperty* property) noexcept {
  return WithInit(host, [&](InitHost& init) {
    init.SetProperty(property);
    return 0;
  });
}

int32_t InitSetCallbacks(void* host, uint64_t first, uint64_t second) noexcept {
  return WithInit(host, [&](InitHost& init) {
    init.callbacks[0] = first;
    init.callbacks[1] = second;
    return 0;
  });
}

int32_t RunGetExportStream(void** out, void* host) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr || run.exportStream == nullptr) return -1;
    *out = run.exportStream;
    return 0;
  });
  return result == 0 ? 0 : Fail<void*>(out, nullptr);
}

int32_t RunGetProperty(void** out, void* host) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr || run.property == nullptr) return -1;
    *out = run.property;
    return 0;
  });
  return result == 0 ? 0 : Fail<void*>(out, nullptr);
}

int32_t RunGetExportKind(int32_t* out, void* host) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr) return -1;
    *out = run.exportKind;
    return 0;
  });
  return result == 0 ? 0 : Fail<int32_t>(out, 769);
}

int32_t RunGetWidth(int32_t* out, void* host) noexcept {
  return DocumentValue(out, host, [](QVCanvasInterface& canvas) { return canvas.GetWidthPixels(); });
}

int32_t RunGetHeight(int32_t* out, void* host) noexcept {
  return DocumentValue(out, host, [](QVCanvasInterface& canvas) { return canvas.GetHeightPixels(); });
}

int32_t RunGetResolution(double* out, void* host) noexcept {
  return DocumentValue(out, host, [](QVCanvasInterface& canvas) { return canvas.GetResolution(); });
}

int32_t RunReadRGBProfile(void* buffer, int32_t* size, void* host, int32_t bufferSize) noexcept {
  return ReadProfile(2, buffer, size, host, bufferSize);
}

int32_t RunGetRGBProfileSize(int32_t* size, void* host) noexcept { return GetProfileSize(2, size, host); }

int32_t RunReadCMYKProfile(void* buffer, int32_t* size, void* host, int32_t bufferSize) noexcept {
  return ReadProfile(6, buffer, size, host, bufferSize);
}

int32_t RunGetCMYKProfileSize(int32_t* size, void* host) noexcept { return GetProfileSize(6, size, host); }

int32_t RunGetLayer(void** out, void* host, int32_t index) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr) return -1;
    PrepareLayerList(run);
    *out = run.layerList ? run.layerList->GetLayer(index) : nullptr;
    return 0;
  });
  return result == 0 ? 0 : Fail<void*>(out, nullptr);
}

int32_t RunGetLayerCount(int32_t* out, void* host) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr) return -1;
    PrepareLayerList(run);
    *out = run.layerList ? run.layerList->GetCount() : 0;
    return 0;
  });
  return result == 0 ? 0 : Fail<int32_t>(out, 0);
}

int32_t RunGetCurrentLayer(void** out, void* host) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr) return -1;
    PrepareLayerList(run);
    if (run.currentLayer == nullptr && run.layerList) {
      run.currentLayer = run.layerList->FindLayer(run.document->GetCurrentLayer());
    }
    *out = run.currentLayer;
    return 0;
  });
  return result == 0 ? 0 : Fail<void*>(out, nullptr);
}

int32_t RunGetScaledImage(void** out, void* host, int32_t width, int32_t height) noexcept {
  int32_t result = WithRun(host, [&](RunHost& run) {
    if (out == nullptr || width <= 0 || height <= 0) return -1;
    std::shared_ptr<QVVOffscreen> image = ScaledImage(run, width, height);
    if (!image) return -1;
    run.images.push_back(std::make_unique<QVPlugInOffscreen>(std::move(image), run.colors));
    *out = run.images.back().get();
    return 0;
  });
  return result == 0 ? 0 : Fail<void*>(out, nullptr);
}

int32_t RunProgress(int32_t* out, void* host, int32_t request) noexcept {
  return WithRun(host, [&](RunHost& run) {
    int32_t answer = kExportProgressGoing;
    if (run.cancelled != 0) {
      answer = kExportProgressDone;
    } else {
      MakeProgress(run);
      if (request == kExportProgressGoing || request == kExportProgressStep ||
          request == kExportProgressDone) {
        ShowProgressValues(run);
      }
      if (request == kExportProgressStep && run.progress && run.progress->IsStopRequested()) {
        run.cancelled = 1;
        answer = kExportProgressDone;
      } else if (request == kExportProgressDone) {
        run.finished = 1;
        answer = kExportProgressDone;
      }
    }
    if (out != nullptr) *out = answer;
    return 0;
  });
}

int32_t RunSetProgressLimit(void* host, int32_t limit) noexcept {
  return WithRun(host, [&](RunHost& run) {
    run.progressLimit = limit;
    return 0;
  });
}

int32_t RunSetProgressPosition(void* host, int32_t position) noexcept {
  return WithRun(host, [&](RunHost& run) {
    run.progressPosition = position;
    return 0;
  });
}

}  // extern "C"

}  // namespace

void* const* GetExportInitializeServices() {
  static const std::array<void*, 5> table{PlugInEntry(&InitSetName), PlugInEntry(&InitSetExtensions),
                                          PlugInEntry(&InitSetTypes), PlugInEntry(&InitSetProperty),
                                          PlugInEntry(&InitSetCallbacks)};
  return table.data();
}

void* const* GetExportRunServices() {
  static const std::array<void*, 17> table{
      PlugInEntry(&RunGetExportStream),    PlugInEntry(&RunGetProperty),
      PlugInEntry(&RunGetExportKind),      PlugInEntry(&RunGetWidth),
      PlugInEntry(&RunGetHeight),          PlugInEntry(&RunGetResolution),
      PlugInEntry(&RunReadRGBProfile),     PlugInEntry(&RunGetRGBProfileSize),
      PlugInEntry(&RunReadCMYKProfile),    PlugInEntry(&RunGetCMYKProfileSize),
      PlugInEntry(&RunGetLayer),           PlugInEntry(&RunGetLayerCount),
      PlugInEntry(&RunGetCurrentLayer),    PlugInEntry(&RunGetScaledImage),
      PlugInEntry(&RunProgress),           PlugInEntry(&RunSetProgressLimit),
      PlugInEntry(&RunSetProgressPosition)};
  return table.data();
}

void SetExportProgressMaker(ExportProgressMaker maker) { g_progressMaker = maker; }

}  // namespace Quivane
