#pragma once

#include <cstdint>

#include "appcore/SPointD.h"

namespace Quivane {

class QVEvent;

// The part of a view that the event system relies on: a view takes an event (command
// events through its own dispatchers, others through its event sender) and reports
// whether it was handled, and converts positions between its window's client area and
// its own coordinates. The toolkit's views implement it.
class QVView {
 public:
  virtual ~QVView() = default;

  virtual uint32_t DispatchEvent(QVEvent& event) = 0;

  // A view that does not override these lies at its window's origin, as the root view does.
  virtual SPointD ConvertFromWindow(const SPointD& windowPoint) const { return windowPoint; }
  virtual SPointD ConvertToWindow(const SPointD& viewPoint) const { return viewPoint; }
};

}  // namespace Quivane
