#include "appcore/QVModalCommandFilter.h"

#include "appcore/QVModalModeManager.h"

namespace Quivane {

QVModalCommandFilter::QVModalCommandFilter(std::vector<uint32_t> allowedCommands,
                                           std::vector<uint32_t> furtherCommands)
    : m_allowedCommands(std::move(allowedCommands)),
      m_furtherCommands(std::move(furtherCommands)),
      m_dispatcher(1, 1, 0) {
  auto beginOrChange = [this](QVEvent& event) { return OnModeBeginOrChange(event); };
  m_connections.emplace_back(
      ConnectModalModeHandler(static_cast<uint32_t>(ModalModeBeginEvent.GetID()), beginOrChange));
  m_connections.emplace_back(
      ConnectModalModeHandler(static_cast<uint32_t>(ModalModeChangeEvent.GetID()), beginOrChange));
  m_connections.emplace_back(ConnectModalModeHandler(static_cast<uint32_t>(ModalModeEndEvent.GetID()),
                                                     [this](QVEvent& event) { return OnModeEnd(event); }));
}

QVModalCommandFilter::~QVModalCommandFilter() = default;

uint32_t QVModalCommandFilter::OnModeBeginOrChange(QVEvent&) {
  m_dispatcher.ClearPassList();
  const uint32_t kind = GetCurrentModalKind();
  if ((kind & kNoCommandPasses) == 0) {
    for (uint32_t command : m_allowedCommands) {
      m_dispatcher.AddToPassList(command);
    }
    if ((kind & kFurtherCommandsPass) != 0) {
      for (uint32_t command : m_furtherCommands) {
        m_dispatcher.AddToPassList(command);
      }
    }
  }
  m_dispatcher.MoveToFront();
  return 0;
}

uint32_t QVModalCommandFilter::OnModeEnd(QVEvent&) {
  m_dispatcher.Unlink();
  return 0;
}

}  // namespace Quivane
