#pragma once

#include <cstdint>

namespace Quivane {

class QVEvent;

// The part of a view that the event system relies on: a view takes an event (command
// events through its own dispatchers, others through its event sender) and reports
// whether it was handled. The toolkit's views implement it.
class QVView {
 public:
  virtual ~QVView() = default;

  virtual uint32_t DispatchEvent(QVEvent& event) = 0;
};

}  // namespace Quivane
