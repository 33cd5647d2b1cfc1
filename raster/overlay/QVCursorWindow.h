#pragma once

#include <functional>
#include <memory>

#include "appcore/SRect.h"
#include "appcore/SSize.h"
#include "raster/draw/QVGraphicContext.h"

namespace Quivane {

// The small top-level window that carries the brush cursor in window mode. Frames are in
// screen coordinates.
class QVCursorWindow {
 public:
  virtual ~QVCursorWindow() = default;

  virtual void SetVisible(bool visible) = 0;
  virtual bool IsVisible() const = 0;
  virtual SRect GetFrame() const = 0;
  virtual void SetFrame(const SRect& frame) = 0;
  // The size the window keeps for its content.
  virtual void SetStoredSize(const SSize& size) = 0;
  virtual void Close() = 0;
};

// Called with the window's context whenever it paints.
using CursorWindowPainter = std::function<void(QVGraphicContext&)>;
// Makes the cursor window: hidden, with the frame (0, 0, 1, 1) and that stored size, a root
// view filling it that shows the cursor window's own mouse cursor and paints through the
// painter.
using CursorWindowMaker = std::function<std::shared_ptr<QVCursorWindow>(CursorWindowPainter)>;

}  // namespace Quivane
