#pragma once

#include <memory>

#include "gui/application/QVApplicationWindowLayer.h"

namespace Quivane {

class QVWindow;

// The application's window-layer questions answered from the window registry: the active
// window is the one taking keys, its root's focus view the focused view. The windows draw
// no menu bar of their own, so no menu opens; menu mode shows as the keyboard cue of the
// window that takes keys.
class QVWindowLayerAccess : public QVApplicationWindowLayer {
 public:
  bool ActiveWindowAcceptsShortcuts() override;
  bool KeyMayBeShortcut(const QVEvent& event) override;
  bool FocusedViewTakesKey(const QVEvent& event) override;
  std::shared_ptr<QVView> GetShortcutTargetView() override;
  bool IsMenuOpen() override;
  bool OpenMenuByMnemonic(char16_t character) override;
  bool OpenMenuBar() override;
  void ShowMenuCues(bool show, int32_t value) override;
  void EndMenuMode() override;
  void SetApplicationActive(bool active) override;
  bool QuitMayProceed() override;

 private:
  static std::shared_ptr<QVWindow> ActiveWindow();
  static std::shared_ptr<QVView> FocusedView();
};

}  // namespace Quivane
