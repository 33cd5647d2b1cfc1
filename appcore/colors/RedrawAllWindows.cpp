#include "appcore/colors/RedrawAllWindows.h"

namespace Quivane {

namespace {

std::function<void()>& Hook() {
  static std::function<void()> hook;
  return hook;
}

}  // namespace

void SetRedrawAllWindowsHook(std::function<void()> hook) { Hook() = std::move(hook); }

void RedrawAllWindows() {
  if (Hook()) Hook()();
}

}  // namespace Quivane
