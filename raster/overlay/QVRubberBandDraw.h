#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "appcore/SRectD.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/brush/QVVectorDraw.h"
#include "raster/overlay/OffscreenContextMaker.h"
#include "raster/overlay/QVCanvasView.h"

namespace Quivane {

class QVGraphicContext;
class QVViewInterface;

// The temporary outlines tools show over a canvas view while the user drags. Emitted geometry
// becomes one-pixel segments in view coordinates, drawn into a view-sized overlay; the view's
// paint inverts its pixels through the overlay. A cycle is Erase, emission, Flush and the
// view's paint.
//
// View coordinates round half away from zero with the bias 0.50000001.
class QVRubberBandDraw : public QVVectorDraw {
 public:
  // Handle markers.
  static constexpr int32_t kHollowSquare = 0;
  static constexpr int32_t kFilledSquare = 1;
  static constexpr int32_t kCross = 2;

  static const QVRGBColor& GetBandColour();

  explicit QVRubberBandDraw(OffscreenContextMaker makeContext);

  // Takes the view's transform, bounds, visible canvas area and zoom; makes the overlay
  // when there is none.
  void SetView(const std::shared_ptr<QVCanvasView>& view);
  // In canvas units; rebuilds the tip outline at the current zoom.
  void SetTipRadius(double radius);
  void DrawHandle(const SPointD& point, int32_t kind);
  // Clears the last drawing from the overlay; the next Flush repaints the old area too.
  void Erase();
  // Rasterises the pending segments into the overlay and asks the view to repaint them.
  void Flush(const std::shared_ptr<QVViewInterface>& view);
  // During the view's paint: inverts the update rectangle's pixels through the overlay.
  void Vevud(QVGraphicContext& context, const SRect& update, const std::shared_ptr<QVViewInterface>& view);
  // Forgets everything and releases the overlay.
  void Reset();
  // Repaints the last drawn area without the band, then Reset.
  void Clear(const std::shared_ptr<QVViewInterface>& view);
  // The last drawn area; then Reset.
  SRect TakeDrawnRect();

  void DrawOutlineStep(const SPointD& centre, const SPointD& direction) override;
  void DrawTipOutline(const SPointD& point) override;
  void DrawLine(const SPointD& from, const SPointD& to) override;
  void FlushPolyline() override;

  // The area of the view the overlay's drawing covers.
  SRect GetDrawnRect() const { return m_drawnRect; }

 private:
  SPointD ToView(const SPointD& canvasPoint) const { return m_matrix.Map(canvasPoint); }
  void AddSegment(const SPointD& a, const SPointD& b);
  void AddSegment(const SPoint& a, const SPoint& b);

  std::vector<SPoint> m_segments;  // consecutive pairs
  QVVOffscreen::Pointer m_overlay;
  SCanvasMatrix m_matrix;
  SRect m_viewBounds;
  SRectD m_dirty;  // view coordinates, added since the last Flush
  SRect m_drawnRect;
  SPointD m_previousLeft;
  SPointD m_previousRight;
  bool m_hasPreviousStep = false;
  bool m_erasePending = false;
  double m_tipRadius = 0.0;
  double m_zoom = 1.0;
  std::vector<SPointD> m_tipOutline;  // around (0, 0), view units
  OffscreenContextMaker m_makeContext;
};

}  // namespace Quivane
