#pragma once

#include <boost/signals2/trackable.hpp>
#include <cstdint>
#include <memory>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVWindow;

// Where a palette window keeps its controller alive.
extern const QVNamedIdentifier PaletteControllerKey;

// Ties a palette window to the command that toggles it: the command shows checked while the
// window is shown, executing it shows or hides the window, and the window's close button
// hides it instead of destroying it. Its dispatcher sits in the command chain and lets
// shortcuts through.
class QVPaletteController : public boost::signals2::trackable {
 public:
  QVPaletteController(const std::shared_ptr<QVWindow>& window, int32_t toggleCommand);
  QVPaletteController(const QVPaletteController&) = delete;
  QVPaletteController& operator=(const QVPaletteController&) = delete;

  uint32_t HandleCommand(QVEvent& event);

 private:
  std::weak_ptr<QVWindow> m_window;
  int32_t m_toggleCommand;
  QVCommandDispatcher m_dispatcher{0, 0, 1};
};

// A hidden palette window whose client area is clientRect (the application passes 26 as
// flags), at least as large as its scaled frame, toggled by the command.
void CreatePaletteWindow(std::shared_ptr<QVWindow>& out, const SRect& clientRect, int32_t flags,
                         int32_t toggleCommand);

}  // namespace Quivane
