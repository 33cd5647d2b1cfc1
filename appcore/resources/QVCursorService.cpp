#include "appcore/resources/QVCursorService.h"

#include <mutex>
#include <utility>

namespace Quivane {

namespace {

struct SInstalledService {
  std::mutex lock;
  std::shared_ptr<QVCursorService> service;
};

SInstalledService& Installed() {
  static SInstalledService installed;
  return installed;
}

}  // namespace

QVCursorService::NativeCursor::~NativeCursor() = default;

QVCursorService::~QVCursorService() = default;

void QVCursorService::Install(std::shared_ptr<QVCursorService> service) {
  SInstalledService& installed = Installed();
  std::lock_guard guard(installed.lock);
  installed.service = std::move(service);
}

// Resources build cursors under their own locks on any thread, so the pointer is read
// under a lock and each caller keeps the service alive while it uses it.
std::shared_ptr<QVCursorService> QVCursorService::GetInstalled() {
  SInstalledService& installed = Installed();
  std::lock_guard guard(installed.lock);
  return installed.service;
}

}  // namespace Quivane
