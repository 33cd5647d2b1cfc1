#pragma once

#include <cstdint>

#include "appcore/SPoint.h"
#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;

// Sent to a view whose showing on screen may have changed: by the window's pointer handling
// to the view under the pointer, and by a view to itself and its descendants.
inline const QVNamedIdentifier ViewPointerStateEvent(nullptr, nullptr, 0);
inline const QVNamedIdentifier ViewTreeStateEvent(nullptr, nullptr, 0);

// The part of a view that the event system relies on: a view takes an event (command
// events through its own dispatchers, others through its event sender) and reports
// whether it was handled. The toolkit's views implement it.
class QVView {
 public:
  virtual ~QVView() = default;

  virtual uint32_t DispatchEvent(QVEvent& event) = 0;

  // Geometry and repainting. A view that is not placed in a window keeps these answers: no
  // area, never on screen, nothing to repaint, screen and view coordinates alike.

  // (0, 0, width, height).
  virtual SRect GetBounds() const { return SRect{}; }
  // Asks for the part of the rectangle (view coordinates) that is visible to be painted again.
  virtual void InvalidateRect(const SRect& rect) { static_cast<void>(rect); }
  virtual bool IsOnScreen() const { return false; }
  virtual SPoint ViewToScreen(SPoint point) const { return point; }
  virtual SPoint ScreenToView(SPoint point) const { return point; }
};

}  // namespace Quivane
