#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "appcore/SPoint.h"

namespace Quivane {

class QVCanvasView;
class QVSelectionCanvas;

// The common base of the canvas tools: the arrow-key nudge of the floating layer or the
// selection, and the shared objects a tool keeps under integer keys.
class QVToolOperation {
 public:
  static constexpr int32_t kKeyLeft = 119;
  static constexpr int32_t kKeyRight = 120;
  static constexpr int32_t kKeyUp = 121;
  static constexpr int32_t kKeyDown = 122;

  virtual ~QVToolOperation() = default;

  // The move in whole canvas pixels that an arrow key makes go `step` pixels the way it
  // points on the screen, whatever the view's rotation and flips; zoomed out, at least
  // `step` screen pixels. Other keys give (0, 0).
  static SPoint GetArrowKeyOffset(int32_t key, int32_t step, const std::shared_ptr<QVCanvasView>& view);
  // Moves the canvas's floating layer and redraws what changed.
  static void MoveFloatingLayerBy(const SPoint& offset, const std::shared_ptr<QVCanvasView>& view,
                                  const std::shared_ptr<QVSelectionCanvas>& canvas);
  // Moves the canvas's selection and redraws its old and new place.
  static void MoveSelectionBy(const SPoint& offset, const std::shared_ptr<QVCanvasView>& view,
                              const std::shared_ptr<QVSelectionCanvas>& canvas);

  // Stores the object under the key, replacing an earlier one.
  void SetObject(int32_t key, std::shared_ptr<void> object);
  // The object stored under exactly the key, or empty; never adds an entry.
  std::shared_ptr<void> FindObject(int32_t key) const;

 private:
  std::map<int32_t, std::shared_ptr<void>> m_objects;
};

}  // namespace Quivane
