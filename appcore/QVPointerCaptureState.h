#pragma once

#include <cstdint>
#include <memory>

namespace Quivane {

// What the window layer knows about pointer activity that must hold commands back: a
// program window holding the mouse capture (a drag inside it) or a running drag and
// drop. The window layer installs its implementation at start-up; with none installed
// nothing holds commands back.
class QVPointerCaptureState {
 public:
  virtual ~QVPointerCaptureState() = default;

  virtual bool IsCaptureHeldByProgram() const = 0;
  virtual int32_t GetRunningDragDropCount() const = 0;

  static void Install(std::shared_ptr<QVPointerCaptureState> state);
  // True while a capture is held or a drag and drop runs.
  static bool IsCommandDispatchBlocked();
};

}  // namespace Quivane
