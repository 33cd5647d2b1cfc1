#include "appcore/QVPointerCaptureState.h"

namespace Quivane {

namespace {
std::shared_ptr<QVPointerCaptureState>& InstalledState() {
  static std::shared_ptr<QVPointerCaptureState> state;
  return state;
}
}  // namespace

void QVPointerCaptureState::Install(std::shared_ptr<QVPointerCaptureState> state) {
  InstalledState() = std::move(state);
}

bool QVPointerCaptureState::IsCommandDispatchBlocked() {
  const std::shared_ptr<QVPointerCaptureState>& state = InstalledState();
  return state && (state->IsCaptureHeldByProgram() || state->GetRunningDragDropCount() != 0);
}

}  // namespace Quivane
