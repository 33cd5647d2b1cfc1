#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "appcore/SPoint.h"
#include "appcore/SPointD.h"
#include "appcore/SRect.h"
#include "raster/QVRGBColor.h"
#include "raster/QVVOffscreen.h"
#include "raster/overlay/OffscreenContextMaker.h"
#include "raster/overlay/QVCanvasView.h"
#include "raster/overlay/QVCursorWindow.h"
#include "raster/overlay/SCursorShape.h"

namespace Quivane {

class QVEvent;
class QVGraphicContext;
class QVViewInterface;

// The cursor drawn at the pointer while a tool is over a canvas view: the brush tip's outline,
// a centre dot, a small cross or four dots. It is built as a small image and kept until
// something that shapes it changes; pointer moves only move it. In view mode the view is
// repainted around it and the image inverts the view's pixels (each channel XOR 170); in
// window mode a small window follows the pointer showing the image in the cursor colour.
//
// Operations taking a view do nothing once the view is gone.
class QVCursorDraw {
 public:
  static constexpr int32_t kMaximumSide = 1600;

  static const QVRGBColor& GetCursorColour();

  // The window mode is taken from the process-wide switch.
  QVCursorDraw(OffscreenContextMaker makeContext, CursorWindowMaker makeWindow);
  QVCursorDraw(const QVCursorDraw&) = delete;
  QVCursorDraw& operator=(const QVCursorDraw&) = delete;
  virtual ~QVCursorDraw();

  // Builds or reuses the image for the shape and puts the cursor at the position (view
  // coordinates).
  void Show(const std::weak_ptr<QVViewInterface>& view, SPoint position, const SCursorShape& shape);
  // Show with the stored shape; nothing without one.
  void MoveTo(const std::weak_ptr<QVViewInterface>& view, SPoint position);
  void Hide(const std::weak_ptr<QVViewInterface>& view);
  // Hide, then forget the shape.
  void Reset(const std::weak_ptr<QVViewInterface>& view);
  // Rebuilds the image from the stored shape even when nothing changed.
  void Refresh(const std::weak_ptr<QVViewInterface>& view);
  // Draws the cursor during the view's paint (view mode only).
  void OnViewDraw(const std::weak_ptr<QVViewInterface>& view, QVGraphicContext& context);
  // Follows display changes of the canvas view and its coming and going on screen.
  void OnViewEvent(const std::weak_ptr<QVViewInterface>& view, const QVEvent& event);
  // Draws the image at the position: copied in window mode, inverting in view mode.
  void Draw(QVGraphicContext& context);

  bool HasShape() const { return m_shape != nullptr; }
  bool IsHidden() const;
  // (0, 0, width, height) of the image; zero without shape or image.
  SRect GetImageBounds() const;
  SPoint GetPosition() const { return m_position; }

  // Points of the ellipse around the centre with half-axes a (horizontal) and b (vertical),
  // turned by the angle (degrees), in parameter order from the
  // start point round to it again. Between neighbours the curve is refined until the point
  // halfway in parameter lies within the tolerance of the chord's middle.
  static std::vector<SPointD> TraceEllipse(const SPointD& centre, double a, double b, double angle,
                                           double tolerance);

 private:
  // The outline's points moved into its image and the image rectangle.
  struct SOutline {
    std::vector<SPointD> points;
    SRect imageRect;
  };

  SOutline BuildOutline(const SCursorShape& shape) const;
  void Update(const QVViewInterface* view, const SCursorShape& shape, bool force);
  bool IsUnchanged(const SCanvasDisplayRecord& record, const SCursorShape& shape, bool force) const;
  // Makes the image the size; false (and no image) when it is too large.
  bool PrepareImage(const SRect& bounds);
  void ShowInWindow(QVViewInterface& view, SPoint position);
  void ShowInView(QVViewInterface& view, SPoint position);
  void CloseWindow();
  SRect GetCentredImageRect(SPoint position) const;

  SRect m_lastRect;
  SPoint m_position{-1, -1};
  QVVOffscreen::Pointer m_image;
  std::unique_ptr<SCursorShape> m_shape;
  SCanvasDisplayRecord m_display;
  int32_t m_windowMode = 0;
  std::shared_ptr<QVCursorWindow> m_window;
  OffscreenContextMaker m_makeContext;
  CursorWindowMaker m_makeWindow;
};

}  // namespace Quivane
