#include "gui/application/FrameworkLifetime.h"

#include "foundation/QVAllocator.h"
#include "foundation/QVIdentifierRegistry.h"

namespace Quivane {

int32_t InitializeFramework() {
  try {
    QVIdentifierRegistry::Create();
  } catch (...) {
    return 0;
  }
  return 1;
}

void TerminateFramework() {
  QVIdentifierRegistry::Destroy();
  QVAllocator::BeginShutdown();
}

}  // namespace Quivane
