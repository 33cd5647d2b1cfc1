#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace Quivane {

// The process-wide services the framework application brings up once the platform layer
// accepted its start, in start-up order.
enum class EFrameworkService {
  kStringPool,
  kSwapMemoryAllocator,
  kGraphicsLibrary,
  kModalModeManager,
  kKeyStateTable,
  kBusySignals,
  kWindowSystem,
  kDisplayScale,
  kProcessorFeatures,
  kClipboard,
  kEventPool,
  kViewAttachmentFactory,
  kViewFactory,
  kWindowAttachmentFactory,
  kWindowFactory,
  kResourceManager,
  kFontManager,
  kCursorTable,
  kStandardPieces,
  kApplicationColor,
  kInterfaceColorScheme,
  kCurrentColorManager,
  kTimerTable,
  kTimerResolution,
  kTransferFormatRegistry,
  kFrameworkTransferFormat,
  kProgressWindow,
  kApplicationTextTable,
  kCount
};

// How the lists reach one service. A service without destroy stays for the process (the
// display scale, the processor features, a registered transfer kind).
struct SFrameworkServiceHooks {
  std::function<bool()> exists;
  std::function<void()> create;
  std::function<void()> destroy;
};

// The application's start-up and shutdown lists over hooks the application installs for
// each service, so that each service is made where its own layer lives.
class QVFrameworkServices {
 public:
  static constexpr size_t kServiceCount = static_cast<size_t>(EFrameworkService::kCount);
  static constexpr size_t kStopCount = 25;

  void SetHooks(EFrameworkService service, SFrameworkServiceHooks hooks);

  // Creates every service in start-up order; a step whose service exists does nothing. A
  // step that throws ends the list there and the exception passes on.
  void Start();
  // Destroys the services in shutdown order, which is not the reverse of start-up: the
  // text table and the progress window go first, the string pool last.
  void Stop();

  static const std::array<EFrameworkService, kStopCount>& GetStopOrder();

 private:
  std::array<SFrameworkServiceHooks, kServiceCount> m_hooks;
};

}  // namespace Quivane
