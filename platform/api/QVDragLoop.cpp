#include "platform/api/QVDragLoop.h"

#include <utility>

namespace Quivane {

namespace {

// Never destroyed: the window back end that installs the loop is itself destroyed at exit,
// possibly after this holder would have been, and takes its loop out then.
std::shared_ptr<QVDragLoop>& InstalledLoop() {
  static auto* loop = new std::shared_ptr<QVDragLoop>();
  return *loop;
}

}  // namespace

int32_t DefaultDragQueryContinue(const SDragPointerState& state) {
  if (state.escapePressed != 0) return 3;
  return (state.buttons & 1) == 0 ? 2 : 1;
}

void SetDragLoop(std::shared_ptr<QVDragLoop> loop) { InstalledLoop() = std::move(loop); }

std::shared_ptr<QVDragLoop> GetDragLoop() { return InstalledLoop(); }

}  // namespace Quivane
