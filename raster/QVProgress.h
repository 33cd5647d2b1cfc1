#pragma once

#include <cstdint>

#include "foundation/QVString.h"

namespace Quivane {

// What long work needs of a progress display: a limit, a position and the user's stop
// request. The display itself (its window and cancel button) implements it.
class QVProgress {
 public:
  virtual ~QVProgress() = default;

  virtual int32_t GetLimit() const = 0;
  virtual void SetLimit(int32_t limit) = 0;
  virtual int32_t GetPosition() const = 0;
  virtual void SetPosition(int32_t position) = 0;
  // True when the display can be cancelled and the user asked to stop.
  virtual bool IsStopRequested() const = 0;
  // Lets the display advance and the user interface answer between two steps of long work
  // on the interface thread; a display without animation has nothing to do.
  virtual void Update() {}
  // The line that tells what the work is doing; a display without one ignores it.
  virtual void SetText(const QVString& /*text*/) {}
};

}  // namespace Quivane
