#pragma once

#include <cstdint>

#include "appcore/QVCommandDispatcher.h"
#include "appcore/QVWorkOrderDispatcher.h"

namespace Quivane {

// Held around a system dialog: while it lives every command reports disabled and no work
// order gets through, and the program's windows take no input. Brackets nest; only the
// outermost changes the windows, and leaving it (also by an exception) puts them back.
// User-interface thread only.
class QVModalBracket {
 public:
  QVModalBracket();
  QVModalBracket(const QVModalBracket&) = delete;
  QVModalBracket& operator=(const QVModalBracket&) = delete;
  ~QVModalBracket();

  // The number of open brackets.
  static int32_t GetLevel();

 private:
  QVCommandDispatcher m_commands{0, 1, 0};
  QVWorkOrderDispatcher m_workOrders{0};
};

bool IsModalBracketActive();

}  // namespace Quivane
