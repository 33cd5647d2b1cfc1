#pragma once

#include <cstdint>
#include <vector>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVEventSignal.h"

namespace Quivane {

class QVEvent;

// Holds commands back while a modal mode is current: an exclusive dispatcher that moves
// to the front of the command chain when a mode begins or changes, and leaves the chain
// when no mode is current any more. Its pass list follows the current kind: empty when
// bit 1 is set, otherwise the always-allowed commands, plus the further commands when
// bit 2 is set. The application owns one and names the two command sets.
class QVModalCommandFilter {
 public:
  static constexpr uint32_t kNoCommandPasses = 0x2;
  static constexpr uint32_t kFurtherCommandsPass = 0x4;

  // Connects to the modal-mode notifications; the modal-mode manager must exist.
  QVModalCommandFilter(std::vector<uint32_t> allowedCommands, std::vector<uint32_t> furtherCommands);
  QVModalCommandFilter(const QVModalCommandFilter&) = delete;
  QVModalCommandFilter& operator=(const QVModalCommandFilter&) = delete;
  virtual ~QVModalCommandFilter();

 private:
  uint32_t OnModeBeginOrChange(QVEvent& event);
  uint32_t OnModeEnd(QVEvent& event);

  std::vector<uint32_t> m_allowedCommands;
  std::vector<uint32_t> m_furtherCommands;
  QVCommandDispatcher m_dispatcher;
  std::vector<boost::signals2::scoped_connection> m_connections;
};

}  // namespace Quivane
