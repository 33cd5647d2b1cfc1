#include "gui/application/QVPaletteController.h"

#include <boost/bind/bind.hpp>

#include "appcore/QVCommandEventParameter.h"
#include "appcore/QVEvent.h"
#include "appcore/QVEventSender.h"
#include "appcore/QVFrameworkCommands.h"
#include "appcore/display/DisplayScale.h"
#include "gui/application/WindowClientArea.h"
#include "gui/window/QVWindow.h"

namespace Quivane {

const QVNamedIdentifier PaletteControllerKey(nullptr, nullptr, 0);

QVPaletteController::QVPaletteController(const std::shared_ptr<QVWindow>& window, int32_t toggleCommand)
    : m_window(window), m_toggleCommand(toggleCommand) {
  // Bound through the trackable base: the connections end with the controller.
  const QVEventHandler handler(
      boost::bind(&QVPaletteController::HandleCommand, this, boost::placeholders::_1));
  m_dispatcher.Connect(static_cast<uint32_t>(toggleCommand), handler);
  window->GetEventSender().ConnectEvent(CommandExecuteEvent.GetID(), handler);
}

uint32_t QVPaletteController::HandleCommand(QVEvent& event) {
  const int32_t id = event.GetEventID();
  const bool execute = id == CommandExecuteEvent.GetID();
  if (!execute && id != CommandQueryEvent.GetID()) return 0;
  const auto window = m_window.lock();
  if (!window) return 0;
  QVCommandEventParameter command(event);
  const auto commandId = static_cast<int32_t>(command.GetCommandID());
  if (commandId != m_toggleCommand) {
    if (!(WindowCloseCommand == commandId) || !execute) return 0;
    window->SetVisible(false);
    return 1;
  }
  if (!execute) {
    command.SetEnabled(1);
    command.SetChecked(window->IsVisible() ? 1 : 0);
    command.WriteToEvent(event);
    return 1;
  }
  if (window->IsVisible()) {
    window->SetVisible(false);
  } else {
    window->FitIntoOwnerMonitor();
    window->SetVisible(true);
  }
  return 1;
}

void CreatePaletteWindow(std::shared_ptr<QVWindow>& out, const SRect& clientRect, int32_t flags,
                         int32_t toggleCommand) {
  auto window = QVWindow::Create(SWindowStyle{4, static_cast<uint32_t>(flags), 6, 2304});
  auto controller = std::make_shared<QVPaletteController>(window, toggleCommand);
  QVAnyValue held(controller);
  window->SetValue(static_cast<uint32_t>(PaletteControllerKey.GetID()), held);
  SetWindowClientArea(*window, clientRect);
  const SRect wanted = window->GetFrame();
  const SSize minimum = ScaleSizeToDisplay(SSize{wanted.GetWidth(), wanted.GetHeight()});
  window->SetStoredSize(minimum.width, minimum.height);
  out = window;
}

}  // namespace Quivane
