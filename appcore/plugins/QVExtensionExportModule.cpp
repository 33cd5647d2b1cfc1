#include "appcore/plugins/QVExtensionExportModule.h"

#include <cstring>

#include "appcore/plugins/ExportModuleServices.h"
#include "appcore/plugins/QVCanvasInterface.h"
#include "appcore/plugins/QVColorSettings.h"
#include "appcore/plugins/QVExtensionModule.h"
#include "appcore/plugins/QVPlugInExportStream.h"
#include "appcore/plugins/QVPlugInProperty.h"
#include "appcore/plugins/SColorProfileSettings.h"
#include "appcore/plugins/SExtensionExportModuleExportInitializeHost.h"
#include "appcore/plugins/SExtensionExportModuleExportRunHost.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "color/QVColorManagement.h"
#include "foundation/QVException.h"
#include "foundation/QVFileHandle.h"
#include "foundation/QVFilePath.h"
#include "foundation/QVFileStream.h"
#include "foundation/QVTemporaryFilePath.h"

namespace Quivane {
namespace {

// Record suite slots of the export phases.
constexpr size_t kInitializeRecordSlot = 3;
constexpr size_t kRunRecordSlot = 4;
constexpr uint32_t kExportCaptionId = 0x270001;

std::shared_ptr<QVColorManagement> MakeColorManagement(const std::shared_ptr<QVCanvasInterface>& document,
                                                       int32_t exportType,
                                                       const SColorProfileSettings& settings) {
  auto colors = std::make_shared<QVColorManagement>();
  std::shared_ptr<QVColorSettings> own = document->GetColorSettings();
  if (!own || (exportType == 4 && own->GetColorKind() != 6)) {
    colors->SetEngineKind(settings.engineKind);
    colors->SetRenderingIntent(settings.renderingIntent);
    colors->SetSourceProfile(settings.rgbProfile);
    colors->SetDestinationProfile(settings.cmykProfile);
  } else {
    own->FillColorManagement(*colors);
  }
  return colors;
}

// The progress caption names the target file; without the framework's texts (no resource
// manager yet) the file name alone serves.
QVString MakeCaption(const QVString& path) {
  QVString name;
  GetFileNameFromPath(name, path);
  try {
    QVString format;
    QVResource::GetString(format, kExportCaptionId, GetFrameworkResources());
    QVString caption;
    QVString::Format(caption, format, name);
    return caption;
  } catch (const QVException&) {
    return name;
  }
}

}  // namespace

QVExtensionExportModule::QVExtensionExportModule(std::shared_ptr<QVExtensionModule> module)
    : m_module(std::move(module)) {
  if (m_module) Initialize();
}

void QVExtensionExportModule::Initialize() {
  SExtensionExportModuleExportInitializeHost host(m_module->GetPath());
  SExtensionServerRecord server;
  std::memset(&server, 0, sizeof(server));
  server.records[kInitializeRecordSlot] = const_cast<void**>(GetExportInitializeServices());
  server.host = static_cast<_OrleskPlugInHost*>(&host);
  int32_t result = -1;
  if (!m_module->CallEntry(result, kExportInitialize, server) || result != 0) return;
  m_name = host.name;
  QVString::Split(m_extensions, host.extensions, QVString("|"));
  m_optionFlag = host.optionFlag;
  m_types = host.types;
  m_property = host.property;
  if (m_property != nullptr) m_property->AddReference();
  m_callbacks[0] = host.callbacks[0];
  m_callbacks[1] = host.callbacks[1];
}

QVExtensionExportModule::~QVExtensionExportModule() {
  if (m_module) {
    _OrleskPlugInHost host(m_module->GetPath());
    SExtensionServerRecord server;
    std::memset(&server, 0, sizeof(server));
    server.host = &host;
    int32_t result = 0;
    m_module->CallEntry(result, kExportTerminate, server);
  }
  if (m_property != nullptr) m_property->ReleaseReference();
}

const QVString& QVExtensionExportModule::GetModuleID() const {
  static const QVString empty;
  return m_module ? m_module->GetModuleID() : empty;
}

int32_t QVExtensionExportModule::Export(const std::shared_ptr<QVCanvasInterface>& document,
                                        const QVString& path, int32_t exportType,
                                        const SColorProfileSettings& colorSettings, int32_t offerProfiles) {
  if (!m_module || !document) return -1;
  try {
    return Run(document, path, exportType, colorSettings, offerProfiles);
  } catch (...) {
    return -1;
  }
}

int32_t QVExtensionExportModule::Run(const std::shared_ptr<QVCanvasInterface>& document, const QVString& path,
                                     int32_t exportType, const SColorProfileSettings& colorSettings,
                                     int32_t offerProfiles) {
  document->UpdateComposite(1);
  QVTemporaryFilePath temporary(path);
  int32_t finished = 0;
  int32_t cancelled = 0;
  {
    QVPlugInExportStream stream(std::make_shared<QVFileStream>(temporary.GetPath(), QVFileHandle::kOpenAlways,
                                                               QVFileHandle::kAccessWrite, 0));
    SExtensionExportModuleExportRunHost host(m_module->GetPath());
    host.exportStream = &stream;
    host.property = m_property;
    host.callbacks[0] = m_callbacks[0];
    host.callbacks[1] = m_callbacks[1];
    host.exportKind = 769 + exportType;
    host.document = document;
    host.offerProfiles = offerProfiles;
    host.colors = MakeColorManagement(document, exportType, colorSettings);
    host.caption = MakeCaption(path);
    if (m_property != nullptr) m_property->PrepareRun();
    SExtensionServerRecord server;
    std::memset(&server, 0, sizeof(server));
    server.records[kRunRecordSlot] = const_cast<void**>(GetExportRunServices());
    server.host = static_cast<_OrleskPlugInHost*>(&host);
    int32_t result = 0;
    m_module->CallEntry(result, kExportRun, server);
    finished = host.finished;
    cancelled = host.cancelled;
  }
  if (finished != 0) return temporary.Commit() ? 0 : -1;
  return cancelled != 0 ? -2 : -1;
}

}  // namespace Quivane
