#pragma once

#include <cstdint>

#include "appcore/QVViewInterface.h"
#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "foundation/QVNamedIdentifier.h"

namespace Quivane {

// Sent by a canvas view after its display transform changed.
inline const QVNamedIdentifier CanvasDisplayChangedEvent(nullptr, nullptr, 0);

// How a canvas view shows its canvas. The defaults are what a view without one gives.
struct SCanvasDisplayRecord {
  double scalePercent = 100.0;
  double rotationDegrees = 0.0;
  // Non-zero when flipped.
  int32_t flipHorizontal = 0;
  int32_t flipVertical = 0;
};

// Canvas to view: x' = m00 x + m01 y + m02, y' = m10 x + m11 y + m12.
struct SCanvasMatrix {
  double m00 = 1.0;
  double m01 = 0.0;
  double m02 = 0.0;
  double m10 = 0.0;
  double m11 = 1.0;
  double m12 = 0.0;

  SPointD Map(const SPointD& p) const {
    return SPointD{m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12};
  }
};

// The view that shows a canvas, as far as drawing over it needs.
class QVCanvasView : public virtual QVViewInterface {
 public:
  virtual SCanvasDisplayRecord GetDisplayRecord() const = 0;
  // Without the scroll offset, which is added to the translation.
  virtual SCanvasMatrix GetCanvasToViewMatrix() const = 0;
  virtual SPoint GetScrollOffset() const = 0;
  // The canvas rectangle under the view.
  virtual SRect GetVisibleCanvasRect() const = 0;
  // The first value of the view record.
  virtual double GetZoomPercent() const = 0;
  // Marks the canvas rectangle, grown for the selection outline, for redrawing; nothing
  // without a selection outline.
  virtual void RefreshCanvasRect(const SRect& canvasRect) = 0;
  // Renders the canvas rectangle into the view at once.
  virtual void RenderCanvasRectNow(const SRect& canvasRect) = 0;
};

// The display record of a canvas view; the defaults for any other view and for none.
inline SCanvasDisplayRecord ReadCanvasDisplayRecord(const QVViewInterface* view) {
  const auto* canvas = dynamic_cast<const QVCanvasView*>(view);
  return canvas != nullptr ? canvas->GetDisplayRecord() : SCanvasDisplayRecord{};
}

}  // namespace Quivane
