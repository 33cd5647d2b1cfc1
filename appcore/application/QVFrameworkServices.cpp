#include "appcore/application/QVFrameworkServices.h"

#include <cassert>
#include <utility>

namespace Quivane {

void QVFrameworkServices::SetHooks(EFrameworkService service, SFrameworkServiceHooks hooks) {
  assert(service != EFrameworkService::kCount);
  m_hooks[static_cast<size_t>(service)] = std::move(hooks);
}

void QVFrameworkServices::Start() {
  for (const SFrameworkServiceHooks& hooks : m_hooks) {
    if (hooks.exists && hooks.exists()) continue;
    if (hooks.create) hooks.create();
  }
}

void QVFrameworkServices::Stop() {
  for (EFrameworkService service : GetStopOrder()) {
    const SFrameworkServiceHooks& hooks = m_hooks[static_cast<size_t>(service)];
    if (hooks.destroy) hooks.destroy();
  }
}

const std::array<EFrameworkService, QVFrameworkServices::kStopCount>& QVFrameworkServices::GetStopOrder() {
  using S = EFrameworkService;
  static const std::array<EFrameworkService, kStopCount> order{S::kApplicationTextTable,
                                                               S::kProgressWindow,
                                                               S::kTransferFormatRegistry,
                                                               S::kTimerResolution,
                                                               S::kTimerTable,
                                                               S::kCurrentColorManager,
                                                               S::kClipboard,
                                                               S::kInterfaceColorScheme,
                                                               S::kApplicationColor,
                                                               S::kResourceManager,
                                                               S::kStandardPieces,
                                                               S::kCursorTable,
                                                               S::kFontManager,
                                                               S::kWindowFactory,
                                                               S::kWindowAttachmentFactory,
                                                               S::kViewFactory,
                                                               S::kViewAttachmentFactory,
                                                               S::kEventPool,
                                                               S::kWindowSystem,
                                                               S::kBusySignals,
                                                               S::kKeyStateTable,
                                                               S::kModalModeManager,
                                                               S::kGraphicsLibrary,
                                                               S::kSwapMemoryAllocator,
                                                               S::kStringPool};
  return order;
}

}  // namespace Quivane
