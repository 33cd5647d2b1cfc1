#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

class QVEvent;
class QVView;

// What the application object asks of the window layer on its key, menu-key, state and
// quit routes. The window layer installs its answer; without one every question has the
// answer of a program without windows (see QVWindowLayerAccess). User-interface thread only.
class QVApplicationWindowLayer {
 public:
  virtual ~QVApplicationWindowLayer() = default;

  // 1 when no window is active, else the active window's answer.
  virtual bool ActiveWindowAcceptsShortcuts() = 0;
  // False when the focused view claims the key, so that it can never be a shortcut.
  virtual bool KeyMayBeShortcut(const QVEvent& event) = 0;
  // The focused view takes the key itself (typing into it).
  virtual bool FocusedViewTakesKey(const QVEvent& event) = 0;
  // The focused view when it receives shortcut commands, else empty.
  virtual std::shared_ptr<QVView> GetShortcutTargetView() = 0;

  virtual bool IsMenuOpen() = 0;
  // Opens the main-menu entry with that mnemonic; false when none opened.
  virtual bool OpenMenuByMnemonic(char16_t character) = 0;
  // Opens the menu bar for keyboard navigation; false when it did not open.
  virtual bool OpenMenuBar() = 0;
  // Shows (or hides) keyboard cues: on an open menu that takes them the value goes to it;
  // otherwise, unless the menu bar is active already, the active window's menu bar.
  virtual void ShowMenuCues(bool show, int32_t value) = 0;
  // Closes the active menu bar's menu, or hides the menu bar's cues.
  virtual void EndMenuMode() = 0;

  virtual void SetApplicationActive(bool active) = 0;
  // False while the active window is in a modal state, a system dialog is open or a modal
  // mode is active.
  virtual bool QuitMayProceed() = 0;

  // The installed layer, or the default one over the window registry.
  static QVApplicationWindowLayer& Get();
  // Null restores the default.
  static void Install(std::shared_ptr<QVApplicationWindowLayer> layer);
};

}  // namespace Quivane
