#include "gui/application/FrameworkServiceHooks.h"

#include <memory>

#include "appcore/QVBusyCounter.h"
#include "appcore/QVEventPool.h"
#include "appcore/QVModalModeManager.h"
#include "appcore/QVTimer.h"
#include "appcore/application/ApplicationTextTable.h"
#include "appcore/application/ByteStringPool.h"
#include "appcore/application/QVFrameworkServices.h"
#include "appcore/application/QVProgressWindow.h"
#include "appcore/colors/InterfaceColorScheme.h"
#include "appcore/colors/QVApplicationColor.h"
#include "appcore/colors/QVCurrentColorManager.h"
#include "appcore/display/DisplayScale.h"
#include "appcore/factories/QVViewAttachmentFactory.h"
#include "appcore/factories/QVViewFactory.h"
#include "appcore/factories/QVWindowAttachmentFactory.h"
#include "appcore/factories/QVWindowFactory.h"
#include "appcore/menu/QVMenu.h"
#include "appcore/resources/QVImportResourceStream.h"
#include "appcore/resources/QVResource.h"
#include "appcore/resources/QVResourceManager.h"
#include "foundation/services/DataFormatRegistry.h"
#include "foundation/services/ProcessorFeatures.h"
#include "foundation/swap/QVSwapCompressedMemoryAllocator.h"
#include "gui/application/QVProgressWindowFrame.h"
#include "gui/controls/StandardPieces.h"
#include "gui/transfer/QVClipboard.h"
#include "gui/view/QVCursorTable.h"
#include "gui/window/QVWindowRegistry.h"
#include "raster/draw/QVFontManager.h"

namespace Quivane {

namespace {

using S = EFrameworkService;

// Marked before the start whatever its result, so that a second request does nothing;
// only a stop that finds the mark clears it.
bool g_graphicsLibraryStarted = false;

void Set(QVFrameworkServices& services, S service, std::function<void()> create,
         std::function<void()> destroy) {
  services.SetHooks(service, SFrameworkServiceHooks{nullptr, std::move(create), std::move(destroy)});
}

}  // namespace

bool IsGraphicsLibraryStarted() { return g_graphicsLibraryStarted; }

void InstallFrameworkServiceHooks(QVFrameworkServices& services) {
  Set(services, S::kStringPool, &ByteStringPool::Create, &ByteStringPool::Destroy);
  Set(
      services, S::kSwapMemoryAllocator, [] { InitializeSwapMemory(); }, &TerminateSwapMemory);
  services.SetHooks(S::kGraphicsLibrary, SFrameworkServiceHooks{[] { return g_graphicsLibraryStarted; },
                                                                [] { g_graphicsLibraryStarted = true; },
                                                                [] { g_graphicsLibraryStarted = false; }});
  Set(services, S::kModalModeManager, &CreateModalModeManager, &DestroyModalModeManager);
  // The key-state table comes and goes with native windowing, which the window system starts.
  Set(services, S::kKeyStateTable, nullptr, nullptr);
  Set(services, S::kBusySignals, &CreateBusySignals, &DestroyBusySignals);
  Set(services, S::kWindowSystem, &QVWindowRegistry::Create, &QVWindowRegistry::Destroy);
  Set(services, S::kDisplayScale, &InitDisplayScale, nullptr);
  Set(services, S::kProcessorFeatures, &EnsureProcessorFeatures, nullptr);
  Set(services, S::kClipboard, &QVClipboard::Create, &QVClipboard::Destroy);
  Set(services, S::kEventPool, &QVEventPool::Create, &QVEventPool::Destroy);
  Set(
      services, S::kViewAttachmentFactory, [] { QVViewAttachmentFactory::Create(); },
      &QVViewAttachmentFactory::Destroy);
  Set(
      services, S::kViewFactory, [] { QVViewFactory::Create(); }, &QVViewFactory::Destroy);
  Set(
      services, S::kWindowAttachmentFactory, [] { QVWindowAttachmentFactory::Create(); },
      &QVWindowAttachmentFactory::Destroy);
  Set(
      services, S::kWindowFactory, [] { QVWindowFactory::Create(); }, &QVWindowFactory::Destroy);
  Set(
      services, S::kResourceManager,
      [] {
        CreateResourceManager();
        QVResource::SetMenuReader([](QVImportResourceStream& record, const QVResource::Pointer& resource) {
          return QVMenu::ReadFromResource(record, resource);
        });
      },
      [] {
        QVResource::SetMenuReader(nullptr);
        DestroyResourceManager();
      });
  Set(services, S::kFontManager, &QVFontManager::Create, &QVFontManager::Destroy);
  Set(services, S::kCursorTable, &QVCursorTable::Create, &QVCursorTable::Destroy);
  Set(services, S::kStandardPieces, &SetUpStandardPieces, &TearDownStandardPieces);
  Set(services, S::kApplicationColor, &QVApplicationColor::Create, &QVApplicationColor::Destroy);
  Set(services, S::kInterfaceColorScheme, &CreateInterfaceColorScheme, &DestroyInterfaceColorScheme);
  Set(services, S::kCurrentColorManager, &QVCurrentColorManager::CreateInstance,
      &QVCurrentColorManager::DestroyInstance);
  Set(services, S::kTimerTable, &CreateTimerTable, &DestroyTimerTable);
  // Timers here keep their own resolution: the step stays for its place in the lists.
  Set(
      services, S::kTimerResolution, [] {}, [] {});
  Set(services, S::kTransferFormatRegistry, &CreateDataFormatRegistry, &DestroyDataFormatRegistry);
  Set(
      services, S::kFrameworkTransferFormat,
      [] { RegisterDataFormat(ProcessStampDataFormat.GetID(), QVString(kProcessStampFormatName)); }, nullptr);
  Set(
      services, S::kProgressWindow,
      [] { QVProgressWindow::Create(std::make_shared<QVProgressWindowFrame>()); },
      &QVProgressWindow::Destroy);
  Set(services, S::kApplicationTextTable, &ApplicationTextTable::Create, &ApplicationTextTable::Destroy);
}

}  // namespace Quivane
