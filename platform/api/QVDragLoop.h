#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/QVData.h"

namespace Quivane {

// The pointer and keys while a drag runs: screen position, buttons (1 left, 2 right,
// 4 middle, 8 and 16 the extra buttons), modifier keys (1 Alt, 2 Shift, 4 Ctrl).
struct SDragPointerState {
  double screenX = 0.0;
  double screenY = 0.0;
  int32_t buttons = 0;
  int32_t modifierKeys = 0;
  int32_t escapePressed = 0;
};

// What the drag source is told and answers with each source event: the pointer state, the
// answer to whether the drag goes on (1 go on, 2 drop, 3 cancel), the current effect
// (0 none, 1 copy, 2 move, 3 link) and whether the system's drag cursors stay (1).
struct SDropSourceRecord {
  double x = 0;
  double y = 0;
  int32_t buttons = 0;
  int32_t modifierKeys = 0;
  int32_t escape = 0;
  int32_t dragAction = 3;
  int32_t dropEffect = 0;
  int32_t useDefaultCursors = 1;
};

// What the drag source is asked while the system runs the drag. Any of them may be empty.
struct SDragLoopCallbacks {
  // The bytes of an offered format, when a drop target reads it; false gives no data.
  std::function<bool(int32_t formatId, QVData& out)> requestData;
  // Before every question whether to go on.
  std::function<void(const SDragPointerState& state)> progress;
  // 1 go on, 2 drop, 3 cancel; 0 leaves the system's own answer.
  std::function<int32_t(const SDragPointerState& state)> queryContinue;
  // The effect the target under the pointer would take (0 none, 1 copy, 2 move, 3 link);
  // 1 keeps the system's drag cursors.
  std::function<int32_t(const SDragPointerState& state, int32_t effect)> giveFeedback;
};

// The system's drag-and-drop loop, run by the program as the drag source.
class QVDragLoop {
 public:
  virtual ~QVDragLoop() = default;

  // Offers the formats, runs until the drop or the cancel, and gives the system effect bit
  // the target took (1 copy, 2 move, 4 link), 0 for none. Gives 0 at once when the data
  // object or the drop source cannot be made.
  virtual int32_t Run(const std::vector<int32_t>& formats, int32_t allowedEffects,
                      const SDragLoopCallbacks& callbacks) = 0;
};

// The system's answer when the source gives none: Escape cancels, the left button up
// drops, anything else goes on.
int32_t DefaultDragQueryContinue(const SDragPointerState& state);

// The back end's loop, installed at start-up; null before.
void SetDragLoop(std::shared_ptr<QVDragLoop> loop);
std::shared_ptr<QVDragLoop> GetDragLoop();

}  // namespace Quivane
