#include "gui/application/QVWindowLayerAccess.h"

#include <utility>

#include "appcore/QVModalModeManager.h"
#include "gui/view/QVView.h"
#include "gui/window/QVSash.h"
#include "gui/window/QVWindow.h"
#include "gui/window/QVWindowRegistry.h"

namespace Quivane {

namespace {

// Views that pass commands on to shortcuts carry this forwarding flag.
constexpr uint32_t kReceivesShortcutCommands = 2;

std::shared_ptr<QVApplicationWindowLayer>& InstalledLayer() {
  static std::shared_ptr<QVApplicationWindowLayer> layer;
  return layer;
}

}  // namespace

QVApplicationWindowLayer& QVApplicationWindowLayer::Get() {
  static QVWindowLayerAccess fallback;
  const auto& layer = InstalledLayer();
  return layer ? *layer : fallback;
}

void QVApplicationWindowLayer::Install(std::shared_ptr<QVApplicationWindowLayer> layer) {
  InstalledLayer() = std::move(layer);
}

std::shared_ptr<QVWindow> QVWindowLayerAccess::ActiveWindow() {
  return QVWindowRegistry::FindKeyWindow(false);
}

std::shared_ptr<QVView> QVWindowLayerAccess::FocusedView() {
  const auto window = ActiveWindow();
  const auto root = window ? window->GetRootView() : nullptr;
  return root ? root->GetFocusView() : nullptr;
}

// Windows give no answer of their own: every window lets keys become shortcuts.
bool QVWindowLayerAccess::ActiveWindowAcceptsShortcuts() { return true; }

bool QVWindowLayerAccess::KeyMayBeShortcut(const QVEvent& event) {
  const auto focus = FocusedView();
  return !focus || focus->FilterKey(event) != 0;
}

// Views receive keys through their window after the shortcuts; none takes one before.
bool QVWindowLayerAccess::FocusedViewTakesKey(const QVEvent&) { return false; }

std::shared_ptr<QVView> QVWindowLayerAccess::GetShortcutTargetView() {
  auto focus = FocusedView();
  return focus && (focus->GetForwardCommands() & kReceivesShortcutCommands) != 0 ? focus : nullptr;
}

bool QVWindowLayerAccess::IsMenuOpen() { return false; }

bool QVWindowLayerAccess::OpenMenuByMnemonic(char16_t) { return false; }

bool QVWindowLayerAccess::OpenMenuBar() { return false; }

void QVWindowLayerAccess::ShowMenuCues(bool show, int32_t) {
  if (QVWindowRegistry::IsMenuMode()) return;
  if (const auto window = ActiveWindow();
      window && (window->GetBehaviour() & QVWindow::kBehaviourKeyboardCue))
    window->SetKeyboardCue(show);
}

void QVWindowLayerAccess::EndMenuMode() {
  QVWindowRegistry::SetMenuMode(false);
  ShowMenuCues(false, 0);
}

void QVWindowLayerAccess::SetApplicationActive(bool active) {
  QVWindowRegistry::SetApplicationActive(active);
}

bool QVWindowLayerAccess::QuitMayProceed() {
  const auto window = ActiveWindow();
  if (!window) return true;
  const bool modalWindow = window->IsInModalLoop() || QVWindowRegistry::GetBlockingState(*window) != 1;
  return !modalWindow && !QVWindowRegistry::IsSystemDialogOpen() && !IsModalModeActive();
}

}  // namespace Quivane
