#pragma once

#include <cstdint>
#include <memory>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

class QVEvent;
class QVResourceLookup;
class QVResourceRecord;
class QVVault;

// Sent to a view whose showing on screen may have changed: by the window's pointer handling
// to the view under the pointer, and by a view to itself and its descendants.
inline const QVNamedIdentifier ViewPointerStateEvent(nullptr, nullptr, 0);
inline const QVNamedIdentifier ViewTreeStateEvent(nullptr, nullptr, 0);

// The part of a view that the layers below the toolkit rely on: the event system, the
// view factory, the event parameters and the overlays over a canvas. A view takes an event
// (command events through its own dispatchers, others through its event sender) and
// reports whether it was handled; it converts positions between its window's client area
// and its own coordinates; it reads its own fields from a layout record; and it keeps a
// value store that lives as long as it does. The toolkit's view base, QVView, implements
// it; code that needs the whole view casts to that class.
class QVViewInterface {
 public:
  virtual ~QVViewInterface() = default;

  virtual uint32_t DispatchEvent(QVEvent& event) = 0;

  // A view that does not override these lies at its window's origin, as the root view does.
  virtual SPointD ConvertFromWindow(const SPointD& windowPoint) const { return windowPoint; }
  virtual SPointD ConvertToWindow(const SPointD& viewPoint) const { return viewPoint; }
  // Texts, pieces and command references in the record are fetched from `resources`.
  virtual void LoadFromResource(QVResourceRecord& record,
                                const std::shared_ptr<QVResourceLookup>& resources) = 0;
  virtual QVVault& GetValueStore() = 0;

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
